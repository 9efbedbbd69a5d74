/*
 * Starts the server and checks over HTTP how it answers sign-in, push, delta and snapshot
 * requests. Most tests use the ContractTest fixture, which gives a test its own store, server and
 * client; the last two start a server with other arguments. Small builders make payloads, changes
 * and batches, and push sends a batch under an idempotency key. Cursors tie the reads together:
 * one taken from a snapshot is where later deltas start, and an unchanged one shows that nothing
 * was written in between.
 */
#include "server/contract_client.h"
#include "support/pushed_day.h"
#include "support/reference_server.h"
#include "support/server_test_store.h"
#include "sync/clock.h"
#include "wire/json_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <set>
#include <thread>

namespace norva {
namespace {

using namespace std::chrono_literals;
using testing::ApiAnswer;
using testing::ContractClient;
using testing::ReferenceServer;
using testing::ServerTestStore;

// The body depends on the device id alone, so two calls with the same id repeat a request exactly,
// as a replay under one key needs.
Json guestBody(const std::string& devicePublicId) {
    return Json{
        {"device_public_id", devicePublicId}, {"platform", "windows"}, {"app_version", "0.1.0"}};
}

// Gives a timestamp within one hour, so that a larger number is a later stamp: 75 becomes
// 00:01:15, from 75 / 60 = 1 and 75 % 60 = 15. The result holds for 0 to 3599, because minutes are
// not carried into hours.
std::string stamp(int second) {
    char text[40];
    std::snprintf(text, sizeof text, "2024-03-01T00:%02d:%02d.000Z", second / 60, second % 60);
    return text;
}

Json dayPayload(const std::string& title, int second) {
    return testing::dayPayload(title, stamp(second));
}

// For stamps around the present, which stamp() cannot give because its date is fixed.
Json dayPayloadAt(const std::string& title, Instant at) {
    return testing::dayPayload(title, isoTimestamp(at));
}

// Checks nothing, so a test can also build a change the server must refuse, such as one with an
// unknown op. For a delete, the payload needs no more than updated_at.
Json change(const std::string& clientId, const Json& payload, const std::string& op = "upsert",
            const std::string& type = "event") {
    return Json{{"entity_type", type}, {"op", op}, {"client_id", clientId}, {"payload", payload}};
}

// The answer to a push lists its results in the order given here, which is why the tests find a
// result by its position.
Json changes(std::initializer_list<Json> list) {
    return Json{{"changes", Json(list)}};
}

class ContractTest : public ::testing::Test {
protected:
    // Holds plain copies of the tokens. Renewing, linking or logging in again leaves an older
    // Session as it was, and the tests use that to check that old tokens have ended.
    struct Session {
        std::string userId;
        std::string access;
        std::string refresh;
    };

    static Json credentials(const std::string& email, const std::string& password) {
        return Json{{"method", "password"}, {"email", email}, {"password", password}};
    }

    // Returns the whole answer instead of a Session, so that a test can look at a refusal as well.
    ApiAnswer logIn(const std::string& email, const std::string& password,
                    const std::string& devicePublicId) {
        Json body = credentials(email, password);
        body.update(Json{
            {"device_public_id", devicePublicId}, {"platform", "windows"}, {"app_version", "1"}});
        return api.post("/api/v1/auth/login", body);
    }

    // Without a key no Idempotency-Key header is sent. With one, a repeat gives the same user as
    // long as that user is still a guest.
    Session guest(const std::string& devicePublicId, const std::string& key = "") {
        const ApiAnswer answer = api.post("/api/v1/auth/guest", guestBody(devicePublicId), "", key);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(answer.status, 200) << answer.body.dump();
        return sessionOf(answer);
    }

    // Fits the answers of guest, link and log-in, which carry both the user and the tokens. Meant
    // for answers that succeeded: operator[] on a const Json does not create a missing member.
    static Session sessionOf(const ApiAnswer& answer) {
        return Session{answer.body["user"]["id"], answer.body["tokens"]["access_token"],
                       answer.body["tokens"]["refresh_token"]};
    }

    // The key names the batch: sending it again asks for a replay, and an empty one leaves the
    // header out.
    ApiAnswer push(const Session& session, const Json& body, const std::string& key) {
        return api.post("/api/v1/sync/push", body, session.access, key);
    }

    // The sessions of devices pub-1, pub-2, ... of one account with an
    // e-mail, each logged in through the client given for it.
    std::vector<Session> devicesOfOneAccount(const std::string& email,
                                             const std::vector<ContractClient*>& through) {
        // The guest on pub-1 gets the e-mail first. After that pub-1 logs in like the other
        // devices, so the returned sessions do not hold the tokens from registering or linking.
        // The entry at index 0 is pub-1, at index 1 pub-2, and so on.
        const Session guestSession = guest("pub-1");
        const Json linking =
            Json{{"method", "password"}, {"email", email}, {"password", "long enough"}};
        EXPECT_EQ(api.post("/api/v1/auth/link", linking, guestSession.access).status, 200);
        std::vector<Session> devices;
        for (std::size_t i = 0; i < through.size(); ++i) {
            Json login = linking;
            login.update(Json{{"device_public_id", "pub-" + std::to_string(i + 1)},
                              {"platform", "windows"},
                              {"app_version", "1"}});
            devices.push_back(sessionOf(through[i]->post("/api/v1/auth/login", login)));
        }
        return devices;
    }

    // The large limit is meant to fit the whole account on one page, so the cursor stands for
    // everything stored so far. Tests use it as the start of a delta, or compare two of them to
    // see that nothing was written in between.
    std::string snapshotCursor(const Session& session) {
        return api.get("/api/v1/sync/snapshot?limit=1000", session.access).body["cursor"];
    }

