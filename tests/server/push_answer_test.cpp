// The push's answer, its idempotency record and the kept bodies are written
// as text, not by Json's dump(): that they read as dump() would write them,
// what any text sent in a change looks like when it comes back, a batch
// refused whole, and a batch naming an entity more than once.

#include "server/contract_client.h"
#include "spliced_json.h"
#include "support/pushed_day.h"
#include "support/reference_server.h"
#include "support/server_test_store.h"

#include <gtest/gtest.h>

#include <map>

namespace norva {
namespace {

using testing::ApiAnswer;
using testing::ContractClient;
using testing::ReferenceServer;
using testing::ServerTestStore;

// Quotes, escapes, control characters, text beyond ASCII, and bytes that are
// no UTF-8 at all.
const std::vector<std::string> awkwardTexts = {"",
                                               "plain",
                                               "quote\"d",
                                               "back\\slash",
                                               "/slash",
                                               "tab\tnew\nline\r",
                                               "\b\f\x01\x1f\x7f",
                                               "caf\xc3\xa9",
                                               "\xe6\x97\xa5\xe6\x9c\xac",
                                               "\xf0\x9f\x98\x80",
                                               "cut \xc3",
                                               "\xff\xfe"};

// Json's own dump() is the reference, also for failure: text that is no UTF-8 makes it throw
// type_error, and appendJsonString must throw the same type. Two of the texts take that path, the
// one cut off after \xc3 and the one made of \xff\xfe.
TEST(AppendJsonString, WritesWhatJsonDumpWrites) {
    for (const std::string& text : awkwardTexts) {
        std::string expected;
        try {
            expected = Json(text).dump();
        } catch (const Json::type_error&) {
            std::string written;
            EXPECT_THROW(server::appendJsonString(written, text), Json::type_error);
            continue;
        }
        // Starting from "[" proves the text is appended to what the string already holds: "plain"
        // must give ["plain" with the bracket still in front.
        std::string written = "[";
        server::appendJsonString(written, text);
        EXPECT_EQ(written, "[" + expected) << expected;
    }
}

TEST(AppendJson, WritesWhatJsonDumpWrites) {
    const Json values = Json::parse(R"([
        {}, [], null, true, false, 0, -12, 18446744073709551615, 1.0, -0.5, 1e100, 3.14159,
        {"b": 1, "a": [1, "two", {"c": null}], "\u00e9\"": {"": []}},
        [[[]], {"x": {"y": [false, -9223372036854775808]}}],
        "tab\t\u0001 caf\u00e9"
    ])");
    for (const Json& value : values) {
        std::string written;
        server::appendJson(written, value);
        EXPECT_EQ(written, value.dump());
    }
}

class PushAnswerTest : public ::testing::Test {
protected:
    // The snapshot needs the token, so the guest login comes first. The cursor is taken before a
    // test pushes anything, which makes it the starting point for everything that test stores.
    void SetUp() override {
        const Json device = {
            {"device_public_id", "pub-1"}, {"platform", "linux"}, {"app_version", "1"}};
        token = api.post("/api/v1/auth/guest", device).body["tokens"]["access_token"];
        cursor = api.get("/api/v1/sync/snapshot?limit=1", token).body["cursor"];
    }

    // Sending the same changes under the same key repeats a push; a new batch within a test takes
    // a key of its own.
    ApiAnswer push(const Json& changes, const std::string& key) {
        return api.post("/api/v1/sync/push", Json{{"changes", changes}}, token, key);
    }

    // The cursor from SetUp is never moved on, so each call lists everything since the test began,
    // not just what came after the previous call. One page is read; its limit of 1000 leaves ample
    // room for the largest batch here, 200 changes.
    Json deltaChanges() {
        return api.get("/api/v1/sync/delta?limit=1000&since=" + cursor, token).body["changes"];
    }

