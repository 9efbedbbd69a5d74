#pragma once

#include <stdexcept>
#include <string>

namespace norva::cli {

// A mistake the user can put right: a wrong option, a file that is not a
// backup. The program says it in one line and exits with 1.
class CliUserError : public std::runtime_error {
public:
    explicit CliUserError(const std::string& message)
        : std::runtime_error(message) {}
};

} // namespace norva::cli
