#pragma once

#include <string>
#include <string_view>

namespace norva::server {

// Tokens, ids and password hashes. Tokens are 256 random bits; only their
// hashes are ever stored.

// Throws when libsodium cannot start.
void initialiseSecrets();

// Bytes as base64url without padding (tokens, cursors).
std::string base64Url(std::string_view bytes);

// 32 random bytes, base64url without padding.
std::string newToken();

// A random version-4 UUID, the form of every server id.
std::string newId();

// A keyless BLAKE2b-256 hash in hex: what the store keeps of a token, and
// the fingerprint of a pushed change.
std::string hashHex(std::string_view text);

// Argon2id through crypto_pwhash_str, with libsodium's interactive limits.
std::string hashPassword(const std::string& password);
bool passwordMatches(const std::string& hash, const std::string& password);

} // namespace norva::server
