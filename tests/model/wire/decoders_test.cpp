/*
 * Feeds hand-written JSON and raw response texts to the wire decoders and compares the values or
 * the exact error texts that come back. The timestamp and JSON helper tests fix wording that
 * reappears in the event tests with the member's name in front. Valid events are built from one
 * minimal object, which single cases extend or overwrite, and expected times are offsets from one
 * shared instant. The later tests cover answers with tokens, error bodies, the predicates of a
 * sync error and the JSON of a queued change. The cases don't depend on each other, but one
 * changes the process time zone and has to put it back.
 */
#include "support/error_matchers.h"
#include "wire/errors.h"
#include "wire/json_util.h"
#include "wire/wire.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

namespace norva {
namespace {

using namespace std::chrono_literals;
using testing::errorOf;
using testing::formatErrorOf;

// Midnight UTC, so an expected time reads as an offset: 08:00 at UTC is march1 + 8h.
const Instant march1 = CivilDate(2024, 3, 1).toUtc();

// The text of extra goes in just before the closing brace, so it must be empty or begin with a
// comma. With the default the result is the smallest event these tests decode without an error.
Json dayJson(const char* extra = "") {
    return Json::parse(
        std::string(R"({"id":"s1","client_id":"d1","type":"countdown",)"
                    R"("target_date":"2025-01-01","updated_at":"2024-03-01T00:00:00Z")") +
        extra + "}");
}

TEST(ParseTimestamp, ReadsIsoDatesAndTimesToTheMicrosecond) {
    struct Case {
        const char* text;
        Instant expected;
    };
    // The offset is subtracted to reach UTC: 08:00:00.5 at +08:00 is 00:00:00.5, and 07:30 at
    // -00:30 is 08:00. A seventh fraction digit is dropped, so .1234567 gives 123456us. A
    // lower-case z, a space for the T, the compact form, missing seconds and an offset without a
    // colon are read as well.
    for (const Case& c : {Case{"2024-03-01T00:00:00.000001Z", march1 + 1us},
                          Case{"2024-03-01T08:00:00.5+08:00", march1 + 500ms},
                          Case{"2024-03-01T07:30:00-00:30", march1 + 8h},
                          Case{"2024-03-01 00:00:01.1234567z", march1 + 1s + 123456us},
                          Case{"20240301T000000Z", march1}, Case{"2024-03-01T00:00Z", march1},
                          Case{"2024-03-01T01:00:00+0100", march1}}) {
        EXPECT_EQ(parseTimestamp(Json(c.text)), c.expected) << c.text;
    }
    // February 30 and hour 25 have the right shape but name no real time, so they must fail and
    // not roll over into the next day. Text after a complete timestamp also spoils it.
    for (const Json& bad :
         {Json(""), Json(), Json(12), Json("yesterday"), Json("2024-02-30T00:00:00Z"),
          Json("2024-03-01T25:00:00Z"), Json("2024-03-01T00:00:00Zjunk")}) {
        const auto error = formatErrorOf([&] { parseTimestamp(bad); });
        ASSERT_TRUE(error) << bad.dump();
        EXPECT_EQ(error->message(), "Expected timestamp, got " + jsonShown(bad));
    }
    EXPECT_EQ(parseOptionalTimestamp(Json()), std::nullopt);
}

TEST(ParseTimestamp, ReadsATimeWithoutZoneAsLocalTime) {
    const char* savedZone = std::getenv("TZ");
    // Copied before setenv runs, because the text getenv points to may change or vanish once the
    // variable is set again.
    const std::string saved = savedZone ? savedZone : "";
    // POSIX counts zone offsets westwards, so -8 here means eight hours ahead of UTC, as the name
    // +08 says. tzset makes the C library take up the new value.
    setenv("TZ", "<+08>-8", 1);
    tzset();
    const Instant local = parseTimestamp(Json("2024-03-01T08:00:00.5"));
    const Instant dateOnly = parseTimestamp(Json("2024-03-01"));
    // Both times are already parsed, so the zone can go back before the checks. A variable that
    // wasn't set is removed again, since an empty TZ isn't the same as none.
    savedZone ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    tzset();
    EXPECT_EQ(local, march1 + 500ms);
    EXPECT_EQ(isoTimestamp(local), "2024-03-01T00:00:00.500Z");
    // A date alone means local midnight. At +08 that is 16:00 UTC on the day before, eight hours
    // before march1.
    EXPECT_EQ(dateOnly, march1 - 8h);
}

TEST(JsonUtil, NamesTheKindItGotInsteadOfTheOneExpected) {
    // The dump keeps b before a, so members stay in the order they were read and aren't sorted by
    // name. Tests that compare dumped payloads rely on this.
    EXPECT_EQ(jsonMap(Json::parse(R"({"b":1,"a":2})")).dump(), R"({"b":1,"a":2})");
    EXPECT_EQ(jsonMapOrEmpty(Json()), Json::object());
    EXPECT_EQ(formatErrorOf([] { jsonMap(Json::array()); })->message(),
              "Expected JSON object, got list");
    // Only null counts as an empty map here; a number still fails, just as it does in jsonMap.
    EXPECT_EQ(formatErrorOf([] { jsonMapOrEmpty(Json(3)); })->message(),
              "Expected JSON object, got int");
    EXPECT_EQ(parseOptionalString(Json()), std::nullopt);
    EXPECT_EQ(parseOptionalString(Json("x")), "x");
    EXPECT_EQ(formatErrorOf([] { parseOptionalString(Json(true)); })->message(),
              "Expected string, got bool");
}

// Both forms give no category id, so the flag alone tells an answer that says nothing about the
// category from one that clears it.
TEST(EventFromJson, TellsAnAbsentCategoryFromANullOne) {
    const Event absent = eventFromJson(dayJson());
    EXPECT_FALSE(absent.categoryClientIdSpecified());
    EXPECT_EQ(absent.categoryClientId(), std::nullopt);
    const Event cleared = eventFromJson(dayJson(R"(,"category_client_id":null)"));
    EXPECT_TRUE(cleared.categoryClientIdSpecified());
    EXPECT_EQ(cleared.categoryClientId(), std::nullopt);

    // The defaults of members that may be null.
    EXPECT_EQ(absent.serverId(), "s1");
    EXPECT_EQ(absent.title(), "");
    // Missing flags don't share one default: include_end_date reads as true, while pinned reads as
    // false.
    EXPECT_TRUE(absent.includeEndDate());
    EXPECT_FALSE(absent.pinned());
    EXPECT_FALSE(absent.dirty());
    EXPECT_EQ(absent.theme(), Json::object());

    const Event repeating = eventFromJson(Json::parse(
        R"({"client_id":"d2","type":"anniversary","target_date":"2020-02-29","title":"T",)"
        R"("anniversary_freq":"yearly","theme":{"cover":"sea"},"note":"n",)"
        R"("updated_at":"2024-03-01T00:00:00.000001Z","deleted_at":"2024-03-02T00:00:00Z"})"));
    // The spelling "yearly" is taken as year, and a repeat without an interval gets 1.
    EXPECT_EQ(repeating.anniversaryFreq(), AnniversaryFreq::year);
    EXPECT_EQ(repeating.anniversaryInterval(), 1);
    EXPECT_EQ(repeating.updatedAt(), march1 + 1us);
    EXPECT_EQ(repeating.deletedAt(), march1 + 24h);
}

TEST(EventFromJson, RejectsMembersOfTheWrongKind) {
    struct Case {
        const char* extra;
        const char* message;
    };
    // Errors about a member's value carry its quoted name in front, but an unknown event type
    // doesn't. Type names are matched with their case, so "Countdown" fails. In the last case even
    // a false leap flag is refused, because it stands without a lunar date.
    for (const Case& c :
         {Case{R"(,"title":5)", "\"title\": Expected string, got int"},
          Case{R"(,"pinned":"yes")", "\"pinned\": Expected bool, got string"},
          Case{R"(,"theme":[])", "\"theme\": Expected JSON object, got list"},
          Case{R"(,"client_id":null)", "\"client_id\": Expected string, got null"},
          Case{R"(,"target_date":"2025-1-1")", "\"target_date\": Expected YYYY-MM-DD"},
          Case{R"(,"target_date":null)", "\"target_date\": Expected string, got null"},
          Case{R"(,"updated_at":null)", "\"updated_at\": Expected timestamp, got null"},
          Case{R"(,"type":"Countdown")", "Unknown event type: Countdown"},
          Case{R"(,"lunar_date":"1990-13-01")", "\"lunar_date\": Invalid lunar date: 1990-13-01"},
          Case{R"(,"lunar_date":15)", "\"lunar_date\": Expected string, got int"},
          Case{R"(,"lunar_leap_month":"yes")", "\"lunar_leap_month\": Expected bool, got string"},
          Case{R"(,"lunar_leap_month":false)",
               "\"lunar_date\": Expected a lunar date beside lunar_leap_month"}}) {
        Json day = dayJson();
        // Skipping the leading comma turns the case into an object of its own: ,"title":5 becomes
        // {"title":5}. The update then replaces a member the day already has, where pasting the
        // text in would give the same name twice.
        day.update(Json::parse(std::string("{") + (c.extra + 1) + "}"));
        const auto error = formatErrorOf([&] { eventFromJson(day); });
        ASSERT_TRUE(error) << c.extra;
        EXPECT_EQ(error->message(), c.message);
    }
}

TEST(SnapshotFromJson, FailsWholeOnOneDayThatBreaksTheRepeatRules) {
    // The first event is good and the second is a countdown with a repeat, so the error has to
    // come from the second. The call throws, and the caller gets no page with just the good event.
    const Json page = Json::parse(
        R"({"cursor":"c","server_time":"2024-03-01T00:00:00Z","events":[)"
        R"({"client_id":"ok","type":"countdown","target_date":"2025-01-01","updated_at":"2024-01-01"},)"
        R"({"client_id":"bad","type":"countdown","target_date":"2025-01-01","anniversary_freq":"day",)"
        R"("updated_at":"2024-01-01"}]})");
    // Breaking a repeat rule raises InvalidArgument, not the FormatError that a member of the
    // wrong kind gives. Code that catches decoding failures has to expect both.
    const auto error = errorOf<InvalidArgument>([&] { snapshotFromJson(page); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "anniversaryFreq is only valid for anniversary");

    // Without events, categories, has_more and next_page the page still decodes, as an empty last
    // page.
    const SnapshotPage minimal =
        snapshotFromJson(Json::parse(R"({"cursor":"c","server_time":"2024-03-01T00:00:00Z"})"));
    EXPECT_FALSE(minimal.hasMore);
    EXPECT_EQ(minimal.nextPage, std::nullopt);
    EXPECT_TRUE(minimal.events.empty());
    EXPECT_TRUE(minimal.categories.empty());
}

TEST(DeltaFromJson, ReadsChangesByEntityType) {
    const DeltaPage page = deltaFromJson(Json::parse(
        R"({"cursor":"c9","server_time":"2024-03-01T00:00:00Z","has_more":true,"changes":[)"
        R"({"entity_type":"category","op":"upsert","server_seq":7.9,)"
        R"("entity":{"client_id":"c1","sort_order":2.5,"updated_at":"2024-01-01T00:00:00Z"}},)"
        R"({"entity_type":"event","op":"delete","server_seq":8,"entity":)" +
        dayJson().dump() + R"(},{"entity_type":"tag","op":"upsert","server_seq":9}]})"));
    EXPECT_TRUE(page.hasMore);
    ASSERT_EQ(page.changes.size(), 3u);
    // Fractions are cut off, not rounded: server_seq 7.9 becomes 7, and sort_order 2.5 becomes 2.
    EXPECT_EQ(page.changes[0].serverSeq, 7);
    ASSERT_TRUE(page.changes[0].category);
    EXPECT_EQ(page.changes[0].category->sortOrder(), 2);
    EXPECT_EQ(page.changes[0].category->name(), "");
    EXPECT_FALSE(page.changes[0].event);
    ASSERT_TRUE(page.changes[1].event);
    EXPECT_EQ(page.changes[1].op, "delete");
    // A change of an unknown entity type stays in the list with neither member set, so a reader
    // must test both before using one.
    EXPECT_FALSE(page.changes[2].event || page.changes[2].category);

    EXPECT_FALSE(
        deltaFromJson(Json::parse(R"({"cursor":"c","server_time":"2024-03-01"})")).hasMore);
    EXPECT_THROW(deltaFromJson(Json::parse(R"({"server_time":"2024-03-01"})")), FormatError);
    // An event change must bring its entity, whereas the tag change above is accepted without one.
    EXPECT_THROW(
        deltaFromJson(Json::parse(
            R"({"cursor":"c","server_time":"2024-03-01","changes":[{"entity_type":"event","op":"upsert","server_seq":1}]})")),
        FormatError);
}

TEST(PushResultFromJson, ReadsItemsAndRejectsUnknownStatuses) {
    // An answer without results is an empty list, not an error.
    EXPECT_TRUE(pushResultFromJson(Json::object()).results.empty());
    const PushResult result = pushResultFromJson(Json::parse(
        R"({"cursor_hint":null,"results":[)"
        R"({"client_id":"d1","entity_type":"event","status":"applied","id":"s1","server_seq":3,)"
        R"("updated_at":"2024-03-01T00:00:00.250Z"},)"
        R"({"client_id":"d2","entity_type":"event","status":"rejected_validation","reason":"bad"}]})"));
    ASSERT_EQ(result.results.size(), 2u);
    EXPECT_EQ(result.results[0].status, PushItemStatus::applied);
    EXPECT_EQ(result.results[0].serverId, "s1");
    EXPECT_EQ(result.results[0].updatedAt, march1 + 250ms);
    EXPECT_EQ(result.results[1].status, PushItemStatus::rejectedValidation);
    EXPECT_EQ(result.results[1].serverId, std::nullopt);

    // Statuses must match letter for letter. "APPLIED" fails although "applied" is known, and the
    // message repeats the text as it was received.
    for (const char* status : {"APPLIED", "applied_Idempotent", "ok"}) {
        const auto error = formatErrorOf([&] {
            pushResultFromJson(Json::parse(
                std::string(R"({"results":[{"client_id":"d","entity_type":"event","status":")") +
                status + "\"}]}"));
        });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), std::string("Unknown push status: ") + status);
    }
    // A cursor_hint of null was accepted above; one that is present must still have the right
    // kind.
    EXPECT_THROW(pushResultFromJson(Json::parse(R"({"cursor_hint":5})")), FormatError);
}

TEST(AuthDecoders, ReadSessionsAndBothRefreshShapes) {
    const Json tokens =
        Json::parse(R"({"access_token":"a2","access_expires_in":3600.9,)"
                    R"("refresh_token":"r2","refresh_expires_in":60,"token_type":null})");
    const AuthTokens top = refreshAnswerFromJson(tokens);
    // The same tokens are wrapped in a "tokens" member, and both shapes must give equal results.
    // The lifetime 3600.9 is cut to 3600, and a null token_type becomes "Bearer".
    const AuthTokens nested = refreshAnswerFromJson(Json{{"tokens", tokens}});
    for (const AuthTokens& read : {top, nested}) {
        EXPECT_EQ(read.accessToken, "a2");
        EXPECT_EQ(read.accessExpiresIn, 3600);
        EXPECT_EQ(read.refreshToken, "r2");
        EXPECT_EQ(read.tokenType, "Bearer");
    }

    const AuthSession session = AuthSession::fromJson(Json::parse(
        R"({"user":{"id":"u","email":"a@b.c","display_name":null,"is_guest":null},)"
        R"("device":{"id":"dev","device_public_id":"pub","platform":"windows"},)"
        R"("tokens":{"access_token":"secret-a","access_expires_in":1,"refresh_token":"secret-r",)"
        R"("refresh_expires_in":2,"token_type":"Bearer"}})"));
    EXPECT_FALSE(session.user.isGuest);
    EXPECT_EQ(session.user.email, "a@b.c");
    // withTokens replaces the tokens and keeps the user, so a refresh doesn't lose who is signed
    // in.
    EXPECT_EQ(session.withTokens(top).tokens.accessToken, "a2");
    EXPECT_EQ(session.withTokens(top).user.id, "u");
    EXPECT_THROW(AuthSession::fromJson(Json::parse(R"({"user":{"id":"u"},"device":{}})")),
                 FormatError);

    std::ostringstream shown;
    // Each password and token in these three values contains the word "secret", so one search of
    // the printed text shows whether any of them got out.
    shown << session << LoginRequest{.email = "a@b.c", .password = "secret-p"}
          << LinkRequest{.email = "a@b.c", .password = "secret-p"};
    EXPECT_EQ(shown.str().find("secret"), std::string::npos) << shown.str();
}

TEST(ErrorFromResponse, ReadsErrorBodiesAndFallsBackToTheText) {
    // A body that isn't JSON becomes the message as a whole, under the code "internal".
    const auto plain = errorFromResponse("oops", std::nullopt, 500);
    EXPECT_EQ(plain.code(), "internal");
    EXPECT_EQ(plain.message(), "oops");

    const std::string partial = R"({"error":{"code":"validation_failed"}})";
    const auto noMessage = errorFromResponse(partial, std::nullopt, 400);
    EXPECT_EQ(noMessage.code(), "validation_failed");
    // The code is still taken from the body when its message is missing; the whole body then
    // serves as the message.
    EXPECT_EQ(noMessage.message(), partial);

    const std::string notAnError = R"({"error":"nope"})";
    // Here "error" is a string and not an object, so nothing is read from it and the full text is
    // the message.
    EXPECT_EQ(errorFromResponse(notAnError, std::nullopt, 418).message(), notAnError);

    const std::string limited =
        R"({"error":{"code":"rate_limited","message":"m","retry_after_seconds":7.8}})";
    // The delay in the body is cut to whole seconds, 7.8 to 7. A delay passed in as an argument
    // wins over it, so 30s stands in the next check.
    EXPECT_EQ(errorFromResponse(limited, std::nullopt, 429).retryAfter(), 7s);
    EXPECT_EQ(errorFromResponse(limited, 30s, 429).retryAfter(), 30s);

    // 1e300, kept among the answer fuzzer's seeds, overflowed the conversion.
    for (const char* delay : {"1e300", "1e12", "-3"}) {
        const std::string body =
            std::string(R"({"error":{"code":"rate_limited","retry_after_seconds":)") + delay + "}}";
        // A delay that is negative or too large is dropped, leaving no delay at all instead of a
        // clamped one.
        EXPECT_EQ(errorFromResponse(body, std::nullopt, 429).retryAfter(), std::nullopt) << delay;
    }
    // One second below the refused 1e12, this is still accepted, so the two cases pin the limit
    // from both sides.
    const std::string longest = R"({"error":{"retry_after_seconds":999999999999}})";
    EXPECT_EQ(errorFromResponse(longest, std::nullopt, 429).retryAfter(), 999999999999s);
}

TEST(SyncException, AnswersItsPredicates) {
    struct Case {
        int status;
        const char* code;
        bool skew, unauthorized, limited, expired;
    };
    // Either the status or the code is enough: 401 with "internal" is unauthorized, and so is 403
    // with "unauthorized". CLOCK_SKEW is accepted beside clock_skew, but the mixed Clock_Skew
    // isn't, so the match doesn't simply ignore case.
    for (const Case& c : {Case{400, "clock_skew", true, false, false, false},
                          Case{400, "CLOCK_SKEW", true, false, false, false},
                          Case{400, "timestamp_too_old", true, false, false, false},
                          Case{401, "internal", false, true, false, false},
                          Case{403, "unauthorized", false, true, false, false},
                          Case{429, "internal", false, false, true, false},
                          Case{400, "rate_limited", false, false, true, false},
                          Case{410, "internal", false, false, false, true},
                          Case{400, "cursor_expired", false, false, false, true},
                          Case{500, "Clock_Skew", false, false, false, false}}) {
        const SyncException error(c.status, c.code, "m");
        EXPECT_EQ(error.isClockSkew(), c.skew) << c.code;
        EXPECT_EQ(error.isUnauthorized(), c.unauthorized) << c.code;
        EXPECT_EQ(error.isRateLimited(), c.limited) << c.code;
        EXPECT_EQ(error.isCursorExpired(), c.expired) << c.code;
    }
    EXPECT_EQ(SyncException(0, "internal", "Connection refused").toString(),
              "SyncException(0 internal: Connection refused)");
}

TEST(PendingMutation, CarriesItsKeyBesideThePushJson) {
    const PendingMutation mutation{.id = 4,
                                   .entityType = "category",
                                   .op = "upsert",
                                   .clientId = "c1",
                                   .payload = Json::parse(R"({"name":"N"})"),
                                   .enqueuedAt = march1};
    // withKey returns a keyed copy and leaves the original without a key.
    const PendingMutation keyed = mutation.withKey("k-1");
    EXPECT_EQ(keyed.idempotencyKey, "k-1");
    EXPECT_EQ(mutation.idempotencyKey, std::nullopt);
    // The key, the local id and the enqueue time stay out of the push JSON. The text is compared
    // whole, so the order of the members counts too.
    EXPECT_EQ(
        keyed.toPushJson().dump(),
        R"({"entity_type":"category","op":"upsert","client_id":"c1","payload":{"name":"N"}})");
}

} // namespace
} // namespace norva
