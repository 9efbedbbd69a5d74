#pragma once

#include "days/category.h"
#include "days/event.h"
#include "days/instant.h"
#include "days/json.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace norva {

// One queued local change, as the outbox holds it and a push sends it.
struct PendingMutation {
    std::int64_t id = 0;
    std::string entityType{};
    std::string op{};
    std::string clientId{};
    Json payload = Json::object();
    Instant enqueuedAt{};
    std::optional<std::string> idempotencyKey{};

    // {"entity_type", "op", "client_id", "payload"}; a mutation used up gives
    // its payload instead of a copy.
    Json toPushJson() const&;
    Json toPushJson() &&;
    PendingMutation withKey(std::string key) const&;
    PendingMutation withKey(std::string key) &&;
};

enum class PushItemStatus {
    applied = 0,
    appliedIdempotent = 1,
    rejectedLww = 2,
    rejectedValidation = 3,
    rejectedNotFound = 4
};

std::string_view wireName(PushItemStatus status);

// Exact wire names only; anything else is a FormatError
// "Unknown push status: <text>".
PushItemStatus parsePushItemStatus(const std::string& text);

struct PushResultItem {
    std::string clientId{};
    std::string entityType{};
    PushItemStatus status = PushItemStatus::applied;
    std::optional<std::string> serverId{};
    std::optional<Instant> updatedAt{};
};

struct PushResult {
    std::vector<PushResultItem> results{};
};

// One change of the server's delta: a category or a day, by its entity type.
struct RemoteChange {
    std::int64_t serverSeq = 0;
    std::string entityType{};
    std::string op{};
    std::optional<Category> category{};
    std::optional<Event> event{};
};

struct DeltaPage {
    std::string cursor{};
    Instant serverTime{};
    bool hasMore = false;
    std::vector<RemoteChange> changes{};
};

struct SnapshotPage {
    std::string cursor{};
    Instant serverTime{};
    bool hasMore = false;
    std::optional<std::string> nextPage{};
    std::vector<Category> categories{};
    std::vector<Event> events{};
};

struct GuestRequest {
    std::string devicePublicId{};
    std::string platform{};
    std::string appVersion{};

    Json toJson() const;
};

struct GuestRegister {
    GuestRequest request{};
    std::string idempotencyKey{};
};

struct AuthUser {
    std::string id{};
    std::optional<std::string> email{};
    std::optional<std::string> displayName{};
    bool isGuest = false;
};

struct AuthDevice {
    std::string id{};
    std::string devicePublicId{};
    std::string platform{};
};

// The tokens are secrets: no text form of this or any record holding it
// shows them.
struct AuthTokens {
    std::string accessToken{};
    std::int64_t accessExpiresIn = 0;
    std::string refreshToken{};
    std::int64_t refreshExpiresIn = 0;
    std::string tokenType = "Bearer";
};

struct AuthSession {
    AuthUser user{};
    AuthDevice device{};
    AuthTokens tokens{};

    AuthSession withTokens(AuthTokens replacement) const;

    // The answer to guest registration, log-in and link.
    static AuthSession fromJson(const Json& value);
};

// The log-in body; the password is a secret like the tokens.
struct LoginRequest {
    std::string email{};
    std::string password{};
    std::string devicePublicId{};
    std::string platform{};
    std::string appVersion{};

    Json toJson() const;
};

struct LinkRequest {
    std::string email{};
    std::string password{};

    Json toJson() const;
};

Json refreshRequestJson(const std::string& refreshToken, const std::string& devicePublicId);
Json logoutRequestJson(const std::string& refreshToken);

// Text forms for logs and test output, with every secret left out.
std::ostream& operator<<(std::ostream& out, const AuthTokens& tokens);
std::ostream& operator<<(std::ostream& out, const AuthSession& session);
std::ostream& operator<<(std::ostream& out, const LoginRequest& request);
std::ostream& operator<<(std::ostream& out, const LinkRequest& request);

} // namespace norva
