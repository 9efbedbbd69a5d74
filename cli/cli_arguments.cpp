/*
 * Sorts a command's words into valued options, flags and plain arguments in one pass from left to
 * right, checking each name against the command's CommandOptions. The count of plain arguments is
 * checked last.
 */
#include "cli_arguments.h"

#include "cli_user_error.h"

#include <algorithm>

namespace norva::cli {

namespace {

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

bool ParsedArguments::has(const std::string& flag) const {
    return listed(flags, flag);
}

std::optional<std::string> ParsedArguments::value(const std::string& name) const {
    const auto found = values.find(name);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

ParsedArguments parseArguments(const std::vector<std::string>& arguments,
                               const CommandOptions& options) {
    ParsedArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Returns before the final count, so help works even without the required file name.
        if (argument == "--help" || argument == "-h") {
            parsed.help = true;
            return parsed;
        }
        // A lone "--" and words with a single dash, such as "-x", count as plain arguments.
        if (argument.rfind("--", 0) != 0 || argument == "--") {
            parsed.positional.push_back(argument);
            continue;
        }
        const std::string name = argument.substr(2);
        if (listed(options.flags, name)) {
            parsed.flags.push_back(name);
        } else if (listed(options.withValue, name)) {
            if (i + 1 == arguments.size()) {
                throw CliUserError(argument + " needs a value");
            }
            // The next word is taken whatever it looks like, so "--title --json" sets the title to
            // "--json". A repeated option keeps its last value.
            parsed.values[name] = arguments[++i];
        } else {
            throw CliUserError("unknown option " + argument);
        }
    }
    if (parsed.positional.size() != options.positional) {
        throw CliUserError(options.positional == 0
                               ? "unexpected argument " + parsed.positional.front()
                               : "expected " + std::to_string(options.positional) + " file name");
    }
    return parsed;
}

} // namespace norva::cli
