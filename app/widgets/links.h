#pragma once

#include <optional>
#include <string>

namespace norva {

// "norva://open" → "/", "norva://events/<id>[/…]" → "/events/<id>"; anything
// else (also an empty first segment, a query or a fragment) none.
std::optional<std::string> routeFromLink(const std::string& link);

// A route a widget may open: "/" or "/events/<id>" with one non-empty id and
// no query or fragment.
bool _isWidgetRoute(const std::string& route);

// A widget's route or link text as an allowed route, or none.
std::optional<std::string> parseNorvaDeepLink(const std::string& text);

} // namespace norva
