/*
 * Turns the messenger's callbacks into coroutines in both directions. An outgoing call is encoded,
 * sent and awaited until its reply lands; an incoming one is decoded, run through the handler and
 * answered with an encoded result. An answer that cannot be decoded throws out of invoke to
 * whoever awaits it.
 */
#include "engine/method_channel.h"

#include <QCoroSignal>
#include <QObject>
#include <memory>

namespace norva::engine {

namespace {

// Where an answer lands; a signal tells a waiting call that it has.
class PendingReply final : public QObject {
    Q_OBJECT
public:
    bool done = false;
    Bytes bytes;

    // The bytes are stored before the signal, because the waiting call decodes them once it
    // resumes.
    void land(const Bytes& answer) {
        bytes = answer;
        done = true;
        emit landed();
    }

signals:
    void landed();
};

QCoro::Task<void> answer(MethodChannel::Handler handler, MethodCall call, BinaryReply reply) {
    MethodResult result;
    try {
        result = co_await handler(std::move(call));
    } catch (const std::exception& error) {
        result = MethodResult::failure(MethodError{"error", error.what(), {}});
    }
    reply(StandardMethodCodec::encodeResult(result));
}

} // namespace

QCoro::Task<MethodResult> MethodChannel::invoke(std::string method, EncodableValue arguments) {
    // Shared with the reply callback, so that the object outlives whichever of the two finishes
    // first.
    auto pending = std::make_shared<PendingReply>();
    m_messenger.send(
        m_name, StandardMethodCodec::encodeMethodCall({std::move(method), std::move(arguments)}),
        [pending](const Bytes& answer) { pending->land(answer); });
    // The reply may already have landed during send; waiting for the signal then would never end.
    if (!pending->done) {
        co_await qCoro(pending.get(), &PendingReply::landed);
    }
    co_return StandardMethodCodec::decodeResult(pending->bytes);
}

void MethodChannel::setMethodCallHandler(Handler handler) {
    if (!handler) {
        m_messenger.setMessageHandler(m_name, {});
        return;
    }
    m_messenger.setMessageHandler(m_name, [handler](const Bytes& message, BinaryReply reply) {
        MethodCall call;
        try {
            call = StandardMethodCodec::decodeMethodCall(message);
        } catch (const CodecError& error) {
            reply(StandardMethodCodec::encodeResult(
                MethodResult::failure(MethodError{"malformed", error.what(), {}})));
            return;
        }
        // The coroutine may outlive this callback, so it takes the handler, call and reply by
        // value.
        answer(handler, std::move(call), std::move(reply));
    });
}

} // namespace norva::engine

#include "method_channel.moc"
