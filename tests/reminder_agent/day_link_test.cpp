#include "day_link.h"
#include "widgets/links.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace norva {
namespace {

// What the app makes of the link a reminder's click opens: the same day, or,
// for an id the app's routes cannot hold, nothing, never another day (as
// "norva://events/a/b" would open "a").
TEST(DayLink, OpensTheSameDayInTheApp) {
    struct Case {
        std::string id;
        std::optional<std::string> route;
    };
    for (const Case& c : {
             Case{"exam-day", "/events/exam-day"},
             Case{"a b", "/events/a b"},
             Case{"考试 Prüfung", "/events/考试 Prüfung"},
             Case{"50%&x=1+2;", "/events/50%&x=1+2;"},
             Case{"a/b", std::nullopt},
             Case{"a?b", std::nullopt},
             Case{"a#b", std::nullopt},
         }) {
        const std::string link = dayLink(c.id);
        EXPECT_EQ(link.find_first_of(" /?#", std::string("norva://events/").size()),
                  std::string::npos)
            << link;
        EXPECT_EQ(routeFromLink(link), c.route) << c.id;
        EXPECT_EQ(parseNorvaDeepLink(link), c.route) << c.id;
    }
}

} // namespace
} // namespace norva
