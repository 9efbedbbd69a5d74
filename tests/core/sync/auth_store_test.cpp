/*
 * Checks how a session is kept in SQLite: at most one row, with both tokens sealed by a
 * TokenProtector before they are written and opened again on read. The key lives in a file of its
 * own beside the database. Reading therefore has three outcomes, a session, none, or an error when
 * tokens exist but do not open, and the tests keep the last two apart. The remaining cases cover
 * replacing a session only if it is still the expected one, and fetching the key as late as
 * possible.
 */
#include "support/error_matchers.h"
#include "support/file_content.h"
#include "support/temp_folder.h"
#include "sync/auth_store.h"
#include "sync/lazy_token_protector.h"
#include "sync/secret_box_protector.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace norva {
namespace {

// Only the tokens differ between calls; user and device stay the same unless a test changes them.
AuthSession session(const std::string& access, const std::string& refresh) {
    return AuthSession{
        .user = {.id = "u1", .email = "a@b.c", .displayName = "Ann", .isGuest = false},
        .device = {.id = "d1", .devicePublicId = "pub", .platform = "windows"},
        .tokens = {.accessToken = access,
                   .accessExpiresIn = 3600,
                   .refreshToken = refresh,
                   .refreshExpiresIn = 2592000,
                   .tokenType = "Bearer"}};
}

// Order matters: the paths come before what opens them, and the store refers to the database and
// the protector, so it is declared last and destroyed first.
class AuthStoreTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    std::filesystem::path file = folder / "norva.sqlite";
    std::filesystem::path keyFile = folder / "token.key";
    NorvaDatabase database{file};
    SecretBoxProtector protector{loadOrCreateKeyFile(keyFile)};
    SqliteAuthStore store{database, protector};
};

// replace() compares before it writes, so work that began with one session cannot overwrite a
// login, logout or renewal that happened meanwhile. A refused replacement must leave the stored
// row as it was.
TEST_F(AuthStoreTest, ReplacesOnlyTheSessionTheWorkBeganWith) {
    const AuthSession first = session("access-1", "refresh-1");
    const AuthSession renewed = session("access-2", "refresh-2");
    AuthSession otherUser = first;
    otherUser.user.id = "u2";
    struct Case {
        const char* name;
        std::optional<AuthSession> stored;
        std::optional<AuthSession> expected;
        bool replaced;
    };
    const Case cases[] = {
        {"none stored, none expected", std::nullopt, std::nullopt, true},
        {"a session stored meanwhile", first, std::nullopt, false},
        {"still the same session", first, first, true},
        {"renewed by other work", renewed, first, false},
        {"another user with the same tokens", otherUser, first, false},
        {"signed out meanwhile", std::nullopt, first, false},
    };
    const AuthSession next = session("access-next", "refresh-next");
    for (const Case& c : cases) {
        // Puts the store into the case's starting state, so no case depends on the one before it.
        c.stored ? store.write(*c.stored) : store.clear();
        EXPECT_EQ(store.replace(c.expected, next), c.replaced) << c.name;
        const auto now = store.read();
        // The two branches have different types, so this makes a temporary optional, which the
        // reference keeps alive until the end of the round.
        const std::optional<AuthSession>& left = c.replaced ? next : c.stored;
        EXPECT_EQ(now ? now->tokens.refreshToken : "", left ? left->tokens.refreshToken : "")
            << c.name;
        // Needed besides the token check: in the case of another user with the same tokens, only
        // the id shows that u2 was left in place.
        EXPECT_EQ(now ? now->user.id : "", left ? left->user.id : "") << c.name;
    }
}

TEST_F(AuthStoreTest, RoundTripsASessionFieldForField) {
    EXPECT_EQ(store.read(), std::nullopt);
    store.write(session("access-secret-1", "refresh-secret-1"));
    const auto read = store.read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->user.id, "u1");
    EXPECT_EQ(read->user.email, "a@b.c");
    EXPECT_EQ(read->user.displayName, "Ann");
    EXPECT_FALSE(read->user.isGuest);
    EXPECT_EQ(read->device.id, "d1");
    EXPECT_EQ(read->device.devicePublicId, "pub");
    EXPECT_EQ(read->device.platform, "windows");
    EXPECT_EQ(read->tokens.accessToken, "access-secret-1");
    EXPECT_EQ(read->tokens.accessExpiresIn, 3600);
    EXPECT_EQ(read->tokens.refreshToken, "refresh-secret-1");
    EXPECT_EQ(read->tokens.refreshExpiresIn, 2592000);
    EXPECT_EQ(read->tokens.tokenType, "Bearer");

    AuthSession guest = session("access-2", "refresh-2");
    // Has neither e-mail nor display name, so reading it back shows that nothing of the previous
    // user remains in the row.
    guest.user = {.id = "u2", .isGuest = true};
    store.write(guest);
    EXPECT_EQ(store.read()->user.id, "u2");
    EXPECT_EQ(store.read()->user.email, std::nullopt);
    EXPECT_EQ(store.read()->user.displayName, std::nullopt);
    // Counted over a connection of its own: the second write replaced the first session and did
    // not add a row.
    EXPECT_EQ(
        SQLite::Database(file.string()).execAndGet("SELECT count(*) FROM auth_sessions").getInt(),
        1);
    store.clear();
    EXPECT_EQ(store.read(), std::nullopt);
}

