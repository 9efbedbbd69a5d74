/*
 * Registers guests, logs accounts in, links a guest to an e-mail, and renews, ends and checks
 * tokens. Methods that take a body read its fields before they open a store transaction, and an
 * exception thrown inside one undoes its changes. Clients hold the tokens while the store holds
 * their hashes, so a token is found by hashing it again. Grants renewed from one another share a
 * family, which lets a spent refresh token end its descendants. Password hashing is slow and runs
 * through m_hashing, outside the transactions.
 */
#include "auth_service.h"

#include "request_body.h"
#include "secrets.h"
#include "wire/account_rules.h"

#include <chrono>

namespace norva::server {

namespace {

// Whole seconds since the epoch, the unit of the expiry and renewal times in a grant.
std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// An Argon2id hash of no password anyone has, so that an unknown e-mail costs
// the same time as a wrong password.
const std::string& decoyHash() {
    // Made once, on the first call, from a random token that is not kept.
    static const std::string hash = hashPassword(newToken());
    return hash;
}

struct Credentials {
    std::string email;
    std::string password;
};

// Checks what a guest links with. A missing method counts as "password", and the e-mail is
// normalized before it is judged and stored, in the same way as login normalizes the one it looks
// up.
Credentials credentialsOf(const Json& body) {
    if (const auto method = optionalText(body, "method"); method && *method != "password") {
        throw ApiError::validation("\"method\" must be \"password\"");
    }
    const std::string email = normalizeAccountEmail(requiredText(body, "email", 320));
    if (!isAcceptableAccountEmail(email)) {
        throw ApiError::validation("The email address is not valid");
    }
    const auto password = optionalPassword(body);
    // A missing password and one that breaks the account rules get the same answer.
    if (!password || accountPasswordIssue(*password)) {
        throw ApiError::validation("The password must have at least 8 characters");
    }
    return {email, *password};
}

// The answer to a registration, login or link. An absent e-mail or display name is sent as null,
// so its key is still there, and the expiries are lifetimes in seconds, not clock times.
Json sessionJson(const UserRecord& user, const DeviceRecord& device, const std::string& access,
                 const std::string& refresh) {
    Json tokens = Json::object();
    tokens["access_token"] = access;
    tokens["access_expires_in"] = AuthService::accessLifetimeSeconds;
    tokens["refresh_token"] = refresh;
    tokens["refresh_expires_in"] = AuthService::refreshLifetimeSeconds;
    tokens["token_type"] = "Bearer";
    Json userJson = Json::object();
    userJson["id"] = user.id;
    userJson["email"] = user.email ? Json(*user.email) : Json();
    userJson["display_name"] = user.displayName ? Json(*user.displayName) : Json();
    userJson["is_guest"] = user.isGuest;
    Json deviceJson = Json::object();
    deviceJson["id"] = device.id;
    deviceJson["device_public_id"] = device.devicePublicId;
    deviceJson["platform"] = device.platform;
    Json session = Json::object();
    session["user"] = std::move(userJson);
    session["device"] = std::move(deviceJson);
    session["tokens"] = std::move(tokens);
    return session;
}

// A new token pair for the device, in the family of the grant it renews or
// in a family of its own; only the hashes are stored.
std::pair<std::string, std::string>
grantTokens(StoreTransaction& store, const DeviceRecord& device,
            std::optional<std::string> familyId = std::nullopt) {
    const std::string access = newToken();
    const std::string refresh = newToken();
    const std::int64_t now = nowSeconds();
    // This hash doubles as the family's id when none is given: the first grant names the family
    // after itself, and each renewal passes that name on.
    const std::string refreshHash = hashHex(refresh);
    store.saveGrant(GrantRecord{.accessHash = hashHex(access),
                                .refreshHash = refreshHash,
                                .userId = device.userId,
                                .deviceId = device.id,
                                .accessExpiresAt = now + AuthService::accessLifetimeSeconds,
                                .refreshExpiresAt = now + AuthService::refreshLifetimeSeconds,
                                .revoked = false,
                                .familyId = familyId.value_or(refreshHash),
                                .renewedAt = 0});
    return {access, refresh};
}

// Whether a spent refresh token comes back as a client would resend its
// renewal when the answer got lost on the way: soon after the renewal, and
// not from another device.
bool isResentRenewal(const GrantRecord& grant, const std::optional<std::string>& devicePublicId,
                     const DeviceRecord& device) {
    // A grant is created with renewedAt 0, which does not count as a renewal. When the request
    // names no device, the time alone decides.
    return grant.renewedAt > 0 &&
           nowSeconds() - grant.renewedAt <= AuthService::resentRenewalGraceSeconds &&
           (!devicePublicId || *devicePublicId == device.devicePublicId);
}

// Keeps one record for each pair of user and public id, so that a new login on a known device
// keeps its id and at most updates the platform. Two users on one device get a record each.
DeviceRecord deviceFor(StoreTransaction& store, const std::string& userId,
                       const std::string& devicePublicId, const std::string& platform) {
    if (auto existing = store.deviceOf(userId, devicePublicId)) {
        if (existing->platform != platform) {
            existing->platform = platform;
            store.saveDevice(*existing);
        }
        return *existing;
    }
    const DeviceRecord device{newId(), userId, devicePublicId, platform};
    store.saveDevice(device);
    return device;
}

} // namespace

Json AuthService::registerGuest(const Json& body, const std::optional<std::string>& key) {
    const std::string devicePublicId = requiredText(body, "device_public_id", 200);
    const std::string platform = requiredText(body, "platform", 100);
    // Must be present, though its value is not kept.
    requiredText(body, "app_version", 100);
    // Tells a repeated request from another one under the same key: "d1" on "linux" repeated is a
    // repeat, but "d1" on "windows" is a conflict.
    const std::string fingerprint = devicePublicId + "\n" + platform;
    Json session;
    m_store.atomically([&](StoreTransaction& store) {
        if (key) {
            if (const auto earlier = store.idempotency("guest", *key)) {
                if (earlier->fingerprint != fingerprint) {
                    throw ApiError(409, "idempotency_conflict",
                                   "This Idempotency-Key was used for another registration");
                }
                // A repeat gets the same guest and device but new tokens, since only hashes of the
                // first pair are stored and it cannot be sent again.
                const auto user = store.userById(earlier->outcome.at("user_id").get<std::string>());
                const auto device =
                    store.deviceById(earlier->outcome.at("device_id").get<std::string>());
                // A guest's key must not open the account it was linked to.
                if (user && !user->isGuest) {
                    throw ApiError(409, "already_linked",
                                   "The guest of this registration has been linked to an "
                                   "account; log in instead");
                }
                // If either record is gone, the code goes on to register a new guest and saves
                // that one under the key.
                if (user && device) {
                    const auto [access, refresh] = grantTokens(store, *device);
                    session = sessionJson(*user, *device, access, refresh);
                    return;
                }
            }
        }
        const UserRecord user{.id = newId(), .isGuest = true};
        store.saveUser(user);
        const DeviceRecord device = deviceFor(store, user.id, devicePublicId, platform);
        if (key) {
            // Saved in the guest's own transaction, so that a key is not left on record without
            // the user and device it names.
            store.saveIdempotency(
                "guest", *key, {fingerprint, Json{{"user_id", user.id}, {"device_id", device.id}}});
        }
        const auto [access, refresh] = grantTokens(store, device);
        session = sessionJson(user, device, access, refresh);
    });
    return session;
}

Json AuthService::login(const Json& body) {
    const auto email = normalizeAccountEmail(requiredText(body, "email", 320));
    // A body without a password is not refused here but goes on to the hash check like a wrong
    // one.
    const auto password = optionalPassword(body).value_or("");
    const std::string devicePublicId = requiredText(body, "device_public_id", 200);
    const std::string platform = requiredText(body, "platform", 100);
    std::optional<UserRecord> user;
    m_store.atomically([&](StoreTransaction& store) { user = store.userByEmail(email); });
    // The hash is checked outside the store's lock: it takes a while.
    const bool matches = m_hashing.run([&] {
        // An unknown e-mail or a user without a password hash is checked against the decoy, and
        // the comma operator drops that result for false. One hash check runs either way.
        return user && user->passwordHash ? passwordMatches(*user->passwordHash, password)
                                          : (passwordMatches(decoyHash(), password), false);
    });
    if (!matches) {
        throw ApiError(401, "unauthorized", "Wrong e-mail or password");
    }
    Json session;
    m_store.atomically([&](StoreTransaction& store) {
        // A match is possible only with a user found, so user can be dereferenced here.
        const DeviceRecord device = deviceFor(store, user->id, devicePublicId, platform);
        const auto [access, refresh] = grantTokens(store, device);
        session = sessionJson(*user, device, access, refresh);
    });
    return session;
}

Json AuthService::link(const Caller& caller, const Json& body) {
    const Credentials credentials = credentialsOf(body);
    // Hashed before the transaction so as not to hold the store meanwhile, even though the link
    // may still be refused below.
    const std::string hash = m_hashing.run([&] { return hashPassword(credentials.password); });
    Json session;
    m_store.atomically([&](StoreTransaction& store) {
        // Read inside the transaction, so that of two links sent at once the second sees the first
        // one's account and is refused.
        auto user = store.userById(caller.userId);
        const auto device = store.deviceById(caller.deviceId);
        if (!user || !device) {
            throw ApiError::unauthorized();
        }
        // The caller's own e-mail passes here, so that linking it again is answered with
        // "already_linked" and not "account_exists".
        if (const auto owner = store.userByEmail(credentials.email);
            owner && owner->id != user->id) {
            throw ApiError(409, "account_exists", "An account with this e-mail already exists");
        }
        // Linking again would set a new password with only an access token.
        if (!user->isGuest) {
            throw ApiError(409, "already_linked", "This account already has an e-mail");
        }
        user->email = credentials.email;
        user->passwordHash = hash;
        user->isGuest = false;
        store.saveUser(*user);
        // Tokens handed out to the guest must not reach the account.
        store.revokeDeviceGrants(device->id);
        // Has to follow the revocation, which would otherwise take the new pair with it.
        const auto [access, refresh] = grantTokens(store, *device);
        session = sessionJson(*user, *device, access, refresh);
    });
    return session;
}

Json AuthService::refresh(const Json& body) {
    const std::string refreshToken = requiredText(body, "refresh_token", 200);
    const auto devicePublicId = optionalText(body, "device_public_id", 200);
    Json tokens;
    std::optional<ApiError> refused;
    m_store.atomically([&](StoreTransaction& store) {
        const auto grant = store.grantByRefresh(hashHex(refreshToken));
        // Expiry is checked before reuse: a spent token past its lifetime is refused like an
        // unknown one and leaves its family alone.
        if (!grant || grant->refreshExpiresAt <= nowSeconds()) {
            throw ApiError(401, "unauthorized", "The refresh token is unknown, used or expired");
        }
        const auto device = store.deviceById(grant->deviceId);
        if (grant->revoked) {
            // A spent token in other hands than the renewal's ends every
            // token descended from it: a thief's as well as the owner's.
            // Refused, not thrown, so that the revocation is committed.
            if (!device || !isResentRenewal(*grant, devicePublicId, *device)) {
                store.revokeFamily(grant->familyId);
            }
            // A resent renewal is refused as well, but its family keeps its tokens.
            refused =
                ApiError(401, "unauthorized", "The refresh token is unknown, used or expired");
            return;
        }
        // A device id is optional, but one that differs is refused before the grant is spent, so
        // the token still works for its own device.
        if (!device || (devicePublicId && *devicePublicId != device->devicePublicId)) {
            throw ApiError(401, "unauthorized", "The refresh token belongs to another device");
        }
        // Spent in the same transaction as the new grant is saved: if that fails, the old token
        // remains usable.
        store.spendGrant(grant->refreshHash, nowSeconds());
        const auto [access, refresh] = grantTokens(store, *device, grant->familyId);
        tokens = Json{{"tokens",
                       {{"access_token", access},
                        {"access_expires_in", accessLifetimeSeconds},
                        {"refresh_token", refresh},
                        {"refresh_expires_in", refreshLifetimeSeconds},
                        {"token_type", "Bearer"}}}};
    });
    // Thrown only after the transaction has ended, with its changes kept.
    if (refused) {
        throw *refused;
    }
    return tokens;
}

void AuthService::logout(const Json& body) {
    const std::string refreshToken = requiredText(body, "refresh_token", 200);
    m_store.atomically([&](StoreTransaction& store) {
        // Signing out ends the device's session whole, tokens from before a
        // refresh or a link included. A spent token comes from a client that
        // missed a renewal (or from a thief): it ends the tokens renewed from
        // it, which that client can no longer use or sign out itself.
        const auto grant = store.grantByRefresh(hashHex(refreshToken));
        // An unknown token is no error, so that signing out can be repeated. Expiry is not checked
        // either, so an expired token still ends its session.
        if (!grant) {
            return;
        }
        if (grant->revoked) {
            store.revokeFamily(grant->familyId);
        } else {
            store.revokeDeviceGrants(grant->deviceId);
        }
    });
}

// Hashes what follows the scheme, which must match in case and spacing: "Bearer abc" gives the
// hash of "abc", while "bearer abc" and "Bearer " with nothing after it are refused.
std::string AuthService::bearerTokenHash(const std::string& authorizationHeader) {
    constexpr std::string_view scheme = "Bearer ";
    if (authorizationHeader.size() <= scheme.size() ||
        authorizationHeader.compare(0, scheme.size(), scheme) != 0) {
        throw ApiError::unauthorized();
    }
    return hashHex(std::string_view(authorizationHeader).substr(scheme.size()));
}

// Expects the hash from bearerTokenHash, not the token itself, and names the user and device that
// link later relies on.
Caller AuthService::authenticate(const std::string& accessTokenHash) {
    std::optional<GrantRecord> grant;
    m_store.atomically(
        [&](StoreTransaction& store) { grant = store.grantByAccess(accessTokenHash); });
    // The second of expiry is already too late: a grant that expires at 100 is accepted at 99 and
    // refused at 100.
    if (!grant || grant->revoked || grant->accessExpiresAt <= nowSeconds()) {
        throw ApiError::unauthorized();
    }
    return Caller{grant->userId, grant->deviceId};
}

} // namespace norva::server
