#pragma once

#include "days/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace norva::testing {

// Runs `action` and returns the error of type Error it throws, failing the
// test when it throws nothing or something else.
template <typename Error>
std::optional<Error> errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "expected another error, got: " << other.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "expected an error, nothing was thrown";
    return std::nullopt;
}

inline std::optional<FormatError> formatErrorOf(const std::function<void()>& action) {
    return errorOf<FormatError>(action);
}

inline std::optional<InvalidArgument> invalidArgumentOf(const std::function<void()>& action) {
    return errorOf<InvalidArgument>(action);
}

} // namespace norva::testing