    // The order of these three members matters: the server needs the store's arguments and the
    // client needs the server's address. They are destroyed in reverse, so the server goes before
    // its store.
    ServerTestStore store;
    // The tests send many requests in quick succession, which a low rate limit would answer with
    // 429, as ContractRateLimit shows.
    ReferenceServer server{store.serverArguments({"--rate-limit", "0"})};
    ContractClient api{server.baseUrl()};
};

// A registration is recognised by its key together with its body. The same key and device give the
// same user and device, another key gives a new user even for the same device, and the same key
// with another device is a conflict.
TEST_F(ContractTest, GuestRegistrationIsIdempotentByKey) {
    const ApiAnswer first = api.post("/api/v1/auth/guest", guestBody("pub-1"), "", "key-1");
    ASSERT_EQ(first.status, 200);
    EXPECT_TRUE(first.body["user"]["is_guest"].get<bool>());
    EXPECT_EQ(first.body["device"]["device_public_id"], "pub-1");
    EXPECT_EQ(first.body["tokens"]["token_type"], "Bearer");
    EXPECT_EQ(first.body["tokens"]["access_expires_in"], 3600);
    EXPECT_GE(first.body["tokens"]["access_token"].get<std::string>().size(), 43u);

    const ApiAnswer again = api.post("/api/v1/auth/guest", guestBody("pub-1"), "", "key-1");
    EXPECT_EQ(again.body["user"]["id"], first.body["user"]["id"]);
    EXPECT_EQ(again.body["device"]["id"], first.body["device"]["id"]);
    const ApiAnswer other = api.post("/api/v1/auth/guest", guestBody("pub-1"), "", "key-2");
    EXPECT_NE(other.body["user"]["id"], first.body["user"]["id"]);
    EXPECT_EQ(api.post("/api/v1/auth/guest", guestBody("pub-9"), "", "key-1").status, 409);

    const ApiAnswer missing =
        api.post("/api/v1/auth/guest", Json{{"platform", "windows"}, {"app_version", "1"}});
    EXPECT_EQ(missing.status, 400);
    EXPECT_EQ(missing.errorCode(), "validation_failed");
    // The message has to name the field that is missing, so that a client can tell what was wrong
    // with its request.
    EXPECT_NE(missing.errorMessage().find("device_public_id"), std::string::npos);
}

TEST_F(ContractTest, RefusesMissingAndUnknownTokens) {
    // The client sends no header for an empty token, so the loop covers both a missing and an
    // unknown one. The cursor x is not valid either, and a bad cursor is answered with 410
    // elsewhere, so the 401 shows that the token is judged first.
    for (const std::string& token : {std::string(), std::string("not-a-token")}) {
        const ApiAnswer answer = api.get("/api/v1/sync/delta?since=x", token);
        EXPECT_EQ(answer.status, 401);
        EXPECT_EQ(answer.errorCode(), "unauthorized");
    }
}

// Follows one day pushed by a guest through the link: the user id stays the same, so a second
// device that logs in finds the day in its snapshot. The refusals after that cover a wrong
// password, an unknown address, a taken address and unusable input.
TEST_F(ContractTest, LinkTurnsTheGuestIntoAnAccountThatCanLogIn) {
    const Session guestA = guest("pub-a");
    ASSERT_EQ(push(guestA, changes({change("d1", dayPayload("Kept", 1))}), "b1").status, 200);

    const Json credentials =
        Json{{"method", "password"}, {"email", "ann@example.com"}, {"password", "correct horse"}};
    const ApiAnswer linked = api.post("/api/v1/auth/link", credentials, guestA.access);
    ASSERT_EQ(linked.status, 200) << linked.body.dump();
    EXPECT_FALSE(linked.body["user"]["is_guest"].get<bool>());
    EXPECT_EQ(linked.body["user"]["email"], "ann@example.com");
    EXPECT_EQ(linked.body["user"]["id"], guestA.userId);

    // The spaces around the address and its capitals differ from what was linked, and the log-in
    // must still find the account.
    Json login = Json{{"method", "password"},        {"email", "  Ann@Example.com "},
                      {"password", "correct horse"}, {"device_public_id", "pub-b"},
                      {"platform", "windows"},       {"app_version", "0.1.0"}};
    const ApiAnswer second = api.post("/api/v1/auth/login", login);
    ASSERT_EQ(second.status, 200) << second.body.dump();
    EXPECT_EQ(second.body["user"]["id"], guestA.userId);
    EXPECT_NE(second.body["device"]["id"], linked.body["device"]["id"]);
    const ApiAnswer days = api.get("/api/v1/sync/snapshot", sessionOf(second).access);
    ASSERT_EQ(days.body["events"].size(), 1u);
    EXPECT_EQ(days.body["events"][0]["title"], "Kept");

    login["password"] = "wrong password";
    const ApiAnswer wrong = api.post("/api/v1/auth/login", login);
    login["email"] = "nobody@example.com";
    const ApiAnswer unknown = api.post("/api/v1/auth/login", login);
    // A wrong password and an unknown address must give the same status, code and message, so the
    // answer does not tell whether an address has an account.
    for (const ApiAnswer& refused : {wrong, unknown}) {
        EXPECT_EQ(refused.status, 401);
        EXPECT_EQ(refused.errorCode(), "unauthorized");
        EXPECT_EQ(refused.errorMessage(), wrong.errorMessage());
    }

    const Session guestC = guest("pub-c");
    // Even with the right password, linking to a taken address is refused, not treated as a log-in
    // to that account.
    const ApiAnswer taken = api.post("/api/v1/auth/link", credentials, guestC.access);
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.errorCode(), "account_exists");

