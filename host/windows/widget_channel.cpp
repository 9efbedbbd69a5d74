/*
 * Answers the app's calls on the widgets channel and sends one call the other way. Each incoming
 * message is decoded, matched by method name and answered at once through its reply; the theme
 * call also runs the callback given at construction. The messenger is held by reference, so it
 * must outlive this object.
 */
#include "widget_channel.h"

#include "engine/method_codec.h"
#include "engine/widgets_channel.h"

namespace norva::host {

using engine::MethodResult;
using engine::StandardMethodCodec;

namespace {

MethodResult answer(const engine::Bytes& message, const WidgetChannel::ThemeUpdate& updateTheme) {
    engine::MethodCall call;
    try {
        call = StandardMethodCodec::decodeMethodCall(message);
    } catch (const engine::CodecError&) {
        // Bytes that cannot be decoded get the same answer as an unknown method, so the codec's
        // exception does not leave the handler.
        return MethodResult::notImplemented();
    }
    if (call.method == channels::widgets::getPendingRoute ||
        call.method == channels::widgets::takePendingRoute) {
        return MethodResult::success();
    }
    if (call.method == channels::widgets::updateWindowTheme) {
        updateTheme();
        return MethodResult::success();
    }
    return MethodResult::notImplemented();
}

} // namespace

WidgetChannel::WidgetChannel(engine::BinaryMessenger& messenger, ThemeUpdate updateWindowTheme)
    : m_messenger(messenger) {
    m_messenger.setMessageHandler(
        channels::widgets::name, [updateWindowTheme = std::move(updateWindowTheme)](
                                     const engine::Bytes& message, engine::BinaryReply reply) {
            reply(StandardMethodCodec::encodeResult(answer(message, updateWindowTheme)));
        });
}

WidgetChannel::~WidgetChannel() {
    // The handler in place holds the owner's theme callback, which must not be called once the
    // owner is gone.
    m_messenger.setMessageHandler(channels::widgets::name, {});
}

void WidgetChannel::requestOpenRoute() {
    m_messenger.send(channels::widgets::name,
                     StandardMethodCodec::encodeMethodCall(
                         {channels::widgets::openRoute, engine::EncodableValue{}}),
                     [](const engine::Bytes&) {});
}

} // namespace norva::host
