#pragma once

#include "days/json.h"
#include "sync/transport.h"

#include <QNetworkAccessManager>
#include <QUrl>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace norva {

// The sync server over HTTP(S), through one QNetworkAccessManager. TLS goes
// through Qt's backend with its normal certificate checks.
class HttpSyncTransport final : public SyncTransport {
public:
    // The largest answer read: a page of 1,000 days is a fraction of it, and
    // an answer without end stops here instead of filling the memory.
    static constexpr qint64 maxAnswerBytes = 32 * 1024 * 1024;

    explicit HttpSyncTransport(QUrl baseAddress);

    const QUrl& baseAddress() const { return m_baseAddress; }

    // Ends the requests under way, which fail as unanswered ones do, and
    // makes every later one fail at once: the app is shutting down, and what
    // awaits an answer must end before the services it runs on.
    void close();

    QCoro::Task<AuthSession> registerGuest(GuestRegister registration) override;
    QCoro::Task<AuthSession> login(LoginRequest request) override;
    QCoro::Task<AuthSession> linkAccount(std::string accessToken, LinkRequest request) override;
    QCoro::Task<AuthTokens> refresh(std::string devicePublicId, std::string refreshToken) override;
    QCoro::Task<void> logout(std::string refreshToken) override;
    QCoro::Task<PushResult> push(std::string accessToken, std::vector<PendingMutation> mutations,
                                 std::string idempotencyKey) override;
    QCoro::Task<DeltaPage> delta(std::string accessToken, std::string cursor, int limit) override;
    QCoro::Task<SnapshotPage> snapshot(std::string accessToken,
                                       std::optional<std::string> pageToken, int limit) override;

private:
    struct Call {
        QByteArray method;
        std::string pathAndQuery;
        std::vector<int> success;
        std::optional<std::string> accessToken{};
        std::optional<std::pair<QByteArray, QByteArray>> extraHeader{};
        std::optional<Json> body{};
    };

    // Reads a successful answer's text straight into its result, or gives
    // none and leaves it to the decoder of its JSON.
    template <typename Result>
    using TextReader = std::function<std::optional<Result>(std::string_view)>;

    // Sends one request and gives the answer's JSON to `decode` (an empty
    // object for a 204 or an empty body), unless `read` made the result from
    // the text. Every failure, of the exchange or of the decoding, ends as a
    // SyncException.
    template <typename Result>
    QCoro::Task<Result> sendCall(Call call, std::function<Result(const Json&)> decode,
                                 TextReader<Result> read = {});

    QUrl m_baseAddress;
    QNetworkAccessManager m_network;
    bool m_closed = false;
};

} // namespace norva