    const ApiAnswer weak =
        api.post("/api/v1/auth/link",
                 Json{{"method", "password"}, {"email", "c@example.com"}, {"password", "short"}},
                 guestC.access);
    EXPECT_EQ(weak.status, 400);
    EXPECT_NE(weak.errorMessage().find("password"), std::string::npos);
    // Only the field at fault may be named: the address is valid here, so the message must not
    // mention it.
    EXPECT_EQ(weak.errorMessage().find("email"), std::string::npos);
    const ApiAnswer badEmail =
        api.post("/api/v1/auth/link",
                 Json{{"method", "password"}, {"email", "no-at-sign"}, {"password", "long enough"}},
                 guestC.access);
    EXPECT_EQ(badEmail.status, 400);
    EXPECT_NE(badEmail.errorMessage().find("email"), std::string::npos);
}

TEST_F(ContractTest, LinkIsRefusedToAnAccountThatHasAnEmail) {
    const Session ann = guest("pub-a");
    ASSERT_EQ(
        api.post("/api/v1/auth/link", credentials("ann@example.com", "first password"), ann.access)
            .status,
        200);
    const Session other = guest("pub-b");
    ASSERT_EQ(api.post("/api/v1/auth/link", credentials("bob@example.com", "bob's password"),
                       other.access)
                  .status,
              200);
    // Taken from a new log-in, because a link ends the tokens the device had before it, the one
    // used for the link included.
    const std::string annAccess =
        sessionOf(logIn("ann@example.com", "first password", "pub-a")).access;

    struct Case {
        const char* email;
        const char* code;
    };
    // Where both reasons apply, the taken address wins: the account already has an e-mail in all
    // three cases, but the one that asks for another account's address gets account_exists.
    for (const Case& c :
         {Case{"ann@example.com", "already_linked"}, Case{"new@example.com", "already_linked"},
          Case{"bob@example.com", "account_exists"}}) {
        const ApiAnswer refused =
            api.post("/api/v1/auth/link", credentials(c.email, "taken over"), annAccess);
        EXPECT_EQ(refused.status, 409) << c.email;
        EXPECT_EQ(refused.errorCode(), c.code) << c.email;
    }
    // The refused links must have left both the password and the address alone: the first password
    // still works, the new one does not, and the new address has no account.
    EXPECT_EQ(logIn("ann@example.com", "first password", "pub-c").status, 200);
    EXPECT_EQ(logIn("ann@example.com", "taken over", "pub-c").status, 401);
    EXPECT_EQ(logIn("new@example.com", "taken over", "pub-c").status, 401);
}

// While the user is a guest, repeating the registration returns the same user. After the link the
// same key and device id must no longer hand out tokens, or they would open the account without
// its password.
TEST_F(ContractTest, AGuestRegistrationRepeatsOnlyWhileTheUserIsAGuest) {
    const Session first = guest("pub-1", "guest-key");
    EXPECT_EQ(guest("pub-1", "guest-key").userId, first.userId);
    ASSERT_EQ(
        api.post("/api/v1/auth/link", credentials("ann@example.com", "long enough"), first.access)
            .status,
        200);

    const ApiAnswer replay = api.post("/api/v1/auth/guest", guestBody("pub-1"), "", "guest-key");
    EXPECT_EQ(replay.status, 409);
    EXPECT_EQ(replay.errorCode(), "already_linked");
    EXPECT_FALSE(replay.body.contains("tokens"));
    // Searches the whole body, so the user's id may not appear in any field or message of the
    // refusal.
    EXPECT_EQ(replay.body.dump().find(first.userId), std::string::npos);
}

// Ending tokens works by device. The link ends the three sets that pub-1 held before it, and the
// later log-out ends both sets it holds by then, while the session of pub-2 outlives both steps.
TEST_F(ContractTest, LinkAndLogOutEndTheDevicesEarlierTokens) {
    const Session registered = guest("pub-1", "guest-key");
    // The replay gives the same device a further set of tokens, and the refresh below replaces
    // that set with a third.
    const Session replayed = guest("pub-1", "guest-key");
    const ApiAnswer refreshed =
        api.post("/api/v1/auth/refresh", Json{{"refresh_token", replayed.refresh}});
    ASSERT_EQ(refreshed.status, 200);
    const Session current = Session{registered.userId, refreshed.body["tokens"]["access_token"],
                                    refreshed.body["tokens"]["refresh_token"]};
    const ApiAnswer linked = api.post(
        "/api/v1/auth/link", credentials("ann@example.com", "long enough"), current.access);
    ASSERT_EQ(linked.status, 200) << linked.body.dump();
    const Session account = sessionOf(linked);
    const Session elsewhere = sessionOf(logIn("ann@example.com", "long enough", "pub-2"));

    // Tries an old session in three ways: reading, pushing and renewing. The push key contains the
    // old access token, so it is new for each session and the 401 cannot come from an earlier use
    // of the key.
    const auto expectEnded = [&](const Session& old, const std::string& when) {
        EXPECT_EQ(api.get("/api/v1/sync/snapshot", old.access).status, 401) << when;
        EXPECT_EQ(push(old, changes({change("d", dayPayload("d", 1))}), "k-" + old.access).status,
                  401)
            << when;
        EXPECT_EQ(api.post("/api/v1/auth/refresh", Json{{"refresh_token", old.refresh}}).status,
                  401)
            << when;
    };
    for (const Session& old : {registered, replayed, current}) {
        expectEnded(old, "after the link");
    }
    EXPECT_EQ(api.get("/api/v1/sync/snapshot", account.access).status, 200);

    // A spent token signs nothing out.
    EXPECT_EQ(api.post("/api/v1/auth/logout", Json{{"refresh_token", current.refresh}}).status,
              204);
    // The account's tokens came from the link and not from renewing current.refresh, so they stay
    // valid. A token spent on a renewal behaves differently at log-out, as
    // ASpentRefreshTokenEndsTheTokensRenewedFromIt checks.
    EXPECT_EQ(api.get("/api/v1/sync/snapshot", account.access).status, 200);

    // A second log-in on pub-1, so the device holds two live sets of tokens. Logging out with the
    // first one must end both.
    const Session again = sessionOf(logIn("ann@example.com", "long enough", "pub-1"));
    EXPECT_EQ(api.post("/api/v1/auth/logout", Json{{"refresh_token", account.refresh}}).status,
              204);
    for (const Session& old : {account, again}) {
        expectEnded(old, "after the log-out");
    }
    EXPECT_EQ(api.get("/api/v1/sync/snapshot", elsewhere.access).status, 200);
    EXPECT_EQ(logIn("ann@example.com", "long enough", "pub-1").status, 200);
}

// A refresh replaces both tokens of a session: the old access token stops working along with the
// old refresh token. Presenting the old refresh token again right away is refused and leaves the
// new tokens working.
TEST_F(ContractTest, RefreshRotatesAndLogoutRevokes) {
    const Session first = guest("pub-1");
    const ApiAnswer refreshed =
        api.post("/api/v1/auth/refresh",
                 Json{{"refresh_token", first.refresh}, {"device_public_id", "pub-1"}});
    ASSERT_EQ(refreshed.status, 200);
    const std::string access = refreshed.body["tokens"]["access_token"];
    const std::string refresh = refreshed.body["tokens"]["refresh_token"];
    EXPECT_NE(refresh, first.refresh);

    EXPECT_EQ(api.post("/api/v1/auth/refresh", Json{{"refresh_token", first.refresh}}).status, 401);
    EXPECT_EQ(api.get("/api/v1/sync/snapshot", first.access).status, 401);
    EXPECT_EQ(api.get("/api/v1/sync/snapshot", access).status, 200);
    // The refresh token is valid here, and the device id alone causes the refusal. The token still
    // serves for the log-out below.
    EXPECT_EQ(api.post("/api/v1/auth/refresh",
                       Json{{"refresh_token", refresh}, {"device_public_id", "another-device"}})
                  .status,
              401);

    // Log-out also answers 204 for a token that is already spent, so the two 401 answers that
    // follow are what prove that the session ended.
    EXPECT_EQ(api.post("/api/v1/auth/logout", Json{{"refresh_token", refresh}}).status, 204);
    EXPECT_EQ(api.post("/api/v1/auth/refresh", Json{{"refresh_token", refresh}}).status, 401);
    EXPECT_EQ(api.get("/api/v1/sync/snapshot", access).status, 401);
}

// One push can hold good and bad changes: the answer is 200 and each change has its own result.
// With d1 stored at second 20, a change stamped 10 loses, one stamped 20 wins because a tie goes
// to the incoming version, and a delete stamped 40 wins after that.
TEST_F(ContractTest, PushMergesByLastWriterWins) {
    const Session user = guest("pub-1");
    const ApiAnswer first = push(user, changes({change("d1", dayPayload("v2", 20))}), "b1");
    ASSERT_EQ(first.status, 200) << first.body.dump();
    const Json applied = first.body["results"][0];
    EXPECT_EQ(applied["status"], "applied");
    EXPECT_EQ(applied["updated_at"], stamp(20));
    const std::string serverId = applied["id"];

    const ApiAnswer mixed = push(
        user,
        changes({change("d1", dayPayload("older", 10)), change("d1", dayPayload("same time", 20)),
                 change("missing", Json{{"updated_at", stamp(30)}}, "delete"),
                 change("d2", Json{{"title", "bad"},
                                   {"type", "countdown"},
                                   {"target_date", "2025-01-01"},
                                   {"anniversary_freq", "day"},
                                   {"updated_at", stamp(5)}}),
                 change("d3", dayPayload("x", 5), "rename")}),
        "b2");
    ASSERT_EQ(mixed.status, 200) << mixed.body.dump();
    const Json& results = mixed.body["results"];
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0]["status"], "rejected_lww");
    // A losing change is told the stamp and the id of the version that beat it, here second 20 and
    // not its own 10.
    EXPECT_EQ(results[0]["updated_at"], stamp(20));
    EXPECT_EQ(results[0]["id"], serverId);
    EXPECT_EQ(results[1]["status"], "applied");
    EXPECT_EQ(results[2]["status"], "rejected_not_found");
    EXPECT_EQ(results[3]["status"], "rejected_validation");
    EXPECT_EQ(results[3]["reason"], "anniversaryFreq is only valid for anniversary");
    EXPECT_EQ(results[4]["status"], "rejected_validation");

    EXPECT_EQ(push(user, changes({change("d1", Json{{"updated_at", stamp(40)}}, "delete")}), "b3")
                  .body["results"][0]["status"],
              "applied");
    // The deleted day stays in the snapshot with its title and id, and deleted_at holds the stamp
    // of the delete. Other devices learn of a deletion from this row.
    const Json stored = api.get("/api/v1/sync/snapshot", user.access).body["events"][0];
    EXPECT_EQ(stored["title"], "same time");
    EXPECT_EQ(stored["deleted_at"], stamp(40));
    EXPECT_EQ(stored["id"], serverId);
}

