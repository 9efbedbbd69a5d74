#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace norva::state {

enum class AsyncKind { loading, data, error };

// The value of an asynchronous provider. While it is computed again it keeps
// the data it had, so a screen can go on showing a list while it refreshes.
template <typename T>
struct AsyncValue {
    AsyncKind kind = AsyncKind::loading;
    // The data; while loading, the data of the computation before, if any.
    std::optional<T> value;
    std::exception_ptr error;

    static AsyncValue loading(std::optional<T> previous = std::nullopt) {
        return {.kind = AsyncKind::loading, .value = std::move(previous), .error = nullptr};
    }
    static AsyncValue withData(T data) {
        return {.kind = AsyncKind::data, .value = std::move(data), .error = nullptr};
    }
    static AsyncValue withError(std::exception_ptr failure) {
        return {.kind = AsyncKind::error, .value = std::nullopt, .error = std::move(failure)};
    }

    bool isLoading() const { return kind == AsyncKind::loading; }
    bool hasData() const { return kind == AsyncKind::data; }
    bool hasError() const { return kind == AsyncKind::error; }

    // The failure's text; empty without one.
    std::string errorMessage() const {
        if (!error) {
            return {};
        }
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            return failure.what();
        } catch (...) {
            return "unknown error";
        }
    }
};

} // namespace norva::state
