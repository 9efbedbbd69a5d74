// A burst of wrong-password log-ins, each from an address of its own so that
// the limit per address stops none: the server hashes only a few passwords at
// once, so its memory stays bounded, and it answers every log-in, those it
// cannot take soon with 503 and a retry delay.

#include "api_error.h"
#include "password_hash_gate.h"
#include "server/contract_client.h"
#include "server/peak_memory.h"
#include "server/raw_connection.h"
#include "support/reference_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace norva {
namespace {

using testing::ApiAnswer;
using testing::ContractClient;
using testing::RawConnection;
using testing::ReferenceServer;

// Each hash holds 64 MiB; sixty-four at once would take 4 GiB. A sanitized
// server carries the sanitizer's own memory on top.
#ifdef NORVA_SANITIZED_BUILD
constexpr std::int64_t burstMemoryLimitKilobytes = 1024 * 1024;
#else
// 512 MiB is the size of eight hashes of 64 MiB, so the limit fails a server that runs more than a
// few at once.
constexpr std::int64_t burstMemoryLimitKilobytes = 512 * 1024;
#endif

// With "Connection: close" the server ends the connection after its answer, and the client need
// not work out where the answer stops.
std::string loginRequest(const Json& body) {
    const std::string text = body.dump();
    return "POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
           "application/json\r\nConnection: close\r\nContent-Length: " +
           std::to_string(text.size()) + "\r\n\r\n" + text;
}

struct RawAnswer {
    int status = 0;
    std::string head; // lower-cased
    Json body;
};

// An answer that is missing or cut off within its head gives status 0, which the burst test then
// counts as a log-in left unanswered.
RawAnswer parsed(const std::string& answer) {
    const std::size_t headEnd = answer.find("\r\n\r\n");
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos) {
        return {};
    }
    // The head ends before the blank line, and each header in it follows a "\r\n". That is why the
    // test can search for "\r\nretry-after: " without matching the middle of another line.
    std::string head = answer.substr(0, headEnd);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The last argument turns exceptions off, so a body that is not JSON gives a discarded value
    // instead of ending the test.
    return {std::stoi(answer.substr(9, 3)), head,
            Json::parse(answer.substr(headEnd + 4), nullptr, false)};
}

TEST(LoginBurst, SixtyFourWrongPasswordsAtOnceAreAllAnsweredInBoundedMemory) {
    ReferenceServer server;
    ContractClient api(server.baseUrl());
    const ApiAnswer guest =
        api.post("/api/v1/auth/guest",
                 Json{{"device_public_id", "pub-0"}, {"platform", "linux"}, {"app_version", "1"}});
    // Linking gives the address an account with a password, so the guesses below fail for their
    // password and not for an unknown account.
    ASSERT_EQ(api.post("/api/v1/auth/link",
                       Json{{"email", "ann@example.com"}, {"password", "correct horse"}},
                       guest.body["tokens"]["access_token"])
                  .status,
              200);

    // Every client is connected before any sends, so that the log-ins
    // arrive at once.
    constexpr int logins = 64;
    std::vector<std::unique_ptr<RawConnection>> clients;
    for (int i = 0; i < logins; ++i) {
        // 127.0.0.2 and on.
        clients.push_back(std::make_unique<RawConnection>(
            server.port(), INADDR_LOOPBACK + 1 + static_cast<std::uint32_t>(i)));
    }
    for (int i = 0; i < logins; ++i) {
        ASSERT_TRUE(clients[static_cast<std::size_t>(i)]->send(
            loginRequest(Json{{"email", "ann@example.com"},
                              {"password", "wrong guess " + std::to_string(i)},
                              {"device_public_id", "pub-" + std::to_string(i + 1)},
                              {"platform", "linux"},
                              {"app_version", "1"}})));
    }

    std::map<int, int> statuses;
    // The answers are read one after another, in the order of the clients and not of their
    // arrival; one that comes early waits in its socket.
    for (const auto& client : clients) {
        const RawAnswer answer = parsed(client->answer());
        ++statuses[answer.status];
        if (answer.status == 503) {
            EXPECT_EQ(answer.body["error"]["code"], "busy");
            EXPECT_GE(answer.body["error"]["retry_after_seconds"].get<int>(), 1);
            EXPECT_NE(answer.head.find("\r\nretry-after: "), std::string::npos) << answer.head;
        } else {
            EXPECT_EQ(answer.status, 401) << answer.head;
        }
    }
    // A status other than 401 or 503, or the 0 of a missing answer, leaves this sum below 64.
    EXPECT_EQ(statuses[401] + statuses[503], logins) << "every log-in is answered";
    // Without this, a server that turned every log-in away with 503 would pass.
    EXPECT_GT(statuses[401], 0);
    const std::int64_t peak = testing::peakKilobytes(server.pid());
    std::printf("peak RSS %lld MiB; %d answered 401, %d 503\n", static_cast<long long>(peak / 1024),
                statuses[401], statuses[503]);
    EXPECT_LE(peak, burstMemoryLimitKilobytes);
}

// Holds the one turn of a gate until released.
class HeldTurn {
public:
    // Returns only once the job is running inside the gate, so the turn is surely taken when the
    // test goes on.
    explicit HeldTurn(server::PasswordHashGate& gate)
        : m_hash(std::async(std::launch::async, [&gate, this] {
            return gate.run([this] {
                m_hashing.set_value();
                m_release.get_future().wait();
                return 1;
            });
        })) {
        m_hashing.get_future().wait();
    }

    // Must be called exactly once. A second set_value would throw, and without the first the
    // future from std::async would block in its destructor, waiting for a job that never ends.
    int release() {
        m_release.set_value();
        return m_hash.get();
    }

private:
    std::promise<void> m_hashing;
    std::promise<void> m_release;
    // Declared after both promises because its thread uses them as soon as it starts, and members
    // are initialized in this order.
    std::future<int> m_hash;
};

TEST(PasswordHashGate, ALogInWaitsForItsTurnWhileAnotherHashes) {
    server::PasswordHashGate gate(server::PasswordHashLimits{1, std::chrono::minutes(1)});
    HeldTurn held(gate);
    // The release may come before or after this thread reaches the gate; with a minute to wait, it
    // gets its turn either way.
    auto waiting = std::async(std::launch::async, [&] { return gate.run([] { return 2; }); });
    EXPECT_EQ(held.release(), 1);
    EXPECT_EQ(waiting.get(), 2);
}

TEST(PasswordHashGate, ALogInThatGetsNoTurnInTimeIsAskedToRetry) {
    // The one turn stays held until after the catch, so the second log-in must run out of its 20
    // ms, however slow the machine is.
    server::PasswordHashGate gate(server::PasswordHashLimits{1, std::chrono::milliseconds(20)});
    HeldTurn held(gate);
    try {
        gate.run([] { return 2; });
        ADD_FAILURE() << "a log-in took a turn that was not free";
    } catch (const server::ApiError& error) {
        EXPECT_EQ(error.status(), 503);
        EXPECT_EQ(error.code(), "busy");
        EXPECT_EQ(error.retryAfterSeconds(), server::PasswordHashGate::retryAfterSeconds);
    }
    EXPECT_EQ(held.release(), 1);
}

} // namespace
} // namespace norva