// A lunar day must have a target date that matches its lunar date, and the lunar fields appear
// only on days that have them. Both a push result and what is read back afterwards are checked.
TEST_F(ContractTest, LunarDaysKeepTheirLunarDateAndGregorianDaysStayAsTheyWere) {
    const Session user = guest("pub-1");
    // Taken before the push, so that the delta at the end of the test covers both days.
    const std::string start = snapshotCursor(user);
    const auto lunarDay = [](const std::string& date, const Json& leap, const std::string& target,
                             int second) {
        // Starts from an ordinary day, and update then replaces its type and target date and adds
        // the lunar fields.
        Json payload = dayPayload("lunar", second);
        payload.update(Json{{"type", "anniversary"},
                            {"target_date", target},
                            {"anniversary_freq", "year"},
                            {"anniversary_interval", 1},
                            {"lunar_date", date},
                            {"lunar_leap_month", leap}});
        return payload;
    };
    const ApiAnswer pushed =
        push(user,
             changes({change("lunar", lunarDay("2020-04-01", true, "2020-05-23", 10)),
                      change("gregorian", dayPayload("gregorian", 10))}),
             "b1");
    ASSERT_EQ(pushed.status, 200) << pushed.body.dump();
    EXPECT_EQ(pushed.body["results"][0]["status"], "applied");

    // Bad lunar fields are refused one by one and change nothing kept.
    const ApiAnswer bad =
        push(user,
             changes({change("lunar", lunarDay("2020-13-01", false, "2020-05-23", 20)),
                      change("lunar", lunarDay("2024-04-01", true, "2024-05-08", 20)),
                      change("lunar", lunarDay("2020-04-01", true, "2020-05-24", 20)),
                      change("lunar", lunarDay("2020-04-01", "yes", "2020-05-23", 20))}),
             "b2");
    ASSERT_EQ(bad.status, 200) << bad.body.dump();
    // In the order of the changes above, since reason i is compared with result i.
    const std::vector<std::string> reasons = {
        "\"lunar_date\": Invalid lunar date: 2020-13-01", "Lunar year 2024 has no leap month 4",
        "targetDate must be the Gregorian date of lunar 2020-04-01",
        "\"lunar_leap_month\": Expected bool, got string"};
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        EXPECT_EQ(bad.body["results"][i]["status"], "rejected_validation") << i;
        EXPECT_EQ(bad.body["results"][i]["reason"], reasons[i]) << i;
    }

    // Keyed by client id, so the checks do not depend on the order of the days in the snapshot.
    std::map<std::string, Json> kept;
    const Json snapshot = api.get("/api/v1/sync/snapshot", user.access).body;
    for (const Json& day : snapshot["events"]) {
        kept[day["client_id"].get<std::string>()] = day;
    }
    ASSERT_EQ(kept.size(), 2u) << snapshot.dump();
    EXPECT_EQ(kept["lunar"]["lunar_date"], "2020-04-01");
    EXPECT_EQ(kept["lunar"]["lunar_leap_month"], true);
    // Still the first stamp, so none of the four later changes was stored.
    EXPECT_EQ(kept["lunar"]["updated_at"], stamp(10));
    // The fields must be absent, not null, on a day without a lunar date.
    EXPECT_FALSE(kept["gregorian"].contains("lunar_date"));
    EXPECT_FALSE(kept["gregorian"].contains("lunar_leap_month"));
    const Json delta = api.get("/api/v1/sync/delta?since=" + start, user.access).body;
    for (const Json& item : delta["changes"]) {
        // Holds for both days at once: the field must be there for the lunar day and missing for
        // the other.
        EXPECT_EQ(item["entity"].contains("lunar_date"), item["entity"]["client_id"] == "lunar");
    }
}

// The second sending is answered with the ids of the first and the status applied_idempotent, for
// a day as well as for a category. The cursor taken between the two sendings must not move, as a
// second write would advance it.
TEST_F(ContractTest, ABatchSentAgainIsNotAppliedTwice) {
    const Session user = guest("pub-1");
    const Json batch =
        changes({change("d1", dayPayload("once", 1)), change("c1",
                                                             Json{{"name", "Family"},
                                                                  {"color", nullptr},
                                                                  {"sort_order", 0},
                                                                  {"updated_at", stamp(1)}},
                                                             "upsert", "category")});
    const ApiAnswer first = push(user, batch, "same-key");
    const std::string cursor = snapshotCursor(user);
    const ApiAnswer again = push(user, batch, "same-key");
    ASSERT_EQ(again.status, 200);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(first.body["results"][i]["status"], "applied");
        EXPECT_EQ(again.body["results"][i]["status"], "applied_idempotent");
        EXPECT_EQ(again.body["results"][i]["id"], first.body["results"][i]["id"]);
    }
    EXPECT_EQ(snapshotCursor(user), cursor);
    // The same key with another body for d1 is refused, although its stamp is later than the
    // stored one.
    EXPECT_EQ(push(user, changes({change("d1", dayPayload("other", 2))}), "same-key").status, 409);
}

// A key remembers results per change and not per batch. Under K, "good" was applied and "older"
// lost to a stored version, and both count as settled; "bad" failed validation and does not. Later
// batches under K may therefore hold a part of the changes, in another order or with new ones
// among them.
TEST_F(ContractTest, AKeySentAgainIsAnsweredChangeByChangeFromWhatItSettled) {
    const Session user = guest("pub-1");
    const Json good = change("good", dayPayload("good", 10));
    const Json bad = change("bad", Json{{"title", "bad"},
                                        {"type", "countdown"},
                                        {"target_date", "2025-01-01"},
                                        {"anniversary_freq", "day"},
                                        {"updated_at", stamp(10)}});
    // Stores "older" at second 30, so the change stamped 20 in the next push loses.
    ASSERT_EQ(push(user, changes({change("older", dayPayload("newer", 30))}), "setup").status, 200);
    const ApiAnswer first =
        push(user, changes({good, bad, change("older", dayPayload("stale", 20))}), "K");
    ASSERT_EQ(first.status, 200) << first.body.dump();
    const Json applied = first.body["results"][0];
    ASSERT_EQ(applied["status"], "applied");
    ASSERT_EQ(first.body["results"][1]["status"], "rejected_validation");
    ASSERT_EQ(first.body["results"][2]["status"], "rejected_lww");
    const std::string cursor = snapshotCursor(user);

    // What a device resends when the refused change is all that stays queued.
    const ApiAnswer refusedAgain = push(user, changes({bad}), "K");
    ASSERT_EQ(refusedAgain.status, 200) << refusedAgain.body.dump();
    EXPECT_EQ(refusedAgain.body["results"][0]["status"], "rejected_validation");

    // Sends the two settled changes in the reverse order, so the results must be matched by change
    // and not by position.
    const ApiAnswer settledAgain =
        push(user, changes({change("older", dayPayload("stale", 20)), good}), "K");
    ASSERT_EQ(settledAgain.status, 200) << settledAgain.body.dump();
    // A lost comparison is repeated word for word, while an applied change differs from its first
    // result in the status alone.
    EXPECT_EQ(settledAgain.body["results"][0], first.body["results"][2]);
    Json idempotent = applied;
    idempotent["status"] = "applied_idempotent";
    EXPECT_EQ(settledAgain.body["results"][1], idempotent);
    EXPECT_EQ(snapshotCursor(user), cursor);

    // A change the key never settled is judged as new, and then settled too.
    Json mended = change("bad", dayPayload("mended", 11));
    const ApiAnswer fresh = push(user, changes({mended}), "K");
    ASSERT_EQ(fresh.body["results"][0]["status"], "applied") << fresh.body.dump();
    const ApiAnswer freshAgain = push(user, changes({mended, good}), "K");
    EXPECT_EQ(freshAgain.body["results"][0]["status"], "applied_idempotent");
    EXPECT_EQ(freshAgain.body["results"][0]["id"], fresh.body["results"][0]["id"]);
    EXPECT_EQ(freshAgain.body["results"][1], idempotent);
    // The three days are "older", "good" and the mended "bad".
    EXPECT_EQ(api.get("/api/v1/sync/snapshot", user.access).body["events"].size(), 3u);

    // Another body for a change the key applied is no replay; nothing of the
    // batch is applied.
    const ApiAnswer conflict = push(user,
                                    changes({change("new", dayPayload("new", 40)),
                                             change("good", dayPayload("good, edited", 40))}),
                                    "K");
    EXPECT_EQ(conflict.status, 409);
    EXPECT_EQ(conflict.errorCode(), "idempotency_conflict");
    // Still three: "new" was a valid change, but the conflict on "good" refused the whole batch.
    EXPECT_EQ(api.get("/api/v1/sync/snapshot", user.access).body["events"].size(), 3u);
}

