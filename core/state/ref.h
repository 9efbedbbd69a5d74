#pragma once

#include "state/provider.h"

#include <cstdint>
#include <memory>

namespace norva::state {

class ProviderContainer;
namespace detail {
class Node;
}

// What a provider's computation is handed: reads other providers, and
// records which ones the value depends on. The template members are defined
// with the container (provider_container.h).
class Ref {
public:
    Ref(ProviderContainer& container, std::weak_ptr<detail::Node> watcher, std::uint64_t generation)
        : m_container(&container)
        , m_watcher(std::move(watcher))
        , m_generation(generation) {}

    // Reads the value and makes this computation's value depend on it: when
    // it changes or is invalidated, this one is invalidated too.
    template <typename P>
    typename P::Value watch(const P& provider);

    // Reads the value without depending on it.
    template <typename P>
    typename P::Value read(const P& provider);

    ProviderContainer& container();

private:
    // Throws a StateError once the container has ended (a coroutine may go
    // on after it).
    std::shared_ptr<detail::Node> watcher() const;

    ProviderContainer* m_container;
    std::weak_ptr<detail::Node> m_watcher;
    std::uint64_t m_generation;
};

} // namespace norva::state
