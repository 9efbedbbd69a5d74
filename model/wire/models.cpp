/*
 * Builds the JSON bodies of requests, maps push statuses to and from their wire names, and prints
 * records with their secrets masked. The body builders copy fields under fixed keys and check
 * nothing, so the values must be right before they get here. A session is printed through the
 * printer for its tokens, so the masking of tokens has one place to be kept up.
 */
#include "wire/models.h"

#include "days/errors.h"
#include "days/wire_names.h"

#include <ostream>

namespace norva {

namespace {

// The names stand in the order of the enum's values, 0 to 4. A new status needs its name at the
// matching place and a larger count.
constexpr WireNames<PushItemStatus, 5> pushStatusNames{
    {"applied", "applied_idempotent", "rejected_lww", "rejected_validation", "rejected_not_found"}};

const char* redacted = "<redacted>";

// `payload` is taken by value so that the caller chooses between copying and moving. The id, the
// enqueue time and the idempotency key are not part of the change.
Json pushJson(const PendingMutation& mutation, Json payload) {
    Json change = Json::object();
    change["entity_type"] = mutation.entityType;
    change["op"] = mutation.op;
    change["client_id"] = mutation.clientId;
    change["payload"] = std::move(payload);
    return change;
}

} // namespace

Json PendingMutation::toPushJson() const& {
    return pushJson(*this, payload);
}

Json PendingMutation::toPushJson() && {
    // Only the payload is moved out; the fields pushJson reads through the reference are still
    // intact.
    return pushJson(*this, std::move(payload));
}

PendingMutation PendingMutation::withKey(std::string key) const& {
    // The copy is a temporary, so this calls the overload below, and the key is set in one place
    // only.
    return PendingMutation(*this).withKey(std::move(key));
}

PendingMutation PendingMutation::withKey(std::string key) && {
    idempotencyKey = std::move(key);
    // *this is an lvalue even in this overload, so without std::move the whole mutation, payload
    // included, would be copied.
    return std::move(*this);
}

std::string_view wireName(PushItemStatus status) {
    return pushStatusNames.of(status);
}

PushItemStatus parsePushItemStatus(const std::string& text) {
    if (const auto status = pushStatusNames.find(text)) {
        return *status;
    }
    throw FormatError("Unknown push status: " + text, text);
}

Json GuestRequest::toJson() const {
    Json body = Json::object();
    body["device_public_id"] = devicePublicId;
    body["platform"] = platform;
    body["app_version"] = appVersion;
    return body;
}

// Works on a copy: user and device carry over, and the session it is called on keeps its old
// tokens.
AuthSession AuthSession::withTokens(AuthTokens replacement) const {
    AuthSession copy = *this;
    copy.tokens = std::move(replacement);
    return copy;
}

Json LoginRequest::toJson() const {
    Json body = Json::object();
    body["method"] = "password";
    body["email"] = email;
    body["password"] = password;
    body["device_public_id"] = devicePublicId;
    body["platform"] = platform;
    body["app_version"] = appVersion;
    return body;
}

Json LinkRequest::toJson() const {
    Json body = Json::object();
    body["method"] = "password";
    body["email"] = email;
    body["password"] = password;
    return body;
}

Json refreshRequestJson(const std::string& refreshToken, const std::string& devicePublicId) {
    Json body = Json::object();
    body["refresh_token"] = refreshToken;
    body["device_public_id"] = devicePublicId;
    return body;
}

Json logoutRequestJson(const std::string& refreshToken) {
    Json body = Json::object();
    body["refresh_token"] = refreshToken;
    return body;
}

std::ostream& operator<<(std::ostream& out, const AuthTokens& tokens) {
    return out << "AuthTokens(accessToken: " << redacted
               << ", accessExpiresIn: " << tokens.accessExpiresIn << ", refreshToken: " << redacted
               << ", refreshExpiresIn: " << tokens.refreshExpiresIn
               << ", tokenType: " << tokens.tokenType << ")";
}

std::ostream& operator<<(std::ostream& out, const AuthSession& session) {
    // The user appears by id and guest flag only; the email and display name are left out of this
    // text.
    return out << "AuthSession(user: " << session.user.id
               << ", guest: " << (session.user.isGuest ? "yes" : "no")
               << ", device: " << session.device.id << ", tokens: " << session.tokens << ")";
}

std::ostream& operator<<(std::ostream& out, const LoginRequest& request) {
    return out << "LoginRequest(email: " << request.email << ", password: " << redacted
               << ", devicePublicId: " << request.devicePublicId << ")";
}

std::ostream& operator<<(std::ostream& out, const LinkRequest& request) {
    return out << "LinkRequest(email: " << request.email << ", password: " << redacted << ")";
}

} // namespace norva