// A stamp 24 hours ahead is replaced by the server's time, while one 4 minutes ahead is kept, so
// the tolerated lead lies between the two. Past stamps are kept as sent.
TEST_F(ContractTest, AChangeStampedFarAheadIsAppliedAtTheServersTime) {
    const Session user = guest("pub-1");
    // Cut down to whole milliseconds, the precision of the timestamps sent. A finer value could
    // come out later than the server's stamp for the same moment, and the exact comparison with
    // before + 4min would fail.
    const Instant before = std::chrono::floor<std::chrono::milliseconds>(SystemClock().now());
    const ApiAnswer answer =
        push(user,
             changes({change("ahead", dayPayloadAt("wrong clock", before + 24h)),
                      change("normal", dayPayload("normal", 1)),
                      change("slightly-ahead", dayPayloadAt("within bounds", before + 4min)),
                      change("normal-2", dayPayload("normal", 2))}),
             "k");
    const Instant after = SystemClock().now();
    ASSERT_EQ(answer.status, 200) << answer.body.dump();
    const Json& results = answer.body["results"];
    for (const Json& result : results) {
        EXPECT_EQ(result["status"], "applied") << result.dump();
    }
    const Instant clamped = parseTimestamp(results[0]["updated_at"]);
    // The replaced stamp must lie between the two readings taken around the push. This works
    // because the test and the server read the clock of the same machine.
    EXPECT_GE(clamped, before);
    EXPECT_LE(clamped, after);
    EXPECT_EQ(results[1]["updated_at"], stamp(1));
    EXPECT_EQ(parseTimestamp(results[2]["updated_at"]), before + 4min);
    // The snapshot lists days by client id, so "ahead" comes first and "normal" second, whatever
    // order they were pushed in. The assertion on client_id guards that assumption here and below.
    const Json stored = api.get("/api/v1/sync/snapshot", user.access).body["events"][0];
    ASSERT_EQ(stored["client_id"], "ahead");
    EXPECT_EQ(stored["updated_at"], results[0]["updated_at"]);

    // The wrong stamp does not win later comparisons.
    const ApiAnswer later =
        push(user, changes({change("ahead", dayPayloadAt("edited later", clamped + 1s))}), "k2");
    EXPECT_EQ(later.body["results"][0]["status"], "applied") << later.body.dump();
    // The same rule holds for deletes: the year 2999 is replaced by the server's time, and
    // deleted_at gets that replaced value too.
    const ApiAnswer deletion = push(
        user, changes({change("normal", Json{{"updated_at", "2999-01-01T00:00:00Z"}}, "delete")}),
        "k3");
    EXPECT_EQ(deletion.body["results"][0]["status"], "applied") << deletion.body.dump();
    EXPECT_LE(parseTimestamp(deletion.body["results"][0]["updated_at"]), SystemClock().now());
    const Json deleted = api.get("/api/v1/sync/snapshot", user.access).body["events"][1];
    ASSERT_EQ(deleted["client_id"], "normal");
    EXPECT_EQ(deleted["deleted_at"], deletion.body["results"][0]["updated_at"]);
}

// These requests are refused as a whole, with an error status and no results: a missing key, too
// many changes, broken JSON, a field of the wrong kind and an oversized body.
TEST_F(ContractTest, RefusesMalformedAndOversizedPushes) {
    const Session user = guest("pub-1");
    const ApiAnswer noKey = push(user, changes({}), "");
    EXPECT_EQ(noKey.status, 400);
    EXPECT_EQ(noKey.errorCode(), "idempotency_key_required");

    Json many = Json{{"changes", Json::array()}};
    // The changes are valid one by one, so their number, 501, is the sole reason for the refusal.
    for (int i = 0; i < 501; ++i) {
        many["changes"].push_back(change("d" + std::to_string(i), dayPayload("t", 1)));
    }
    EXPECT_EQ(push(user, many, "many").errorCode(), "validation_failed");

    const ApiAnswer notJson = api.postRaw("/api/v1/sync/push", "{\"changes\":", user.access, "k");
    EXPECT_EQ(notJson.status, 400);
    EXPECT_EQ(notJson.errorCode(), "validation_failed");
    // The nested braces make an array of one object whose entity_type is a number. A wrong kind of
    // value here fails the whole request, unlike an unknown op, which is refused within the
    // results.
    const ApiAnswer wrongKind = push(user, Json{{"changes", {{{"entity_type", 3}}}}}, "k2");
    EXPECT_EQ(wrongKind.status, 400);
    EXPECT_NE(wrongKind.errorMessage().find("entity_type"), std::string::npos);

    // Ten bytes over one mebibyte, all spaces. That is not valid JSON either, so 413 in place of
    // 400 shows that the size is judged before the text is parsed.
    const ApiAnswer huge =
        api.postRaw("/api/v1/sync/push", std::string(1024 * 1024 + 10, ' '), user.access, "k4");
    EXPECT_EQ(huge.status, 413);
}

// A NUL inside a text the server keys by would be cut off on its way into
// PostgreSQL, so that different ids name one row: it is refused on both
// stores, and the change beside it still applies.
TEST_F(ContractTest, RefusesANulCharacterInIdsEmailsAndDeviceIds) {
    const Session user = guest("pub-1");
    // The explicit length 7 keeps the NUL and the text after it: three letters, the NUL and three
    // more. Built from the literal alone, both strings would end at "day" and equal the third id.
    const ApiAnswer pushed = push(user,
                                  changes({change(std::string("day\0one", 7), dayPayload("One", 1)),
                                           change(std::string("day\0two", 7), dayPayload("Two", 2)),
                                           change("day", dayPayload("Plain", 3))}),
                                  "nul");
    ASSERT_EQ(pushed.status, 200) << pushed.body.dump();
    const Json& results = pushed.body["results"];
    ASSERT_EQ(results.size(), 3u);
    for (const int refused : {0, 1}) {
        EXPECT_EQ(results[refused]["status"], "rejected_validation") << results.dump();
        EXPECT_NE(results[refused]["reason"].get<std::string>().find("NUL"), std::string::npos);
    }
    EXPECT_EQ(results[2]["status"], "applied");
    const Json events = api.get("/api/v1/sync/snapshot", user.access).body["events"];
    // Only the plain id was stored. Had the two others been cut at the NUL, they would have landed
    // on this same row.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["client_id"], "day");

    // Thirteen characters of address, the NUL and four more make 18.
    const std::string withNul("x@example.com\0tail", 18);
    const ApiAnswer linked =
        api.post("/api/v1/auth/link", credentials(withNul, "long enough"), user.access);
    const ApiAnswer loggedIn = logIn(withNul, "long enough", "pub-2");
    const ApiAnswer registered =
        api.post("/api/v1/auth/guest", guestBody(std::string("pub\0tail", 8)));
    for (const ApiAnswer& refused : {linked, loggedIn, registered}) {
        EXPECT_EQ(refused.status, 400) << refused.body.dump();
        EXPECT_EQ(refused.errorCode(), "validation_failed");
        EXPECT_NE(refused.errorMessage().find("NUL"), std::string::npos);
    }
    // The part before the NUL has no account: 401 shows that the refused link did not store the
    // shortened address.
    EXPECT_EQ(logIn("x@example.com", "long enough", "pub-2").status, 401);
}

