/*
 * Checks how a request target is split into a decoded path and its query values, and how headers
 * are looked up by name.
 */
#include "http_message.h"

#include <gtest/gtest.h>

namespace norva::server {
namespace {

TEST(HttpRequest, DecodesThePathAndTheQueryAsFormsSendThem) {
    struct Case {
        const char* target;
        const char* path;
        const char* since;
    };
    // A plus becomes a space only in the query: the path "/a%20b+c" gives "/a b+c", while
    // "x%2By+z" gives "x+y z". A percent sign without two hexadecimal digits stays as it is.
    const Case cases[] = {
        {"/api/v1/sync/delta?since=abc&limit=5", "/api/v1/sync/delta", "abc"},
        {"/a%20b+c?since=x%2By+z", "/a b+c", "x+y z"},
        {"/p?since=first&since=second", "/p", "first"},
        {"/p?since", "/p", ""},
        {"/p?since=100%&x=%zz", "/p", "100%"},
        {"/p?&&since=1&", "/p", "1"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.target);
        HttpRequest request;
        ASSERT_TRUE(request.setTarget(test.target));
        EXPECT_EQ(request.path, test.path);
        EXPECT_TRUE(request.hasQuery("since"));
        EXPECT_EQ(request.queryValue("since"), test.since);
        // An absent name also gives an empty text, so only hasQuery tells it from "?since".
        EXPECT_EQ(request.queryValue("absent"), "");
    }
    HttpRequest request;
    EXPECT_FALSE(request.setTarget("http://example.org/healthz"));
    EXPECT_FALSE(request.setTarget(""));
}

TEST(HttpRequest, FindsTheFirstHeaderOfANameInAnyCase) {
    HttpRequest request;
    // A header that is present but empty must differ from an absent one, which gives nullopt.
    request.headers = {{"Content-Length", "12"}, {"content-length", "13"}, {"X-Key", ""}};
    EXPECT_EQ(request.header("CONTENT-LENGTH"), "12");
    EXPECT_EQ(request.header("x-key"), "");
    EXPECT_EQ(request.header("Content-Type"), std::nullopt);
    EXPECT_EQ(request.header("Content-Lengt"), std::nullopt);
}

} // namespace
} // namespace norva::server
