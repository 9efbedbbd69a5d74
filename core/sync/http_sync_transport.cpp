/*
 * Turns each call of the sync API into one HTTP request and its answer into a typed result. The
 * public methods fill in a Call (method, path, accepted statuses, headers, JSON body) and hand it,
 * with a decoder, to sendCall, which sends it, awaits the reply, decodes the text and maps
 * failures to SyncException. Most of them are no coroutines themselves: they return sendCall's
 * task, which owns its arguments by value and so outlives the method that made it. The network
 * manager and the closed flag are shared by all calls; close() sets the flag and aborts the
 * replies still held by the manager.
 */
#include "sync/http_sync_transport.h"

#include "days/errors.h"
#include "wire/errors.h"
#include "wire/snapshot_reader.h"
#include "wire/utf8.h"
#include "wire/wire.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string_view>

namespace norva {

namespace {

// Query values are form-encoded: a space becomes "+", everything but the
// unreserved characters is percent-encoded.
std::string formComponent(const std::string& value) {
    // A literal "+" or "%" has already become "%2B" or "%25" when the replacement runs, so it
    // touches real spaces alone: "a b+c" gives "a+b%2Bc", and a cursor containing "%20" gives
    // "%2520".
    return QUrl::toPercentEncoding(QByteArray::fromStdString(value))
        .replace("%20", "+")
        .toStdString();
}

// The body's text: the charset the content type names when the client knows
// it, UTF-8 for plain application/json, Latin-1 otherwise. Malformed bytes
// fail.
std::string bodyText(const QByteArray& bytes, const QByteArray& contentType) {
    // For `application/json; charset="utf-8"` the media type is application/json and the charset,
    // without its quotes, utf-8. Parameter names are compared in lower case, and the last charset
    // wins if there are several.
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mediaType = parts.isEmpty() ? QByteArray() : parts[0].trimmed().toLower();
    std::optional<QByteArray> charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        if (parameter.toLower().startsWith("charset=")) {
            QByteArray name = parameter.mid(8).trimmed();
            if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) {
                name = name.mid(1, name.size() - 2);
            }
            charset = name;
        }
    }
    // Latin-1 is the starting point and stays in force when the named charset is unknown to Qt,
    // even for application/json: the UTF-8 default applies only where no charset is named at all.
    QStringDecoder decoder(QStringConverter::Latin1);
    if (charset) {
        QStringDecoder named(charset->constData());
        if (named.isValid()) {
            decoder = std::move(named);
        }
    } else if (mediaType == "application/json") {
        decoder = QStringDecoder(QStringConverter::Utf8);
    }
    // Well-formed UTF-8 comes out of the decoder as it went in, but for a
    // byte order mark, which it drops: the bytes themselves are the text,
    // with no round trip through UTF-16 for a whole page of days.
    const std::string_view raw(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Text that begins with a byte order mark, or is malformed, must take the slower path below,
    // where the decoder drops the mark or reports the error.
    if (decoder.name() && std::string_view(decoder.name()) == "UTF-8" &&
        !raw.starts_with("\xEF\xBB\xBF") && isWellFormedUtf8(raw)) {
        return std::string(raw);
    }
    const QString text = decoder.decode(bytes);
    // The error state is known only after decoding, so the text is checked before it is handed
    // out.
    if (decoder.hasError()) {
        throw FormatError("The response body is not valid " +
                          std::string(decoder.name() ? decoder.name() : "text"));
    }
    return text.toStdString();
}

// "retry-after" counts only as a whole number of seconds.
std::optional<std::chrono::seconds> retryAfterOf(const QNetworkReply& reply) {
    const QByteArray value = reply.rawHeader("retry-after").trimmed();
    // At most 12 digits always fit the 64-bit conversion below, so it cannot overflow. "120" gives
    // 120 seconds; "-1", "1.5", an HTTP date or a missing header gives none.
    const bool whole =
        !value.isEmpty() && value.size() <= 12 &&
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!whole) {
        return std::nullopt;
    }
    return std::chrono::seconds(value.toLongLong());
}

// A task that fails with `error` when awaited, having sent nothing.
template <typename Result>
QCoro::Task<Result> failed(SyncException error) {
    // The co_return after the throw is not reached, but it makes this function a coroutine: the
    // error is kept in the task and surfaces at co_await, not at the call.
    throw error;
    co_return Result{};
}

// The coroutine may be resumed from within a signal of the reply, and deleting a QObject while it
// is emitting is not allowed. deleteLater leaves that to the event loop.
struct LaterDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace

HttpSyncTransport::HttpSyncTransport(QUrl baseAddress)
    : m_baseAddress(std::move(baseAddress)) {}

// The flag is set before the first abort, because an abort can finish a reply at once and resume
// code that would otherwise start another request. The manager is the parent of its replies, which
// is how they are found.
void HttpSyncTransport::close() {
    m_closed = true;
    for (QNetworkReply* reply : m_network.findChildren<QNetworkReply*>()) {
        reply->abort();
    }
}

// Both 200 and 201 count as success. The idempotency key comes from the caller and travels as a
// header, outside the JSON body.
QCoro::Task<AuthSession> HttpSyncTransport::registerGuest(GuestRegister registration) {
    return sendCall<AuthSession>(
        Call{.method = "POST",
             .pathAndQuery = "/api/v1/auth/guest",
             .success = {200, 201},
             .extraHeader = std::pair{QByteArray("Idempotency-Key"),
                                      QByteArray::fromStdString(registration.idempotencyKey)},
             .body = registration.request.toJson()},
        &AuthSession::fromJson);
}

QCoro::Task<AuthSession> HttpSyncTransport::login(LoginRequest request) {
    return sendCall<AuthSession>(Call{.method = "POST",
                                      .pathAndQuery = "/api/v1/auth/login",
                                      .success = {200},
                                      .body = request.toJson()},
                                 &AuthSession::fromJson);
}

QCoro::Task<AuthSession> HttpSyncTransport::linkAccount(std::string accessToken,
                                                        LinkRequest request) {
    return sendCall<AuthSession>(Call{.method = "POST",
                                      .pathAndQuery = "/api/v1/auth/link",
                                      .success = {200},
                                      .accessToken = std::move(accessToken),
                                      .body = request.toJson()},
                                 &AuthSession::fromJson);
}

QCoro::Task<AuthTokens> HttpSyncTransport::refresh(std::string devicePublicId,
                                                   std::string refreshToken) {
    return sendCall<AuthTokens>(Call{.method = "POST",
                                     .pathAndQuery = "/api/v1/auth/refresh",
                                     .success = {200},
                                     .body = refreshRequestJson(refreshToken, devicePublicId)},
                                &refreshAnswerFromJson);
}

// The answer's content is of no interest, so the decoder returns true for any JSON. Awaiting the
// task here turns its bool into void and still passes a failure on to the caller.
QCoro::Task<void> HttpSyncTransport::logout(std::string refreshToken) {
    auto answered = sendCall<bool>(Call{.method = "POST",
                                        .pathAndQuery = "/api/v1/auth/logout",
                                        .success = {200, 204},
                                        .body = logoutRequestJson(refreshToken)},
                                   [](const Json&) { return true; });
    co_await std::move(answered);
}

QCoro::Task<PushResult> HttpSyncTransport::push(std::string accessToken,
                                                std::vector<PendingMutation> mutations,
                                                std::string idempotencyKey) {
    // Refused here without a request, yet as a SyncException inside the task, so callers handle it
    // like an error answered by the server.
    if (idempotencyKey.empty()) {
        return failed<PushResult>(
            SyncException(400, "idempotency_key_required", "Idempotency-Key is required"));
    }
    return sendCall<PushResult>(
        Call{.method = "POST",
             .pathAndQuery = "/api/v1/sync/push",
             .success = {200},
             .accessToken = std::move(accessToken),
             .extraHeader = std::pair{QByteArray("Idempotency-Key"),
                                      QByteArray::fromStdString(idempotencyKey)},
             .body = pushRequestJson(std::move(mutations))},
        &pushResultFromJson);
}

// The cursor is encoded because characters such as "&" or "+" in it would otherwise change the
// query's meaning.
QCoro::Task<DeltaPage> HttpSyncTransport::delta(std::string accessToken, std::string cursor,
                                                int limit) {
    return sendCall<DeltaPage>(
        Call{.method = "GET",
             .pathAndQuery = "/api/v1/sync/delta?since=" + formComponent(cursor) +
                             "&limit=" + std::to_string(limit),
             .success = {200},
             .accessToken = std::move(accessToken)},
        &deltaFromJson);
}

