/*
 * Checks parseJsonText both ways: texts it accepts must give the same value as nlohmann's
 * Json::parse, and texts it refuses must throw a FormatError with an exact message. nested builds
 * the bracket runs that probe the depth limit from both sides, 64 levels accepted and 65 refused.
 */
#include "days/errors.h"
#include "days/json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norva {
namespace {

std::string nested(int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') +
           std::string(static_cast<std::size_t>(levels), ']');
}

// The text parsed is the value nlohmann's own parser makes of it, member
// order, repeated keys and every kind of value included.
TEST(JsonTextTest, BuildsTheValueTheLibraryParserBuilds) {
    for (const std::string& text : std::vector<std::string>{
             R"({"b":1,"a":[true,false,null],"c":{"d":"e\u00e9\"","f":-2.5e3}})",
             R"({"k":1,"other":2,"k":3})", R"([[],{},[{}],"",0,18446744073709551615,-1])", "7",
             R"("text")", "  null  ", nested(64)}) {
        SCOPED_TRACE(text);
        const Json parsed = parseJsonText(text, "The body");
        EXPECT_EQ(parsed, Json::parse(text));
        // Equality holds between 1 and 1.0, so the dumps are compared too, where the two differ.
        EXPECT_EQ(parsed.dump(), Json::parse(text).dump());
    }
}

// Byte positions count from 1: {"a": has five bytes, so its early end is at byte 6. With 71
// opening and 70 closing brackets, the depth is reported, not the missing bracket.
TEST(JsonTextTest, RefusesBadTextDeepNestingAndHugeNumbersWithTheirCause) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{\"a\":", "The body is not JSON (at byte 6)"},
        {"", "The body is not JSON (at byte 1)"},
        {"[1] 2", "The body is not JSON (at byte 5)"},
        {nested(65), "The body is nested deeper than 64 levels"},
        {"[" + nested(70), "The body is nested deeper than 64 levels"},
        {"[1e400]", "The body holds a number beyond the range of a double"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        try {
            parseJsonText(text, "The body");
            ADD_FAILURE() << "parsed";
        } catch (const FormatError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

} // namespace
} // namespace norva