TEST_F(AuthStoreTest, KeepsNeitherTokenInTheClear) {
    store.write(session("access-secret-XYZ", "refresh-secret-XYZ"));
    const std::string bytes = testing::contentOf(file);
    EXPECT_EQ(bytes.find("access-secret-XYZ"), std::string::npos);
    EXPECT_EQ(bytes.find("refresh-secret-XYZ"), std::string::npos);
    const std::string stored = SQLite::Database(file.string())
                                   .execAndGet("SELECT access_token FROM auth_sessions")
                                   .getString();
    // rfind from position 0 can match only at the start, so this tests for the prefix naming the
    // form and the protector.
    EXPECT_EQ(stored.rfind("v1:sb:", 0), 0u) << stored;

    struct stat info {};
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    // The mask leaves just the permission bits; only the owner may read or write the key.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_EQ(testing::contentOf(keyFile).find("access-secret"), std::string::npos);
}

TEST_F(AuthStoreTest, ReportsTokensItCannotOpenInsteadOfForgettingThem) {
    store.write(session("access", "refresh"));
    // The same file read with another device's key.
    SecretBoxProtector stranger{loadOrCreateKeyFile(folder / "other.key")};
    SqliteAuthStore other{database, stranger};
    const auto wrongKey = testing::errorOf<TokenProtectionError>([&] { other.read(); });
    ASSERT_TRUE(wrongKey);
    EXPECT_NE(std::string(wrongKey->what()).find("another key"), std::string::npos);

    // First a token without a known prefix, then one with the right prefix but a body that cannot
    // be decoded. Both must be errors, because reading them as no session would look like a
    // logout.
    database.execute("UPDATE auth_sessions SET refresh_token = 'plain-text-token'");
    EXPECT_THROW(store.read(), TokenProtectionError);
    database.execute("UPDATE auth_sessions SET refresh_token = 'v1:sb:!!!'");
    EXPECT_THROW(store.read(), TokenProtectionError);
    // Still there: nothing was dropped behind the user's back.
    EXPECT_EQ(
        SQLite::Database(file.string()).execAndGet("SELECT count(*) FROM auth_sessions").getInt(),
        1);
}

TEST_F(AuthStoreTest, TheKeyFileIsReadBackAndDamageIsReported) {
    // The fixture's protector has already created this file, so both calls here read the same key
    // back.
    const SecretKey first = loadOrCreateKeyFile(keyFile);
    EXPECT_EQ(loadOrCreateKeyFile(keyFile), first);
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before it is read. A damaged key file must not be replaced by a new key, which could not
    // open the tokens already stored.
    std::ofstream(folder / "bad.key") << "not hex";
    EXPECT_THROW(loadOrCreateKeyFile(folder / "bad.key"), IoError);
}

TEST_F(AuthStoreTest, AsksForTheKeyOnlyWhenATokenIsSealedOrOpened) {
    int made = 0;
    bool keyAnswers = false;
    LazyTokenProtector lazy{[&]() -> std::unique_ptr<TokenProtector> {
        // Counted before the throw, so a failed attempt counts as well.
        ++made;
        if (!keyAnswers) {
            throw IoError("no key");
        }
        return std::make_unique<SecretBoxProtector>(loadOrCreateKeyFile(keyFile));
    }};
    SqliteAuthStore lazyStore{database, lazy};
    // A start without a signed-in account: nothing to open, so no key.
    EXPECT_EQ(lazyStore.read(), std::nullopt);
    EXPECT_EQ(lazyStore.readUser(), std::nullopt);
    EXPECT_EQ(made, 0);

    // A key that cannot be had fails this sign-in, and the next one asks again.
    EXPECT_THROW(lazyStore.write(session("access", "refresh")), IoError);
    // Sealing fails before anything is stored, so no half-written session is left.
    EXPECT_EQ(lazyStore.read(), std::nullopt);
    keyAnswers = true;
    lazyStore.write(session("access", "refresh"));
    EXPECT_EQ(lazyStore.read()->tokens.accessToken, "access");
    // Read by the eager store under the same key file: one key, made once.
    EXPECT_EQ(store.read()->tokens.refreshToken, "refresh");
    // One failed attempt and one that worked. The read after the second write used the protector
    // already made.
    EXPECT_EQ(made, 2);
}

} // namespace
} // namespace norva
