/*
 * Runs the HTTP transport against a reference server, so that requests and decoders are checked
 * against the other side and not against scripted replies. The first test is one continuous
 * session: it registers, pushes, reads, deletes, refreshes and logs out, and each step uses tokens
 * or cursors that earlier steps returned, so the order cannot be changed. The second starts the
 * server with a certificate made on the spot and shows that the connection fails until that
 * certificate is trusted.
 */
#include "support/error_matchers.h"
#include "support/reference_server.h"
#include "support/run_task.h"
#include "support/temp_folder.h"
#include "sync/http_sync_transport.h"
#include "wire/errors.h"
#include "wire/wire.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <cstdlib>

namespace norva {
namespace {

using namespace std::chrono_literals;
using testing::errorOf;
using testing::ReferenceServer;
using testing::runTask;

// Everything but the key is fixed, so two calls with the same key describe the same registration.
GuestRegister registration(const std::string& key) {
    return GuestRegister{{.devicePublicId = "pub-1", .platform = "windows", .appVersion = "0.1.0"},
                         key};
}

PendingMutation upsertOf(const Event& day, std::int64_t id) {
    return PendingMutation{.id = id,
                           .entityType = "event",
                           .op = "upsert",
                           .clientId = day.clientId(),
                           .payload = eventPushPayload(day)};
}

// The client's transport and decoders against the real server: what one
// writes, the other reads.
TEST(TransportAgainstServer, RoundTripsDaysAndTokens) {
    ReferenceServer server({"--rate-limit", "0"});
    HttpSyncTransport transport{QUrl(QString::fromStdString(server.baseUrl()))};

    const AuthSession session = runTask(transport.registerGuest(registration("key-1")));
    EXPECT_TRUE(session.user.isGuest);
    EXPECT_EQ(session.device.devicePublicId, "pub-1");
    // Repeating a registration with its key gives the same user again, not a second guest.
    const AuthSession again = runTask(transport.registerGuest(registration("key-1")));
    EXPECT_EQ(again.user.id, session.user.id);

    // The odd microseconds would show any loss of precision on the way to the server and back.
    const Instant edited = CivilDate(2024, 6, 1).toUtc() + 123456us;
    // No anniversary interval is given here, yet the received day is expected to have 1. The
    // target is a leap day, which exists only in some years.
    const Event day(EventFields{.clientId = "d1",
                                .categoryClientId = "c1",
                                .title = "生日",
                                .type = EventType::anniversary,
                                .targetDate = CivilDate(2000, 2, 29),
                                .anniversaryFreq = AnniversaryFreq::year,
                                .theme = Json::parse(R"({"cover":"sea"})"),
                                .updatedAt = edited});
    const PushResult pushed =
        runTask(transport.push(session.tokens.accessToken, {upsertOf(day, 1)}, "batch-1"));
    ASSERT_EQ(pushed.results.size(), 1u);
    EXPECT_EQ(pushed.results[0].status, PushItemStatus::applied);
    EXPECT_EQ(pushed.results[0].updatedAt, edited);
    ASSERT_TRUE(pushed.results[0].serverId);
    // The same mutation in the same batch once more: the server recognises it and says so instead
    // of applying it twice. The snapshot below accordingly holds a single event.
    EXPECT_EQ(runTask(transport.push(session.tokens.accessToken, {upsertOf(day, 1)}, "batch-1"))
                  .results[0]
                  .status,
              PushItemStatus::appliedIdempotent);

    const SnapshotPage snapshot =
        runTask(transport.snapshot(session.tokens.accessToken, std::nullopt, 500));
    // Stops the test on a wrong count, since the next line reads the first element.
    ASSERT_EQ(snapshot.events.size(), 1u);
    const Event& received = snapshot.events[0];
    EXPECT_EQ(received.serverId(), pushed.results[0].serverId);
    EXPECT_EQ(received.title(), "生日");
    EXPECT_EQ(received.categoryClientId(), "c1");
    EXPECT_TRUE(received.categoryClientIdSpecified());
    EXPECT_EQ(received.anniversaryInterval(), 1);
    EXPECT_EQ(received.updatedAt(), edited);
    EXPECT_EQ(received.theme().dump(), R"({"cover":"sea"})");
    EXPECT_FALSE(snapshot.hasMore);

    // Only supplies the expected deletion time. What is sent is the delete payload below, stamped
    // one second after the edit.
    const Event deleted = day.edited({.updatedAt = edited + 1s, .deletedAt = edited + 1s});
    runTask(transport.push(session.tokens.accessToken,
                           {PendingMutation{.id = 2,
                                            .entityType = "event",
                                            .op = "delete",
                                            .clientId = "d1",
                                            .payload = deletePayload(edited + 1s)}},
                           "batch-2"));
    // Starts from the cursor of the snapshot taken before the delete, so the delete is the one
    // change to come back.
    const DeltaPage delta =
        runTask(transport.delta(session.tokens.accessToken, snapshot.cursor, 500));
    ASSERT_EQ(delta.changes.size(), 1u);
    EXPECT_EQ(delta.changes[0].op, "delete");
    ASSERT_TRUE(delta.changes[0].event);
    EXPECT_EQ(delta.changes[0].event->deletedAt(), deleted.deletedAt());

    const AuthTokens tokens = runTask(transport.refresh("pub-1", session.tokens.refreshToken));
    EXPECT_NE(tokens.refreshToken, session.tokens.refreshToken);
    // Each of these two calls has one thing wrong, so the error can be put down to it: first the
    // access token from before the refresh with a good cursor, then the new token with a cursor
    // the server never gave out.
    const auto refused = errorOf<SyncException>(
        [&] { runTask(transport.delta(session.tokens.accessToken, delta.cursor, 500)); });
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->isUnauthorized());
    const auto expired = errorOf<SyncException>(
        [&] { runTask(transport.delta(tokens.accessToken, "not-a-cursor", 500)); });
    ASSERT_TRUE(expired);
    EXPECT_TRUE(expired->isCursorExpired());

