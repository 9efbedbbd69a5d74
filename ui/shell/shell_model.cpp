/*
 * Passes the adaptive shell's steps on to QML as signals, with pages in the same map form as the
 * router model's.
 */
#include "shell/shell_model.h"

#include "shell/router_model.h"

namespace norva {

ShellModel::ShellModel(Router& router)
    : m_shell(router) {
    m_steps = m_shell.onChange([this](StackStep step, bool byWidth) {
        switch (step) {
        case StackStep::none:
            break;
        case StackStep::push:
            // The shell has already updated its pages when it reports a push, so the new page is
            // the last.
            emit pushed(RouterModel::pageMap(m_shell.shown().pages.back()), byWidth);
            break;
        case StackStep::pop:
            emit popped(byWidth);
            break;
        case StackStep::replace:
            emit replaced(pages());
            break;
        }
        // Sent for a step of none too, since width, rail and selection can change while the pages
        // stay.
        emit changed();
    });
}

ShellModel::~ShellModel() = default;

QString ShellModel::selectedDayId() const {
    return QString::fromStdString(m_shell.shown().selectedDay.value_or(std::string()));
}

QString ShellModel::selectionLocation() const {
    return QString::fromStdString(m_shell.shown().selectionLocation);
}

QVariantList ShellModel::pages() const {
    QVariantList list;
    for (const RoutePage& page : m_shell.shown().pages) {
        list.append(RouterModel::pageMap(page));
    }
    return list;
}

} // namespace norva
