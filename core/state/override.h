#pragma once

#include "state/provider.h"

#include <any>
#include <type_traits>
#include <utility>

namespace norva::state {

// A binding given to a container at creation: the provider's value there,
// in place of its own computation.
class Override {
public:
    const ProviderBase& provider() const { return *m_provider; }

    // The computation that replaces `provider`'s own.
    template <typename T>
    const typename Provider<T>::Compute& compute() const {
        return std::any_cast<const typename Provider<T>::Compute&>(m_compute);
    }

private:
    template <typename T>
    friend Override overrideWith(const Provider<T>& provider, std::type_identity_t<T> value);

    template <typename T>
    Override(const Provider<T>& provider, T value)
        : m_provider(&provider)
        , m_compute(typename Provider<T>::Compute([value](Ref&) { return value; })) {}

    const ProviderBase* m_provider;
    std::any m_compute;
};

// Binds a provider to a fixed value, typically a service built at start-up.
template <typename T>
Override overrideWith(const Provider<T>& provider, std::type_identity_t<T> value) {
    return Override(provider, std::move(value));
}

} // namespace norva::state
