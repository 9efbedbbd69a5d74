#pragma once

#include "state/async_value.h"

#include <QCoroTask>
#include <functional>
#include <string>
#include <utility>

namespace norva::state {

class Ref;

// What every provider has: a name for messages. A provider is declared once,
// as a global constant; its address is its identity in every container.
class ProviderBase {
public:
    explicit ProviderBase(std::string name)
        : m_name(std::move(name)) {}
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;

    const std::string& name() const { return m_name; }

protected:
    ~ProviderBase() = default;

private:
    std::string m_name;
};

// A provider whose value comes from a computation that returns `Result`.
template <typename V, typename Result>
class ComputingProvider : public ProviderBase {
public:
    using Value = V;
    using Compute = std::function<Result(Ref&)>;

    ComputingProvider(std::string name, Compute compute)
        : ProviderBase(std::move(name))
        , m_compute(std::move(compute)) {}

    const Compute& compute() const { return m_compute; }

private:
    Compute m_compute;
};

// A value computed synchronously; a failure of the computation is thrown to
// whoever reads it.
template <typename T>
class Provider final : public ComputingProvider<T, T> {
public:
    using ComputingProvider<T, T>::ComputingProvider;
};

// A value computed by a coroutine, seen as loading, data or error. The
// coroutine may outlive the container that started it: it must not hold on
// to anything the container owns.
template <typename T>
class FutureProvider final : public ComputingProvider<AsyncValue<T>, QCoro::Task<T>> {
public:
    using ComputingProvider<AsyncValue<T>, QCoro::Task<T>>::ComputingProvider;
};

// A value that starts as `initial` and is replaced by the container's `set`;
// invalidating it starts it over.
template <typename T>
class StateProvider final : public ProviderBase {
public:
    using Value = T;

    StateProvider(std::string name, T initial)
        : ProviderBase(std::move(name))
        , m_initial(std::move(initial)) {}

    const T& initial() const { return m_initial; }

private:
    T m_initial;
};

} // namespace norva::state
