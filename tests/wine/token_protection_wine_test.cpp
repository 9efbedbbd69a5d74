// The app's Windows token protection (DPAPI for the current user) under
// Wine, through its probe.
#include "support/temp_folder.h"
#include "sync/secret_box_protector.h"
#include "test_paths.h"
#include "wine/wine_session.h"

#include <gtest/gtest.h>

namespace norva::testing {
namespace {

// Each probe call is a process of its own, so a sealed token has to outlive the process that
// sealed it to open again.
class TokenProtectionUnderWine : public ::testing::Test {
protected:
    // Returns the probe's lines as a map: "stored" after a seal, "token" or "refused" after an
    // open. Reading a key with at() throws when the probe gave another answer, which also fails
    // the test.
    WineSession::Answer probe(const std::string& command, const std::string& text) const {
        return m_wine.run(m_wine.testProgram("token_protection_probe.exe"), {command, text});
    }

    WineSession m_wine{NORVA_WINDOWS_BUILD_DIR};
};

TEST_F(TokenProtectionUnderWine, SealsATokenThatOpensAgainAndIsNotKeptInTheClear) {
    const std::string token = "access-token-Secret-42";
    const std::string stored = probe("seal", token).at("stored");
    EXPECT_EQ(stored.rfind("v1:dp:", 0), 0u) << stored;
    EXPECT_EQ(stored.find(token), std::string::npos);
    EXPECT_NE(probe("seal", token).at("stored"), "") << "a second seal fails";

    EXPECT_EQ(probe("open", stored).at("token"), token);
}

TEST_F(TokenProtectionUnderWine, RefusesRowsItCannotOpenWithTheCause) {
    TempFolder folder;
    SecretBoxProtector secretBox(loadOrCreateKeyFile(folder / "token.key"));
    std::string damaged = probe("seal", "refresh-token").at("stored");
    // Inside the blob's closing signature, which every opening checks.
    char& signature = damaged[damaged.size() - 10];
    // Swapping one letter for another keeps the text valid base64, so the refusal comes from
    // Windows and not from the decoding.
    signature = signature == 'A' ? 'B' : 'A';

    struct Case {
        std::string stored;
        std::string cause;
    };
    // Each cause is a part of the expected message. The first row is sealed by the other
    // protector, whose form this one must not take for its own.
    for (const Case& c :
         {Case{secretBox.protect("refresh-token"), "unknown form (expected \"v1:dp:\")"},
          Case{damaged, "Windows cannot open a stored token"},
          Case{"v1:dp:not base64!", "not valid base64"}, Case{"", "unknown form"}}) {
        SCOPED_TRACE(c.stored);
        const WineSession::Answer answer = probe("open", c.stored);
        // Stops here without a refusal, since the next line reads that key.
        ASSERT_EQ(answer.count("refused"), 1u);
        EXPECT_NE(answer.at("refused").find(c.cause), std::string::npos) << answer.at("refused");
    }
}

} // namespace
} // namespace norva::testing
