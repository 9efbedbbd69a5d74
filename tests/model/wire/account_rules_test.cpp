#include "wire/account_rules.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

TEST(NormalizeAccountEmail, TrimsTheSpacesOfEveryInputMethodAndLowerCases) {
    struct Case {
        const char* typed;
        const char* normalized;
    };
    const Case cases[] = {
        {"  Ann@Example.COM\t", "ann@example.com"},
        {"\xC2\xA0"
         "ann@example.com\xC2\xA0",
         "ann@example.com"},
        {"\xE3\x80\x80"
         "ann@example.com\xE3\x80\x80",
         "ann@example.com"},
        {" \xE3\x80\x80\xC2\xA0\n"
         "Ann@Example.com\xC2\xA0 \xE3\x80\x80\r",
         "ann@example.com"},
        // Inside the address they stay, for the acceptance rule to judge.
        {"ann\xC2\xA0@example.com", "ann\xC2\xA0@example.com"},
        // Bytes of other characters that merely begin like those spaces.
        {"\xC2\xA9@\xE3\x80\x81", "\xC2\xA9@\xE3\x80\x81"},
        {"\xE3\x80\x80 \xC2\xA0", ""},
        {"李@例子", "李@例子"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizeAccountEmail(c.typed), c.normalized) << c.typed;
    }
    EXPECT_EQ(accountEmailIssue("\xE3\x80\x80\xC2\xA0"), AccountFieldIssue::empty);
    EXPECT_EQ(accountEmailIssue("\xE3\x80\x80"
                                "a@b.c"),
              std::nullopt);
}

} // namespace
} // namespace norva
