#include "shell/router_model.h"

namespace norva {

namespace {

QString screenName(Screen screen) {
    switch (screen) {
    case Screen::home:
        return QStringLiteral("home");
    case Screen::eventForm:
        return QStringLiteral("eventForm");
    case Screen::eventDetail:
        return QStringLiteral("eventDetail");
    case Screen::categories:
        return QStringLiteral("categories");
    case Screen::search:
        return QStringLiteral("search");
    case Screen::settings:
        return QStringLiteral("settings");
    case Screen::notFound:
        break;
    }
    return QStringLiteral("notFound");
}

} // namespace

RouterModel::RouterModel(Router& router)
    : m_router(router) {
    m_changes = m_router.onChange([this](RouteChange change) {
        switch (change) {
        case RouteChange::replaced:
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
    return {{QStringLiteral("screen"), screenName(page.screen)},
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
