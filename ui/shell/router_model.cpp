/*
 * Turns each router change into two signals: first the step, which lets the QML stack move its
 * pages, then changed, which makes the properties be read again.
 */
#include "shell/router_model.h"

namespace norva {

RouterModel::RouterModel(Router& router)
    : m_router(router) {
    m_changes = m_router.onChange([this](RouteChange change) {
        switch (change) {
        case RouteChange::replaced:
            // A replacement has no single page to report, so the whole stack is sent.
            emit replaced(pages());
            break;
        case RouteChange::pushed:
            emit pushed(pageMap(m_router.current()));
            break;
        case RouteChange::popped:
            emit popped();
            break;
        }
        emit changed();
    });
}

RouterModel::~RouterModel() = default;

QVariantMap RouterModel::pageMap(const RoutePage& page) {
    const std::string_view url = screenPage(page.screen).url;
    // The eventId key is present even without an event, as an empty string.
    return {{QStringLiteral("page"), QString::fromUtf8(url.data(), qsizetype(url.size()))},
            {QStringLiteral("location"), QString::fromStdString(page.location)},
            {QStringLiteral("eventId"),
             page.eventId ? QString::fromStdString(*page.eventId) : QString()}};
}

QVariantList RouterModel::pages() const {
    QVariantList list;
    for (const RoutePage& page : m_router.stack()) {
        list.append(pageMap(page));
    }
    return list;
}

} // namespace norva