QCoro::Task<SnapshotPage> HttpSyncTransport::snapshot(std::string accessToken,
                                                      std::optional<std::string> pageToken,
                                                      int limit) {
    std::string path = "/api/v1/sync/snapshot?limit=" + std::to_string(limit);
    // A missing or empty token asks for the first page, and the parameter is then left out
    // altogether.
    if (pageToken && !pageToken->empty()) {
        path += "&page=" + formComponent(*pageToken);
    }
    // Pages are the largest answers by far: a new device's first sync is
    // mostly their reading.
    return sendCall<SnapshotPage>(Call{.method = "GET",
                                       .pathAndQuery = std::move(path),
                                       .success = {200},
                                       .accessToken = std::move(accessToken)},
                                  &snapshotFromJson, &readSnapshotPage);
}

// The body runs at the call up to its first suspension, as QCoro tasks start eagerly, so a request
// is under way before anyone awaits it. pullSnapshot relies on this to fetch one page while
// writing another.
template <typename Result>
QCoro::Task<Result> HttpSyncTransport::sendCall(Call call,
                                                std::function<Result(const Json&)> decode,
                                                TextReader<Result> read) {
    // Declared outside the try block so that the last handler can report the HTTP status if one
    // had arrived.
    int status = 0;
    if (m_closed) {
        throw SyncException(0, "internal", "The app is shutting down");
    }
    try {
        // The path starts with "/", so resolving it keeps the base address's scheme, host and port
        // but replaces any path there. It is already percent-encoded and must not be encoded
        // again.
        QNetworkRequest request(m_baseAddress.resolved(
            QUrl::fromEncoded(QByteArray::fromStdString(call.pathAndQuery), QUrl::StrictMode)));
        request.setRawHeader("accept", "application/json");
        if (call.extraHeader) {
            request.setRawHeader(call.extraHeader->first, call.extraHeader->second);
        }
        if (call.accessToken) {
            request.setRawHeader("authorization",
                                 "Bearer " + QByteArray::fromStdString(*call.accessToken));
        }
        QByteArray body;
        if (call.body) {
            request.setRawHeader("content-type", "application/json");
            body = QByteArray::fromStdString(call.body->dump());
        }

        // Anything but GET is sent as a POST, with an empty body if the call has none.
        const std::unique_ptr<QNetworkReply, LaterDeleter> reply(
            call.method == "GET" ? m_network.get(request) : m_network.post(request, body));
        // The connections live as long as the reply, which is deleted later than this coroutine's
        // frame may end, so the flag is shared and not a local captured by reference.
        const auto tooLarge = std::make_shared<bool>(false);
        const auto limitSize = [reply = reply.get(), tooLarge] {
            // An answer without a Content-Length counts as 0 here, and the bytes received so far
            // decide. Nothing is read before the end, so bytesAvailable grows with the whole body.
            // Exactly 33,554,432 bytes still pass; one more aborts.
            const qint64 announced =
                reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (std::max(announced, reply->bytesAvailable()) > maxAnswerBytes && !*tooLarge) {
                *tooLarge = true;
                // The flag has to be set first: the abort may resume the coroutine at once, and it
                // looks at the flag to tell this abort from other failures.
                reply->abort();
            }
        };
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), limitSize);
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), limitSize);
        co_await reply.get();

        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Tested before the status, since an aborted answer may already carry a 200 with only part
        // of its body.
        if (*tooLarge) {
            throw SyncException(status, "internal",
                                "The answer is larger than " +
                                    std::to_string(maxAnswerBytes / (1024 * 1024)) + " MiB");
        }
        // No HTTP status means that no answer came: the connection failed, or close() aborted the
        // request.
        if (status == 0) {
            throw SyncException(0, "internal", reply->errorString().toStdString());
        }
        const QByteArray bytes = reply->readAll();
        // Handled ahead of the success list, so a 204 goes to the decoder as an empty object for
        // every call.
        if (status == 204) {
            co_return decode(Json::object());
        }
        const std::string text = bodyText(bytes, reply->rawHeader("content-type"));
        // The direct reader is tried first where there is one; if it gives none, the same text is
        // parsed as JSON and decoded the general way.
        if (std::find(call.success.begin(), call.success.end(), status) != call.success.end()) {
            if (read && !text.empty()) {
                if (std::optional<Result> result = read(text)) {
                    co_return std::move(*result);
                }
            }
            co_return decode(text.empty() ? Json::object()
                                          : parseJsonText(text, "The response body"));
        }
        throw errorFromResponse(text, retryAfterOf(*reply), status);
    } catch (const SyncException&) {
        // Rethrown unchanged, because the handler below would replace its error code with
        // "internal".
        throw;
    } catch (const std::exception& failure) {
        throw SyncException(status, "internal", failure.what());
    }
}

} // namespace norva