// E-mails match whatever their case in any script and however their
// letters are composed; the account keeps the address as it was given.
TEST_F(ContractTest, EmailsMatchWhateverTheirCaseInAnyScript) {
    const Session asa = guest("pub-1");
    const ApiAnswer linked = api.post(
        "/api/v1/auth/link", credentials("\u00C5SA@example.com", "long enough"), asa.access);
    ASSERT_EQ(linked.status, 200) << linked.body.dump();
    // In the expected address the ASCII letters S and A come back in lower case, while the capital
    // U+00C5 stays as it was sent.
    EXPECT_EQ(linked.body["user"]["email"], "\u00C5sa@example.com");

    // Lower-case, decomposed (A and a combining ring), and a capital
    // sharp s against "ss".
    for (const char* email : {"\u00E5sa@example.com", "a\u030Asa@EXAMPLE.com"}) {
        // The first address has the small letter as one code point. The second writes it as a plus
        // the combining ring U+030A, which composes to the same letter.
        const ApiAnswer answer = logIn(email, "long enough", "pub-2");
        EXPECT_EQ(answer.status, 200) << email;
        EXPECT_EQ(answer.body["user"]["id"], asa.userId) << email;
    }
    const Session other = guest("pub-3");
    const ApiAnswer taken = api.post(
        "/api/v1/auth/link", credentials("\u00E5sa@example.com", "long enough"), other.access);
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.errorCode(), "account_exists");

    // The guest whose link was just refused can still link another address. Folding the case turns
    // U+1E9E into "ss", so the address matches both STRASSE and the spelling with the small sharp
    // s.
    const ApiAnswer sharpS = api.post(
        "/api/v1/auth/link", credentials("stra\u1E9Ee@example.com", "long enough"), other.access);
    ASSERT_EQ(sharpS.status, 200) << sharpS.body.dump();
    for (const char* email : {"STRASSE@example.com", "stra\u00DFe@example.com"}) {
        EXPECT_EQ(logIn(email, "long enough", "pub-4").body["user"]["id"], other.userId) << email;
    }
}

// Reads a delta page by page, handing the cursor of one page to the next. Five days at two a page
// give pages of 2, 2 and 1. The day d0 was changed last, so it moves from the first place to the
// end.
TEST_F(ContractTest, DeltaPagesThroughChangesInSequenceOrder) {
    const Session user = guest("pub-1");
    const std::string start = snapshotCursor(user);
    // One push per day, each under its own key, so the days get their sequence numbers in the
    // order d0 to d4.
    for (int i = 0; i < 5; ++i) {
        push(user, changes({change("d" + std::to_string(i), dayPayload("t", i))}),
             "b" + std::to_string(i));
    }
    // The first day changes again: it comes once, at its newest place.
    push(user, changes({change("d0", dayPayload("newest", 50))}), "b-again");

    std::vector<std::string> order;
    std::int64_t lastSeq = 0;
    std::string cursor = start;
    bool more = true;
    int pages = 0;
    while (more) {
        const ApiAnswer page =
            api.get("/api/v1/sync/delta?since=" + cursor + "&limit=2", user.access);
        ASSERT_EQ(page.status, 200) << page.body.dump();
        for (const Json& item : page.body["changes"]) {
            // lastSeq carries over from page to page, so the numbers must also grow across a page
            // border. A day sent twice would fail here.
            EXPECT_GT(item["server_seq"].get<std::int64_t>(), lastSeq);
            lastSeq = item["server_seq"];
            order.push_back(item["entity"]["client_id"]);
        }
        more = page.body["has_more"];
        EXPECT_TRUE(page.body.contains("server_time"));
        // When more is to come, the cursor must have moved; otherwise this loop would ask for the
        // same page without end.
        EXPECT_TRUE(!more || page.body["cursor"] != cursor);
        cursor = page.body["cursor"];
        ++pages;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"d1", "d2", "d3", "d4", "d0"}));
    EXPECT_EQ(pages, 3);
    // A delta from the newest cursor is empty and gives that same cursor back, so a client can go
    // on asking with it.
    const ApiAnswer caughtUp = api.get("/api/v1/sync/delta?since=" + cursor, user.access);
    EXPECT_TRUE(caughtUp.body["changes"].empty());
    EXPECT_EQ(caughtUp.body["cursor"], cursor);

    // A limit of 0 is raised to 1, and the very large one below is accepted as well, so neither is
    // an error.
    const ApiAnswer clamped =
        api.get("/api/v1/sync/delta?since=" + start + "&limit=0", user.access);
    EXPECT_EQ(clamped.body["changes"].size(), 1u);
    EXPECT_EQ(api.get("/api/v1/sync/delta?since=" + start + "&limit=99999", user.access)
                  .body["changes"]
                  .size(),
              5u);
}

// Lists one category and four days at two a page, which gives three pages. Categories come before
// days, and days are in the order of their client ids: e2 was pushed before e1 but is listed after
// it.
TEST_F(ContractTest, SnapshotPagesListEverythingOnceAndLeadIntoDeltas) {
    const Session user = guest("pub-1");
    push(user,
         changes({change("e2", dayPayload("t", 1)), change("e1", dayPayload("t", 1)),
                  change("c1",
                         Json{{"name", "A"},
                              {"color", nullptr},
                              {"sort_order", 0},
                              {"updated_at", stamp(1)}},
                         "upsert", "category"),
                  change("e3", dayPayload("t", 1)), change("e4", dayPayload("t", 1))}),
         "b1");
    std::vector<std::string> seen;
    std::string page;
    std::string cursor;
    int pages = 0;
    do {
        // The first request has no page parameter. Later ones pass on the next_page value of the
        // answer before.
        const ApiAnswer answer = api.get("/api/v1/sync/snapshot?limit=2" +
                                             (page.empty() ? std::string() : "&page=" + page),
                                         user.access);
        ASSERT_EQ(answer.status, 200);
        for (const Json& category : answer.body["categories"]) {
            seen.push_back("category " + category["client_id"].get<std::string>());
        }
        for (const Json& day : answer.body["events"]) {
            seen.push_back("event " + day["client_id"].get<std::string>());
        }
        // Overwritten on each page, so the delta below starts from the cursor of the last one.
        cursor = answer.body["cursor"];
        page =
            answer.body["next_page"].is_null() ? "" : answer.body["next_page"].get<std::string>();
        EXPECT_EQ(answer.body["has_more"].get<bool>(), !page.empty());
        ++pages;
    } while (!page.empty());
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"category c1", "event e1", "event e2", "event e3",
                                              "event e4"}));

    push(user, changes({change("e5", dayPayload("after", 2))}), "b2");
    const ApiAnswer next = api.get("/api/v1/sync/delta?since=" + cursor, user.access);
    // Exactly one change: nothing that the snapshot already listed comes again.
    ASSERT_EQ(next.body["changes"].size(), 1u);
    EXPECT_EQ(next.body["changes"][0]["entity"]["client_id"], "e5");
}

// Two accounts use the same client id and the same key without touching each other's data, since
// both count only within an account.
TEST_F(ContractTest, UsersNeverSeeOrChangeEachOthersDays) {
    const Session ann = guest("pub-a");
    const Session bob = guest("pub-b");
    push(ann, changes({change("shared-id", dayPayload("Ann's", 10))}), "a1");
    const std::string annCursor = snapshotCursor(ann);

    EXPECT_TRUE(api.get("/api/v1/sync/snapshot", bob.access).body["events"].empty());
    const ApiAnswer foreign = api.get("/api/v1/sync/delta?since=" + annCursor, bob.access);
    // A cursor from another account is answered with the same status as one that is no cursor at
    // all.
    EXPECT_EQ(foreign.status, 410);
    EXPECT_EQ(foreign.errorCode(), "cursor_expired");
    EXPECT_EQ(api.get("/api/v1/sync/delta?since=garbage", bob.access).status, 410);

    // The id exists, but only in the other account, so for this user it counts as not found.
    EXPECT_EQ(
        push(bob, changes({change("shared-id", Json{{"updated_at", stamp(20)}}, "delete")}), "b1")
            .body["results"][0]["status"],
        "rejected_not_found");
    push(bob, changes({change("shared-id", dayPayload("Bob's", 30))}), "b2");
    EXPECT_EQ(api.get("/api/v1/sync/snapshot", ann.access).body["events"][0]["title"], "Ann's");
    EXPECT_EQ(api.get("/api/v1/sync/snapshot", bob.access).body["events"][0]["title"], "Bob's");
    // The same key in two accounts are two different batches.
    EXPECT_EQ(
        push(bob, changes({change("x", dayPayload("x", 1))}), "a1").body["results"][0]["status"],
        "applied");
}

