#include "widgets/links.h"

#include "domain/text.h"

#include <QUrl>

namespace norva {

std::optional<std::string> routeFromLink(const std::string& link) {
    if (link.empty()) {
        return std::nullopt;
    }
    const QUrl url(QString::fromStdString(link), QUrl::StrictMode);
    // A query or fragment would ride along into the route unnoticed.
    if (!url.isValid() || url.scheme().toLower() != "norva" || url.hasQuery() ||
        url.hasFragment()) {
        return std::nullopt;
    }
    const QString host = url.host().toLower();
    if (host == "open") {
        return "/";
    }
    if (host != "events") {
        return std::nullopt;
    }
    // The path starts with "/", so the first segment is the second part; an
    // empty one ("norva://events//abc") is not an id.
    const QStringList parts = url.path(QUrl::FullyEncoded).split('/');
    if (parts.size() < 2 || parts[1].isEmpty()) {
        return std::nullopt;
    }
    return "/events/" + QUrl::fromPercentEncoding(parts[1].toUtf8()).toStdString();
}

bool _isWidgetRoute(const std::string& route) {
    constexpr std::string_view events = "/events/";
    if (route == "/") {
        return true;
    }
    if (route.rfind(events, 0) != 0) {
        return false;
    }
    const std::string id = route.substr(events.size());
    return !id.empty() && id.find_first_of("/?#") == std::string::npos;
}

std::optional<std::string> parseNorvaDeepLink(const std::string& text) {
    const std::string trimmed = trimmedText(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    const auto route = trimmed.front() == '/' ? std::optional(trimmed) : routeFromLink(trimmed);
    if (!route || !_isWidgetRoute(*route)) {
        return std::nullopt;
    }
    return route;
}

} // namespace norva