    // The order of these members matters: the server is started with arguments from the store, and
    // the client needs the server's address. Destruction runs the other way, so the server ends
    // before its store goes.
    ServerTestStore store;
    ReferenceServer server{store.serverArguments({"--rate-limit", "0"})};
    ContractClient api{server.baseUrl()};
    std::string token;
    std::string cursor;
};

TEST_F(PushAnswerTest, ClientIdsAndReasonsOfAnyTextComeBackAsSent) {
    Json changes = Json::array();
    std::vector<std::string> sent;
    // Only text a request can carry: valid UTF-8.
    for (const std::string& text : awkwardTexts) {
        // Drops three of the twelve texts and leaves nine. The \xc3 test looks at the last byte
        // only, so "caf\xc3\xa9", where the sequence is complete, stays in.
        if (text.empty() || text.find('\xff') != std::string::npos || text.ends_with("\xc3")) {
            continue;
        }
        sent.push_back("id " + text);
        changes.push_back(
            testing::pushedDay(sent.back(), "title " + text, "2024-03-01T00:00:01.000Z"));
    }
    // The refused change goes last, so that results[i] still belongs to sent[i]. Its type has an
    // accent and quotes because the reason repeats it, which takes such text through the answer's
    // reason field too.
    Json badType = testing::pushedDay("bad kind", "t", "2024-03-01T00:00:01.000Z");
    badType["entity_type"] = "caf\xc3\xa9 \"kind\"";
    changes.push_back(badType);

    const ApiAnswer first = push(changes, "k1");
    ASSERT_EQ(first.status, 200) << first.body.dump();
    const Json& results = first.body["results"];
    // Nine applied and one refused. The count is asserted, not just expected, because the loops
    // below index by it.
    ASSERT_EQ(results.size(), sent.size() + 1);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(results[i]["client_id"], sent[i]);
        EXPECT_EQ(results[i]["status"], "applied");
    }
    EXPECT_EQ(results.back()["status"], "rejected_validation");
    EXPECT_EQ(results.back()["reason"], "Unknown entity type: caf\xc3\xa9 \"kind\"");

    const Json kept = deltaChanges();
    // The refused change must leave no entry, so nine are expected, in the order they were pushed.
    ASSERT_EQ(kept.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(kept[i]["entity"]["client_id"], sent[i]);
        EXPECT_EQ(kept[i]["entity"]["id"], results[i]["id"]);
        EXPECT_TRUE(kept[i]["entity"].contains("category_client_id"));
    }

    // The record the key kept reads back: the same batch again is answered
    // from it, the refused change judged anew.
    const ApiAnswer again = push(changes, "k1");
    ASSERT_EQ(again.status, 200) << again.body.dump();
    for (std::size_t i = 0; i < sent.size(); ++i) {
        // Only the status may differ from the first answer. Whole objects are compared, so a field
        // lost, added or altered in the kept record fails here.
        Json expected = results[i];
        expected["status"] = "applied_idempotent";
        EXPECT_EQ(again.body["results"][i], expected);
    }
    EXPECT_EQ(again.body["results"].back(), results.back());
    EXPECT_EQ(again.body["cursor_hint"], first.body["cursor_hint"]);
}

TEST_F(PushAnswerTest, ABadChangeDeepInABatchRefusesItWholeAndStoresNothing) {
    Json changes = Json::array();
    for (int i = 0; i < 200; ++i) {
        changes.push_back(
            testing::pushedDay("d" + std::to_string(i), "Day", "2024-03-01T00:00:01.000Z"));
    }
    Json broken = changes;
    // A number where a string belongs, with 149 good changes before it and 50 after. Unlike an
    // unknown entity type, which is refused alone in a 200 answer, this fails the whole request.
    broken[149]["client_id"] = 5;

    const ApiAnswer refused = push(broken, "k1");
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.errorCode(), "validation_failed");
    EXPECT_NE(refused.errorMessage().find("changes[149].client_id"), std::string::npos)
        << refused.errorMessage();
    EXPECT_TRUE(deltaChanges().empty());

    // Nothing was settled under the key, so the mended batch goes through.
    const ApiAnswer mended = push(changes, "k1");
    ASSERT_EQ(mended.status, 200);
    EXPECT_EQ(mended.body["results"].size(), 200u);
    // "applied" and not "applied_idempotent": the refused push left no record under k1.
    EXPECT_EQ(mended.body["results"][149]["status"], "applied");
    EXPECT_EQ(deltaChanges().size(), 200u);
}

