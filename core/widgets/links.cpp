#include "widgets/links.h"

#include "days/text.h"

#include <QUrl>
#include <algorithm>
#include <string_view>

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
    std::string route = "/events/" + QUrl::fromPercentEncoding(parts[1].toUtf8()).toStdString();
    if (!isWidgetRoute(route)) {
        return std::nullopt;
    }
    return route;
}

namespace {

// An id the app could have made: not empty, no separator of a path, query or
// fragment, no control character (a decoded "%09" or "%0A") and no blank at
// either end, which reading the route again would trim away.
bool isEventId(std::string_view id) {
    const auto isControl = [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    };
    return !id.empty() && id.find_first_of("/?#") == std::string_view::npos &&
           std::none_of(id.begin(), id.end(), isControl) && id.front() != ' ' && id.back() != ' ';
}

} // namespace

bool isWidgetRoute(const std::string& route) {
    constexpr std::string_view events = "/events/";
    if (route == "/") {
        return true;
    }
    return route.rfind(events, 0) == 0 && isEventId(std::string_view(route).substr(events.size()));
}

std::optional<std::string> parseNorvaDeepLink(const std::string& text) {
    const std::string trimmed = trimmedText(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    const auto route = trimmed.front() == '/' ? std::optional(trimmed) : routeFromLink(trimmed);
    if (!route || !isWidgetRoute(*route)) {
        return std::nullopt;
    }
    return route;
}

} // namespace norva
