/*
 * Turns the command line into a ServerOptions in one pass, then checks the options that depend on
 * each other. Whatever is not given keeps the default from the struct, and an option given twice
 * keeps its last value. Bad input ends the parse with std::invalid_argument. Help and version are
 * only flagged here; nothing is printed.
 */
#include "server_options.h"

#include <charconv>
#include <stdexcept>

namespace norva::server {

// The defaults quoted here are plain text, so a change to one in ServerOptions must be repeated by
// hand. Line breaks and indentation are part of the string.
const char* const serverUsage = R"(Usage: norva_sync_server [options]

The Norva sync server: accounts, and the days and categories of every device
that signs in, over JSON and HTTP(S).

Options:
  --listen HOST:PORT   where to listen (default 127.0.0.1:8787); port 0 picks a
                       free port. The first line printed names the address.
  --data DIR           the folder of the server's database (default
                       ./norva-sync-data, made when missing)
  --database URI       keep the data in PostgreSQL instead, e.g.
                       postgresql://norva@db.example/norva (a password is
                       best left to PGPASSWORD or ~/.pgpass); several server
                       processes may share one database
  --tls-cert FILE      serve HTTPS with this PEM certificate (chain)...
  --tls-key FILE       ...and this PEM private key
  --rate-limit N       requests a second allowed per client address and per
                       token, bursts of twice that (default 20; 0 turns it off)
  --password-hashes N  password hashes run at once, 64 MiB each (default 4);
                       a few more sign-ins wait, the rest are asked to retry
  --threads N          worker threads, which answer requests once they have
                       arrived whole (default 64)
  --max-connections N  open connections allowed in all (default 4096); more
                       are closed at once
  --max-connections-per-address N
                       open connections allowed from one client address
                       (default 256; 0 for no such cap, as behind a reverse
                       proxy, where every client has the proxy's address)
  --help               print this text
  --version            print the version
)";

namespace {

// Reads a whole decimal number within min and max, both included. `option` serves only to name the
// culprit in the message.
int integer(const std::string& text, const std::string& option, int min, int max) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "80x" would read as 80 without the
    // check that it reached the end. A number too big for an int comes back as an error, and a
    // leading space or plus sign is refused too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min ||
        value > max) {
        throw std::invalid_argument(option + " needs a whole number from " + std::to_string(min) +
                                    " to " + std::to_string(max));
    }
    return value;
}

} // namespace

ServerOptions parseServerOptions(const std::vector<std::string>& arguments) {
    ServerOptions options;
    // The folder has a default, so its value cannot tell whether --data was given; the check after
    // the loop needs to know.
    bool dataFolderGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // The two flags take no value, so they are handled before one is demanded. Parsing goes on
        // after them: a bad option behind --help still throws.
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--version") {
            options.version = true;
            continue;
        }
        // Every option past this point takes a value, so a last argument reaching here is either
        // unknown or lacks its value; the message covers both.
        if (i + 1 >= arguments.size()) {
            throw std::invalid_argument("Unknown option or missing value: " + option);
        }
        // Steps over the value so the loop does not read it as an option. It is taken as it
        // stands, even when it begins with dashes.
        const std::string& value = arguments[++i];
        if (option == "--listen") {
            // Splitting at the last colon keeps those inside an IPv6 host: "[::1]:8787" gives
            // "[::1]" and 8787. An empty host, as in ":8787", is refused here; an empty port, as
            // in "localhost:", is refused by integer.
            const auto colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0) {
                throw std::invalid_argument("--listen needs HOST:PORT");
            }
            options.host = value.substr(0, colon);
            options.port = integer(value.substr(colon + 1), "--listen", 0, 65535);
        } else if (option == "--data") {
            options.dataFolder = value;
            dataFolderGiven = true;
        } else if (option == "--database") {
            options.database = value;
        } else if (option == "--tls-cert") {
            options.tlsCertificate = value;
        } else if (option == "--tls-key") {
            options.tlsKey = value;
        } else if (option == "--rate-limit") {
            options.rateLimit = integer(value, "--rate-limit", 0, 1000000);
        } else if (option == "--threads") {
            options.threads = integer(value, "--threads", 1, 256);
        } else if (option == "--password-hashes") {
            options.passwordHashing.concurrent = integer(value, "--password-hashes", 1, 256);
        } else if (option == "--max-connections") {
            options.maxConnections = integer(value, "--max-connections", 1, 1000000);
        } else if (option == "--max-connections-per-address") {
            // Zero is allowed here, unlike for --max-connections, because it stands for no cap.
            options.maxConnectionsPerAddress =
                integer(value, "--max-connections-per-address", 0, 1000000);
        } else {
            throw std::invalid_argument("Unknown option: " + option);
        }
    }
    // Checked after the loop, so the order of the options does not matter.
    if (options.database && dataFolderGiven) {
        throw std::invalid_argument("--data and --database exclude each other");
    }
    // Passes when both or neither are given; one without the other is refused.
    if (options.tlsCertificate.has_value() != options.tlsKey.has_value()) {
        throw std::invalid_argument("--tls-cert and --tls-key go together");
    }
    return options;
}

} // namespace norva::server
