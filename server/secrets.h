#pragma once

#include <string>

namespace norva::server {

// Tokens, ids and password hashes. Tokens are 256 random bits; only their
// hashes are ever stored.

// Throws when libsodium cannot start.
void initialiseSecrets();

// 32 random bytes, base64url without padding.
std::string newToken();

// A random version-4 UUID, the form of every server id.
std::string newId();

// A keyless BLAKE2b-256 hash of the token, in hex: what the store keeps.
std::string tokenHash(const std::string& token);

// Argon2id through crypto_pwhash_str, with libsodium's interactive limits.
std::string hashPassword(const std::string& password);
bool passwordMatches(const std::string& hash, const std::string& password);

} // namespace norva::server
