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
    // Each worker serves one connection at a time, for at most the request
    // deadline while a request arrives; idle threads cost little.
    int threads = 64;
    PasswordHashLimits passwordHashing{};
    bool help = false;
};

// Throws std::invalid_argument with a message for the user on bad arguments.
ServerOptions parseServerOptions(const std::vector<std::string>& arguments);

extern const char* const serverUsage;

} // namespace norva::server