TEST_F(ContractTest, ConcurrentPushesOfOneUserEndConsistent) {
    const auto devices = devicesOfOneAccount("c@example.com", {&api, &api});
    const Session& first = devices[0];
    const Session& second = devices[1];

    // Device 0 uses the even stamps 0 to 28 and device 1 the odd ones 1 to 29, so no two pushes of
    // the two devices tie. Whatever order the pushes arrive in, stamp 29 must win for each of the
    // ten days.
    const auto pushes = [&](const Session& device, int offset) {
        // A client of its own for the thread, so that the requests of the two devices can overlap.
        ContractClient client(server.baseUrl());
        for (int round = 0; round < 15; ++round) {
            Json batch = Json{{"changes", Json::array()}};
            for (int day = 0; day < 10; ++day) {
                const int second = round * 2 + offset;
                batch["changes"].push_back(
                    change("day-" + std::to_string(day),
                           dayPayload("from " + std::to_string(offset), second)));
            }
            client.post("/api/v1/sync/push", batch, device.access,
                        "k" + std::to_string(offset) + "-" + std::to_string(round));
        }
    };
    std::thread a(pushes, first, 0);
    std::thread b(pushes, second, 1);
    a.join();
    b.join();

    const ApiAnswer snapshot = api.get("/api/v1/sync/snapshot", first.access);
    ASSERT_EQ(snapshot.body["events"].size(), 10u);
    for (const Json& day : snapshot.body["events"]) {
        // The newest stamp of either device wins: round 14 of the second one.
        EXPECT_EQ(day["updated_at"], stamp(29));
        EXPECT_EQ(day["title"], "from 1");
    }
    // The cursor of the snapshot must already cover all the pushes: with both threads joined,
    // nothing may be left after it.
    const ApiAnswer all = api.get(
        "/api/v1/sync/delta?since=" + snapshot.body["cursor"].get<std::string>(), first.access);
    EXPECT_TRUE(all.body["changes"].empty());
}

// Two server processes on one store, each pushed to by its own device of one
// account at once, while a third device pulls deltas from both in turn. The
// puller must end with exactly the snapshot: a change committed late, behind
// one with a larger number, must still reach it.
TEST_F(ContractTest, TwoServersOnOneStoreServeDevicesPushingAtOnce) {
    ReferenceServer secondServer{store.serverArguments({"--rate-limit", "0"})};
    ContractClient secondApi(secondServer.baseUrl());
    // pub-1 and pub-3 log in through the first server and pub-2 through the second, yet the three
    // sessions belong to one account in the shared store.
    const auto devices = devicesOfOneAccount("two@example.com", {&api, &secondApi, &api});
    const Session& first = devices[0];
    const Session& second = devices[1];
    const Session& puller = devices[2];
    const std::string start = snapshotCursor(puller);

    constexpr int rounds = 20;
    // Counts the threads still pushing. The pull loop runs until it reaches 0.
    std::atomic<int> pushing = 2;
    std::atomic<int> failures = 0;
    const auto pushes = [&](const std::string& baseUrl, const Session& device, int offset) {
        ContractClient client(baseUrl);
        for (int round = 0; round < rounds; ++round) {
            Json batch = Json{{"changes", Json::array()}};
            const int second = round * 2 + offset;
            const std::string from = "from " + std::to_string(offset);
            for (int day = 0; day < 5; ++day) {
                // Days both devices change, and days only this one adds.
                batch["changes"].push_back(
                    change("shared-" + std::to_string(day), dayPayload(from, second)));
                // The number continues over the rounds: round 3 gives own-0-15 to own-0-19. Each
                // device thus adds 100 days in its 20 rounds, none of them named twice.
                batch["changes"].push_back(
                    change("own-" + std::to_string(offset) + "-" + std::to_string(round * 5 + day),
                           dayPayload(from, second)));
            }
            const ApiAnswer answer =
                client.post("/api/v1/sync/push", batch, device.access,
                            "k" + std::to_string(offset) + "-" + std::to_string(round));
            // Only counted here; the test thread checks the number after the joins.
            failures += answer.status == 200 ? 0 : 1;
        }
        --pushing;
    };

    // What the puller holds: each day's newest stamp and title by the
    // client's own rule (ties go to the incoming version).
    std::map<std::string, std::pair<std::string, std::string>> pulled;
    std::string cursor = start;
    std::int64_t lastSeq = 0;
    // Pulls pages until none is left, keeping cursor and lastSeq for the next call. As the calls
    // take turns between the servers, a cursor given out by one must also be understood by the
    // other.
    const auto pullOnce = [&](ContractClient& client) {
        bool more = true;
        while (more) {
            const ApiAnswer page =
                client.get("/api/v1/sync/delta?limit=7&since=" + cursor, puller.access);
            ASSERT_EQ(page.status, 200) << page.body.dump();
            for (const Json& item : page.body["changes"]) {
                // A number at or below the last one would mean that a change came twice, or came
                // after the cursor had already passed it.
                ASSERT_GT(item["server_seq"].get<std::int64_t>(), lastSeq);
                lastSeq = item["server_seq"];
                const Json& day = item["entity"];
                auto& held = pulled[day["client_id"].get<std::string>()];
                // Comparing the stamps as text works because they share one fixed-width format. A
                // day not held yet starts with an empty stamp, which is smaller than any stamp
                // sent.
                if (day["updated_at"].get<std::string>() >= held.first) {
                    held = {day["updated_at"], day["title"]};
                }
            }
            more = page.body["has_more"];
            cursor = page.body["cursor"];
        }
    };

    std::thread a(pushes, server.baseUrl(), first, 0);
    std::thread b(pushes, secondServer.baseUrl(), second, 1);
    ContractClient pullFirst(server.baseUrl());
    ContractClient pullSecond(secondServer.baseUrl());
    // An ASSERT inside pullOnce leaves only the lambda, so the loop has to ask for a fatal failure
    // itself. The cap on turns ends it should the pushing threads get stuck.
    for (int turn = 0; pushing > 0 && turn < 10000 && !HasFatalFailure(); ++turn) {
        pullOnce(turn % 2 == 0 ? pullFirst : pullSecond);
    }
    // Joined before the assertions below that could leave the test, since destroying a thread that
    // is still joinable ends the program.
    a.join();
    b.join();
    // Fetches what was committed after the last turn of the loop. From here on no push is running,
    // so the puller must be up to date.
    pullOnce(pullSecond);
    EXPECT_EQ(failures, 0);

    const ApiAnswer snapshot = secondApi.get("/api/v1/sync/snapshot?limit=1000", second.access);
    ASSERT_EQ(snapshot.status, 200);
    std::map<std::string, std::pair<std::string, std::string>> expected;
    for (const Json& day : snapshot.body["events"]) {
        expected[day["client_id"].get<std::string>()] = {day["updated_at"], day["title"]};
    }
    // Five shared days plus 2 devices * 20 rounds * 5 days of their own: 205, which fits the
    // snapshot's limit of 1000.
    EXPECT_EQ(expected.size(), 5u + 2u * rounds * 5u);
    // The last round is 19, so the second device's last stamp is 19 * 2 + 1 = 39, the same as
    // rounds * 2 - 1. The first device ends at 38.
    for (int day = 0; day < 5; ++day) {
        // The newest stamp of either device wins: the second one's last round.
        EXPECT_EQ(expected["shared-" + std::to_string(day)],
                  std::make_pair(stamp(rounds * 2 - 1), std::string("from 1")));
    }
    EXPECT_EQ(pulled, expected);
}

