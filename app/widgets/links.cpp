#include "widgets/links.h"

#include "domain/text.h"

#include <QUrl>

namespace norva {

std::optional<std::string> routeFromLink(const std::string& link) {
    if (link.empty()) {
        return std::nullopt;
    }
    const QUrl url(QString::fromStdString(link), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != "norva") {
        return std::nullopt;
    }
    const QString host = url.host().toLower();
    if (host == "open") {
        return "/";
    }
    if (host != "events") {
        return std::nullopt;
    }
    const QStringList segments = url.path(QUrl::FullyEncoded).split('/', Qt::SkipEmptyParts);
    if (segments.isEmpty()) {
        return std::nullopt;
    }
    return "/events/" + QUrl::fromPercentEncoding(segments.front().toUtf8()).toStdString();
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
    return !id.empty() && id.find('/') == std::string::npos;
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