TEST_F(PushAnswerTest, AnEntityNamedAgainInABatchIsJudgedAgainstWhatItsEarlierChangeSaved) {
    const std::string t1 = "2024-03-01T00:00:01.000Z";
    const std::string t2 = "2024-03-01T00:00:02.000Z";
    const std::string t3 = "2024-03-01T00:00:03.000Z";
    // "kept" is stored before the batch, while "new" and "born" first appear inside it, so both
    // starting points are covered.
    ASSERT_EQ(push(Json::array({testing::pushedDay("kept", "Kept", t1)}), "k0").status, 200);
    const auto change = [](const std::string& type, const std::string& op,
                           const std::string& clientId, const std::string& at) {
        Json payload = type == "category"
                           ? Json{{"name", "C"}, {"color", nullptr}, {"sort_order", 0}}
                           : testing::dayPayload("T", at);
        // Set for both types and for deletes too, as this is the time by which a change wins or
        // loses.
        payload["updated_at"] = at;
        return Json{
            {"entity_type", type}, {"op", op}, {"client_id", clientId}, {"payload", payload}};
    };
    // Each change with the status it must get, in the batch's order.
    const std::vector<std::pair<Json, std::string>> batch = {
        {change("event", "upsert", "new", t2), "applied"},
        {change("event", "upsert", "new", t1), "rejected_lww"},
        {change("event", "delete", "new", t3), "applied"},
        {change("event", "delete", "born", t1), "rejected_not_found"},
        {change("event", "upsert", "born", t1), "applied"},
        {change("event", "delete", "born", t2), "applied"},
        {change("event", "upsert", "kept", t2), "applied"},
        {change("event", "upsert", "kept", t3), "applied"},
        {change("category", "upsert", "kept", t1), "applied"},
        {change("category", "delete", "kept", t2), "applied"},
    };
    // For "new", t2 is saved, so t1 loses and the delete at t3 wins. For "born", the delete finds
    // nothing, yet the upsert at the same t1 still applies. The category "kept" applies at t1
    // although the event "kept" already stands at t3.
    Json changes = Json::array();
    for (const auto& [sent, status] : batch) {
        changes.push_back(sent);
    }

    const ApiAnswer answer = push(changes, "k1");
    ASSERT_EQ(answer.status, 200) << answer.body.dump();
    const Json& results = answer.body["results"];
    ASSERT_EQ(results.size(), batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
        EXPECT_EQ(results[i]["status"], batch[i].second) << i << ": " << results[i].dump();
    }
    // A later change of an entity keeps the id its earlier one was given.
    EXPECT_EQ(results[1]["id"], results[0]["id"]);
    // The losing change sent t1; its result reports the time that stands, t2.
    EXPECT_EQ(results[1]["updated_at"], t2);
    EXPECT_EQ(results[2]["id"], results[0]["id"]);
    EXPECT_EQ(results[7]["id"], results[6]["id"]);
    // The type is part of an entity's identity: an event and a category sharing the client id
    // "kept" get different ids.
    EXPECT_NE(results[8]["id"], results[6]["id"]);

    // Later entries overwrite earlier ones, so the final state is checked whether the delta lists
    // an entity once or several times. A missing entity makes at() throw, which fails the test.
    std::map<std::pair<std::string, std::string>, Json> last;
    for (const Json& kept : deltaChanges()) {
        last[{kept["entity_type"], kept["entity"]["client_id"]}] = kept;
    }
    EXPECT_EQ(last.at({"event", "new"})["op"], "delete");
    EXPECT_EQ(last.at({"event", "new"})["entity"]["deleted_at"], t3);
    EXPECT_EQ(last.at({"event", "born"})["op"], "delete");
    EXPECT_EQ(last.at({"event", "kept"})["entity"]["updated_at"], t3);
    EXPECT_EQ(last.at({"category", "kept"})["op"], "delete");
}

} // namespace
} // namespace norva
