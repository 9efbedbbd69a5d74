#pragma once

#include <optional>
#include <string>

namespace norva {

// "norva://open" → "/", "norva://events/<id>[/…]" → "/events/<id>"; anything
// else (also an empty first segment, a query, a fragment or an id that is no
// widget route's, see isWidgetRoute) none.
std::optional<std::string> routeFromLink(const std::string& link);

// A route a widget may open: "/" or "/events/<id>" with one non-empty id, no
// query or fragment, no control character and no blank at either end of the id.
bool isWidgetRoute(const std::string& route);

// A widget's route or link text as an allowed route, or none.
std::optional<std::string> parseNorvaDeepLink(const std::string& text);

} // namespace norva
