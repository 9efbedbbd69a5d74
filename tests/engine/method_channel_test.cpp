/*
 * Checks the byte form of method call values and results, then two channels of one name joined by
 * an in-process messenger. Values go through encoding and back, and a few are compared with exact
 * bytes or fed in broken. Calls go from the app side to a handler on the host side, which answers,
 * throws or declines. Each call is run to its end before the next, so the recorded order is fixed.
 */
#include "engine/method_channel.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace norva::engine {
namespace {

using norva::testing::runTask;

TEST(StandardMethodCodec, RoundTripsEveryKindOfValue) {
    // The values sit at borders of the format: 1 << 40 does not fit 32 bits, 300 characters need a
    // length above 255, the first text takes 15 bytes for its 11 characters, and one key is a
    // number.
    const EncodableValue value = EncodableMap{
        {"null", {}},
        {"yes", true},
        {"no", false},
        {"small", std::int32_t{-7}},
        {"large", std::int64_t{1} << 40},
        {"real", 2.5},
        {"text", "日子 and days"},
        {"bytes", std::vector<std::uint8_t>{0, 255, 7}},
        {"list", EncodableList{std::int32_t{1}, "two", EncodableList{}}},
        {std::int32_t{9}, std::string(300, 'x')},
    };
    EXPECT_EQ(StandardMethodCodec::decodeValue(StandardMethodCodec::encodeValue(value)), value);
    // Null is the single byte 0. Text is the byte 7, then its length, then its bytes, so "ab"
    // becomes 7, 2, 'a', 'b'.
    EXPECT_EQ(StandardMethodCodec::encodeValue({}), Bytes{0});
    EXPECT_EQ(StandardMethodCodec::encodeValue("ab"), (Bytes{7, 2, 'a', 'b'}));
    // The length promises 5 bytes and only one follows, so decoding has to throw and not read on
    // past the end.
    EXPECT_THROW(StandardMethodCodec::decodeValue(Bytes{7, 5, 'a'}), CodecError);
    EXPECT_THROW(StandardMethodCodec::decodeValue(Bytes{99}), CodecError);

    const MethodResult error = StandardMethodCodec::decodeResult(StandardMethodCodec::encodeResult(
        MethodResult::failure({"bad", "it broke", std::int32_t{3}})));
    EXPECT_EQ(error.kind, MethodResult::Kind::error);
    EXPECT_EQ(error.error.code, "bad");
    EXPECT_EQ(error.error.message, "it broke");
    // An empty reply means that nobody handled the call; a success holding null is a different
    // answer.
    EXPECT_EQ(StandardMethodCodec::decodeResult({}).kind, MethodResult::Kind::notImplemented);
}

TEST(MethodChannel, CallsTheOtherSideAndHearsItsAnswer) {
    InProcessMessenger messenger;
    MethodChannel app(messenger.appSide(), "app.norva/widgets");
    MethodChannel host(messenger.hostSide(), "app.norva/widgets");
    EXPECT_EQ(runTask(app.invoke("publish")).kind, MethodResult::Kind::notImplemented);

    std::vector<std::string> calls;
    host.setMethodCallHandler([&](MethodCall call) -> QCoro::Task<MethodResult> {
        calls.push_back(call.method);
        if (call.method == "echo") {
            co_return MethodResult::success(call.arguments);
        }
        if (call.method == "fail") {
            // The exception ends the coroutine, and the caller gets an error result carrying its
            // text instead of an exception.
            throw std::runtime_error("host trouble");
        }
        co_return MethodResult::notImplemented();
    });
    const MethodResult echoed = runTask(app.invoke("echo", EncodableMap{{"k", "v"}}));
    EXPECT_EQ(echoed.kind, MethodResult::Kind::success);
    EXPECT_EQ(echoed.value, (EncodableValue{EncodableMap{{"k", "v"}}}));
    EXPECT_EQ(runTask(app.invoke("other")).kind, MethodResult::Kind::notImplemented);
    const MethodResult failed = runTask(app.invoke("fail"));
    EXPECT_EQ(failed.kind, MethodResult::Kind::error);
    EXPECT_EQ(failed.error.message, "host trouble");
    // "publish" is absent, since it was sent before there was a handler.
    EXPECT_EQ(calls, (std::vector<std::string>{"echo", "other", "fail"}));

    // An empty handler takes the old one away, so "echo", answered a moment ago, is declined
    // again.
    host.setMethodCallHandler({});
    EXPECT_EQ(runTask(app.invoke("echo")).kind, MethodResult::Kind::notImplemented);
}

} // namespace
} // namespace norva::engine