// A refresh token already spent on a renewal, presented again: at log-out or
// from another device it ends every token renewed from it, and nothing of the
// account's other sessions; sent again from its own device soon after the
// renewal (a retry after a lost answer) it is only refused.
TEST_F(ContractTest, ASpentRefreshTokenEndsTheTokensRenewedFromIt) {
    struct Case {
        const char* comesBack;
        std::string path;
        std::string devicePublicId;
        bool endsRenewedTokens;
    };
    // An empty device id means that the field is left out of the request.
    const Case cases[] = {
        {"at log-out", "/api/v1/auth/logout", "", true},
        {"to renew, from another device", "/api/v1/auth/refresh", "pub-other", true},
        {"to renew again, from its device", "/api/v1/auth/refresh", "pub-1", false},
    };
    // The cases share one server and store, so the counter gives each its own account: spent1,
    // spent2 and spent3.
    int account = 0;
    for (const Case& c : cases) {
        ContractClient secondDevice(server.baseUrl());
        const std::string email = "spent" + std::to_string(++account) + "@example.com";
        const std::vector<Session> devices = devicesOfOneAccount(email, {&api, &secondDevice});
        const Session& first = devices[0];
        const ApiAnswer renewal =
            api.post("/api/v1/auth/refresh",
                     Json{{"refresh_token", first.refresh}, {"device_public_id", "pub-1"}});
        ASSERT_EQ(renewal.status, 200) << c.comesBack;
        const Session renewed{first.userId, renewal.body["tokens"]["access_token"],
                              renewal.body["tokens"]["refresh_token"]};

        Json spent{{"refresh_token", first.refresh}};
        if (!c.devicePublicId.empty()) {
            spent["device_public_id"] = c.devicePublicId;
        }
        const ApiAnswer answer = api.post(c.path, spent);
        // The status alone does not tell the cases apart: log-out answers 204 even for a spent
        // token, and both renewals are refused with 401. The difference shows in whether the
        // renewed tokens still work.
        EXPECT_EQ(answer.status, c.path == "/api/v1/auth/logout" ? 204 : 401) << c.comesBack;

        EXPECT_EQ(api.get("/api/v1/sync/snapshot", renewed.access).status,
                  c.endsRenewedTokens ? 401 : 200)
            << c.comesBack;
        // The second device of the account keeps its session in all three cases.
        EXPECT_EQ(api.get("/api/v1/sync/snapshot", devices[1].access).status, 200) << c.comesBack;
        EXPECT_EQ(api.post("/api/v1/auth/refresh",
                           Json{{"refresh_token", renewed.refresh}, {"device_public_id", "pub-1"}})
                      .status,
                  c.endsRenewedTokens ? 401 : 200)
            << c.comesBack;
        // The device can always sign in again.
        EXPECT_EQ(logIn(email, "long enough", "pub-1").status, 200) << c.comesBack;
    }
}

// What one request decides on is settled before a racing one through another
// server process reads it: a batch sent twice at once under one key is
// applied once, and a refresh token spent twice at once is spent once.
TEST_F(ContractTest, RequestsRacingThroughTwoServersTakeTurns) {
    ReferenceServer secondServer{store.serverArguments({"--rate-limit", "0"})};
    ContractClient secondApi(secondServer.baseUrl());
    const Session user = guest("pub-1");
    std::string access = user.access;
    std::string refresh = user.refresh;
    for (int round = 0; round < 10; ++round) {
        const Json batch =
            changes({change("d" + std::to_string(round), dayPayload("once", round))});
        const std::string key = "race-" + std::to_string(round);
        // The launch policy async runs this request in a thread of its own, so it overlaps with
        // the one sent below. The captured references stay valid, because get() is called before
        // the round's variables go away.
        auto viaFirst = std::async(std::launch::async, [&] {
            return ContractClient(server.baseUrl()).post("/api/v1/sync/push", batch, access, key);
        });
        const ApiAnswer viaSecond = secondApi.post("/api/v1/sync/push", batch, access, key);
        const ApiAnswer viaFirstAnswer = viaFirst.get();
        ASSERT_EQ(viaFirstAnswer.status, 200) << viaFirstAnswer.body.dump();
        ASSERT_EQ(viaSecond.status, 200) << viaSecond.body.dump();
        // Either request may win, so the two statuses are compared without regard to order.
        const std::multiset<std::string> statuses = {
            viaFirstAnswer.body["results"][0]["status"].get<std::string>(),
            viaSecond.body["results"][0]["status"].get<std::string>()};
        EXPECT_EQ(statuses, (std::multiset<std::string>{"applied", "applied_idempotent"}));

        // Both requests name the token's own device. The loser is then simply refused; from
        // another device it would end the tokens the winner just got, and the next round needs
        // those.
        const Json spend = Json{{"refresh_token", refresh}, {"device_public_id", "pub-1"}};
        auto spentFirst = std::async(std::launch::async, [&] {
            return ContractClient(server.baseUrl()).post("/api/v1/auth/refresh", spend);
        });
        const ApiAnswer spentSecond = secondApi.post("/api/v1/auth/refresh", spend);
        const ApiAnswer spentOnce = spentFirst.get();
        EXPECT_EQ(std::multiset<int>({spentOnce.status, spentSecond.status}),
                  (std::multiset<int>{200, 401}));
        const ApiAnswer& renewed = spentOnce.status == 200 ? spentOnce : spentSecond;
        ASSERT_EQ(renewed.status, 200);
        // The renewal ended the old pair, so the next round must go on with the tokens of
        // whichever request succeeded.
        access = renewed.body["tokens"]["access_token"];
        refresh = renewed.body["tokens"]["refresh_token"];
    }
}

// With the argument 2, four requests in a row are let through and the fifth is refused. The
// refusal gives the wait both in the body, as at least one second, and in a retry-after header.
TEST(ContractRateLimit, AnswersTooManyRequestsWithARetryDelay) {
    const ServerTestStore store;
    ReferenceServer server(store.serverArguments({"--rate-limit", "2"}));
    ContractClient api(server.baseUrl());
    ApiAnswer last;
    int admitted = 0;
    // Ten tries are more than the four expected, so a server that refuses nothing fails the count
    // below instead of looping on.
    for (int i = 0; i < 10; ++i) {
        last = api.get("/healthz");
        if (last.status != 200) {
            break;
        }
        ++admitted;
    }
    EXPECT_EQ(admitted, 4);
    EXPECT_EQ(last.status, 429);
    EXPECT_EQ(last.errorCode(), "rate_limited");
    EXPECT_GE(last.body["error"]["retry_after_seconds"].get<int>(), 1);
    EXPECT_TRUE(last.headers.count("retry-after"));
}

TEST(ContractShutdown, StopsCleanlyOnSigterm) {
    const ServerTestStore store;
    ReferenceServer server(store.serverArguments());
    // Makes sure that the server is up and has handled a request before it is told to stop.
    EXPECT_EQ(ContractClient(server.baseUrl()).get("/healthz").status, 200);
    EXPECT_EQ(server.stop(), 0);
}

} // namespace
} // namespace norva
