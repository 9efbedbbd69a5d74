#include "widget_channel.h"

#include "engine/method_codec.h"

namespace norva::host {

using engine::MethodResult;
using engine::StandardMethodCodec;

namespace {

MethodResult answer(const engine::Bytes& message, const WidgetChannel::ThemeUpdate& updateTheme) {
    engine::MethodCall call;
    try {
        call = StandardMethodCodec::decodeMethodCall(message);
    } catch (const engine::CodecError&) {
        return MethodResult::notImplemented();
    }
    if (call.method == "getPendingRoute" || call.method == "takePendingRoute") {
        return MethodResult::success();
    }
    if (call.method == "updateWindowTheme") {
        updateTheme();
        return MethodResult::success();
    }
    return MethodResult::notImplemented();
}

} // namespace

WidgetChannel::WidgetChannel(engine::BinaryMessenger& messenger, ThemeUpdate updateWindowTheme)
    : m_messenger(messenger) {
    m_messenger.setMessageHandler(
        widgetChannelName, [updateWindowTheme = std::move(updateWindowTheme)](
                               const engine::Bytes& message, engine::BinaryReply reply) {
            reply(StandardMethodCodec::encodeResult(answer(message, updateWindowTheme)));
        });
}

WidgetChannel::~WidgetChannel() {
    m_messenger.setMessageHandler(widgetChannelName, {});
}

void WidgetChannel::requestOpenRoute() {
    m_messenger.send(widgetChannelName,
                     StandardMethodCodec::encodeMethodCall({"openRoute", engine::EncodableValue{}}),
                     [](const engine::Bytes&) {});
}

} // namespace norva::host
