#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norva::cli {

// One command's options: those that take a value and those that stand alone,
// each written "--name"; and how many plain arguments it takes.
struct CommandOptions {
    std::vector<std::string> withValue{};
    std::vector<std::string> flags{};
    std::size_t positional = 0;
};

struct ParsedArguments {
    std::map<std::string, std::string> values{};
    std::vector<std::string> flags{};
    std::vector<std::string> positional{};
    bool help = false;

    bool has(const std::string& flag) const;
    std::optional<std::string> value(const std::string& name) const;
};

// Reads a command's arguments (those after its name); "--help" anywhere asks
// for its help. Throws CliUserError for an unknown option, a missing value
// or the wrong number of plain arguments.
ParsedArguments parseArguments(const std::vector<std::string>& arguments,
                               const CommandOptions& options);

} // namespace norva::cli
