#pragma once

#include "password_hash_gate.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace norva::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8787;
    std::filesystem::path dataFolder = "norva-sync-data";
    // A postgresql:// URI (or libpq connection string): the data is kept
    // there instead of in the data folder.
    std::optional<std::string> database;
    std::optional<std::filesystem::path> tlsCertificate;
    std::optional<std::filesystem::path> tlsKey;
    // Requests a second per client address and per token; 0 turns it off.
    double rateLimit = 20;
    // The workers that answer requests once they have arrived whole: only
    // requests at the database hold one, never a connection that is idle
    // or slow to send. Idle threads cost little.
    int threads = 64;
    PasswordHashLimits passwordHashing{};
    // Open connections in all and from one client address; past either, a
    // new connection is closed at once. Zero leaves the latter without a cap.
    int maxConnections = 4096;
    int maxConnectionsPerAddress = 256;
    bool help = false;
    bool version = false;
};

// Throws std::invalid_argument with a message for the user on bad arguments.
ServerOptions parseServerOptions(const std::vector<std::string>& arguments);

extern const char* const serverUsage;

} // namespace norva::server