    // Ending the session takes the refresh token, and the same token must then be refused for a
    // refresh.
    runTask(transport.logout(tokens.refreshToken));
    EXPECT_TRUE(errorOf<SyncException>([&] {
                    runTask(transport.refresh("pub-1", tokens.refreshToken));
                })->isUnauthorized());
}

// A self-signed certificate for 127.0.0.1, made with the openssl tool.
struct TestCertificate {
    // Declared first because both paths below are built from it.
    testing::TempFolder folder;
    std::string certificate = (folder / "cert.pem").string();
    std::string key = (folder / "key.pem").string();

    TestCertificate() {
        // -nodes leaves the key without a passphrase, so nothing prompts for one. The address is
        // also given as a subjectAltName because a client that connects by IP checks it there.
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout " +
            key + " -out " + certificate + " >/dev/null 2>&1";
        // The tool's output is thrown away, so its exit status is the only sign of failure.
        // Throwing here ends the test before a server starts with files that do not exist.
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("openssl could not make a test certificate");
        }
    }
};

TEST(TransportAgainstServer, SpeaksHttpsAndChecksTheCertificate) {
    const TestCertificate certificate;
    ReferenceServer server({"--tls-cert", certificate.certificate, "--tls-key", certificate.key});
    // rfind from position 0 can match only at the very start, so 0 means the address begins with
    // https.
    ASSERT_EQ(server.baseUrl().rfind("https://", 0), 0u) << server.baseUrl();
    HttpSyncTransport transport{QUrl(QString::fromStdString(server.baseUrl()))};

    // Nobody vouches for this certificate: the normal checks refuse it.
    const auto untrusted =
        errorOf<SyncException>([&] { runTask(transport.registerGuest(registration("k"))); });
    ASSERT_TRUE(untrusted);
    // The handshake failed before any HTTP reply, so there is no status to report and it stays 0.
    EXPECT_EQ(untrusted->statusCode(), 0);
    EXPECT_EQ(untrusted->code(), "internal");

    // Trusted as an authority, the same checks pass.
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    // A changed copy; the untouched original is kept to be put back.
    QSslConfiguration trusting = original;
    trusting.addCaCertificates(QString::fromStdString(certificate.certificate));
    // This default holds for the whole process, so the transport that should trust the certificate
    // is built only after it is set.
    QSslConfiguration::setDefaultConfiguration(trusting);
    HttpSyncTransport trustingTransport{QUrl(QString::fromStdString(server.baseUrl()))};
    const AuthSession session = runTask(trustingTransport.registerGuest(registration("k")));
    // Restored as soon as the call is done, so that tests run later in this process do not trust
    // the certificate as well.
    QSslConfiguration::setDefaultConfiguration(original);
    EXPECT_TRUE(session.user.isGuest);
}

} // namespace
} // namespace norva
