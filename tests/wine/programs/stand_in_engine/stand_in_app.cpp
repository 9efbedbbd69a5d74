/*
 * Plays the app's side of the widgets channel and records the traffic in both directions. Once
 * started, it answers each call from the host with success and notes the pending route at that
 * moment. It then makes the calls named in its arguments and records each answer when it arrives.
 */
#include "stand_in_app.h"

#include "call_record.h"
#include "engine/method_codec.h"
#include "engine/widgets_channel.h"
#include "shared_files_win32.h"

namespace norva::testing::stand_in {

using engine::MethodResult;
using engine::StandardMethodCodec;

namespace {

// Values other than null and text are recorded just as "value", without their type or content.
std::string describe(const engine::EncodableValue& value) {
    if (value.isNull()) {
        return "null";
    }
    if (const std::string* text = value.text()) {
        return "\"" + *text + "\"";
    }
    return "value";
}

std::string describe(const MethodResult& result) {
    switch (result.kind) {
    case MethodResult::Kind::success:
        return "success " + describe(result.value);
    case MethodResult::Kind::error:
        return "error " + result.error.code;
    case MethodResult::Kind::notImplemented:
        return "not-implemented";
    }
    return "unknown";
}

// The route the app would pull from the pending-route file now.
std::string pendingRoute() {
    const auto folder = mini::win32::dataFolder();
    const std::string route =
        folder ? mini::win32::readSharedFile(*folder + L"\\" + mini::win32::pendingRouteFileName)
               : std::string();
    return route.empty() ? "none" : route;
}

} // namespace

StandInApp::StandInApp(engine::BinaryMessenger& messenger)
    : m_messenger(messenger) {}

StandInApp::~StandInApp() {
    // The empty handler takes this one's place, so the messenger, which the app only refers to,
    // stops calling it.
    m_messenger.setMessageHandler(channels::widgets::name, {});
}

void StandInApp::start(const std::vector<std::string>& arguments) {
    m_messenger.setMessageHandler(
        channels::widgets::name, [](const engine::Bytes& message, engine::BinaryReply reply) {
            const engine::MethodCall call = StandardMethodCodec::decodeMethodCall(message);
            // The route is read while the call is handled, so the line shows whether it was stored
            // before the host called.
            record("host called " + call.method + " with " + describe(call.arguments) +
                   ", pending route " + pendingRoute());
            reply(StandardMethodCodec::encodeResult(MethodResult::success()));
        });
    record("app started");

    for (const std::string& argument : arguments) {
        // A prefix test: "call=ready" makes the app call "ready" with a null argument, and other
        // arguments are skipped.
        if (argument.rfind("call=", 0) != 0) {
            continue;
        }
        const std::string method = argument.substr(5);
        m_messenger.send(channels::widgets::name,
                         StandardMethodCodec::encodeMethodCall({method, engine::EncodableValue{}}),
                         [method](const engine::Bytes& answer) {
                             // The callback holds its own copy of `method`, since the answer may
                             // come after this turn of the loop.
                             record("app called " + method + ": " +
                                    describe(StandardMethodCodec::decodeResult(answer)));
                         });
    }
}

} // namespace norva::testing::stand_in
