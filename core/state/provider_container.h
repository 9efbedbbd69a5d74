#pragma once

#include "days/subscription.h"
#include "state/override.h"
#include "state/provider.h"
#include "state/provider_nodes.h"
#include "state/ref.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace norva::state {

// Holds the values of the providers for one run of the app. A value is
// computed on first read and kept (also when no one watches it) until it is
// invalidated. Everything happens on the one event loop.
class ProviderContainer {
public:
    // Throws InvalidArgument when two overrides bind the same provider.
    explicit ProviderContainer(std::vector<Override> overrides = {});
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;
    ~ProviderContainer();

    // The current value, computed first if need be. A synchronous
    // provider's failure is thrown here; an asynchronous one's is its value.
    template <typename P>
    typename P::Value read(const P& provider) {
        return nodeFor(provider).current();
    }

    // Calls `listener` on every change of the value after this one (which is
    // computed first if need be). A listened value is computed again as soon
    // as it is invalidated, and so are the values it watches.
    template <typename P>
    [[nodiscard]] Subscription
    listen(const P& provider,
           std::function<void(const typename P::Value& previous, const typename P::Value& next)>
               listener) {
        return nodeFor(provider).listen(std::move(listener));
    }

    // Marks the value stale, with every value that watches it, and tells
    // their listeners once they are computed again.
    void invalidate(const ProviderBase& provider);

    template <typename T>
    void set(const StateProvider<T>& provider, std::type_identity_t<T> value) {
        nodeFor(provider).set(std::move(value));
    }

    // The data of the provider's latest computation, awaiting it if it is
    // still loading; its failure is thrown.
    template <typename T>
    QCoro::Task<T> future(const FutureProvider<T>& provider) {
        auto& node = nodeFor(provider);
        return detail::FutureNode<T>::settled(
            std::static_pointer_cast<detail::FutureNode<T>>(node.shared_from_this()));
    }

private:
    friend class Ref;

    template <typename T>
    detail::ComputedNode<T>& nodeFor(const Provider<T>& provider) {
        return nodeOf<detail::ComputedNode<T>>(provider, [&] {
            const Override* binding = overrideOf(provider);
            return std::make_shared<detail::ComputedNode<T>>(
                provider, binding ? binding->template compute<T>() : provider.compute(), *this);
        });
    }

    template <typename T>
    detail::FutureNode<T>& nodeFor(const FutureProvider<T>& provider) {
        return nodeOf<detail::FutureNode<T>>(
            provider, [&] { return std::make_shared<detail::FutureNode<T>>(provider, *this); });
    }

    template <typename T>
    detail::StateNode<T>& nodeFor(const StateProvider<T>& provider) {
        return nodeOf<detail::StateNode<T>>(
            provider, [&] { return std::make_shared<detail::StateNode<T>>(provider); });
    }

    template <typename N, typename Make>
    N& nodeOf(const ProviderBase& provider, const Make& make) {
        auto found = m_nodes.find(&provider);
        if (found == m_nodes.end()) {
            found = m_nodes.emplace(&provider, make()).first;
        }
        return static_cast<N&>(*found->second);
    }

    const Override* overrideOf(const ProviderBase& provider) const;

    std::unordered_map<const ProviderBase*, Override> m_overrides;
    // Declared last: the nodes refer to the overrides.
    std::unordered_map<const ProviderBase*, std::shared_ptr<detail::Node>> m_nodes;
};

template <typename P>
typename P::Value Ref::watch(const P& provider) {
    const auto self = watcher();
    auto& target = m_container->nodeFor(provider);
    if (self->generation() == m_generation) {
        target.addWatcher(*self);
    }
    return target.current();
}

template <typename P>
typename P::Value Ref::read(const P& provider) {
    watcher();
    return m_container->read(provider);
}

} // namespace norva::state
