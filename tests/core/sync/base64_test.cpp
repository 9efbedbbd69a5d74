/*
 * Checks the Base64 encoder and decoder against fixed pairs in both directions, then feeds the
 * decoder near-miss texts it must refuse.
 */
#include "sync/base64.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

std::vector<unsigned char> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64, WritesStandardBase64WithPaddingAndReadsItBack) {
    struct Case {
        std::string_view plain;
        std::string_view text;
    };
    // The explicit length 4 keeps the zero byte, where a plain literal would end the view.
    for (const Case& c :
         {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
          Case{"foob", "Zm9vYg=="}, Case{std::string_view("\xff\xfe\x00?", 4), "//4APw=="}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toBase64(bytesOf(c.plain)), c.text);
        EXPECT_EQ(fromBase64(c.text), bytesOf(c.plain));
    }
}

TEST(Base64, RefusesAnythingButExactlyThatForm) {
    // Zh== and Zm9= leave nonzero spare bits in the last letter, so only Zg== stands for f.
    for (std::string_view text : {"Zg", "Zg=", "Zg===", "Z===", "Zh==", "Zm9=", "Zg==Zg==", "Zm 9v",
                                  "Zm9v\n", "Zm-v", "=m9v", "Zm=v"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(fromBase64(text).has_value());
    }
}

} // namespace
} // namespace norva
