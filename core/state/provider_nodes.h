#pragma once

#include "days/errors.h"
#include "days/subscription.h"
#include "state/node.h"
#include "state/provider.h"
#include "state/ref.h"

#include <QCoroTask>
#include <QTimer>
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace norva::state::detail {

// The typed nodes: a provider's value in one container, with the listeners
// of that value, one kind per kind of provider.

// A node with its value and the listeners of that value.
template <typename V>
class ValueNode : public Node {
public:
    using Listener = std::function<void(const V& previous, const V& next)>;
    using Node::Node;

    // The value, computed first if it is stale.
    V current() {
        if (isStale()) {
            refresh();
        }
        return *m_value;
    }

    // The listener hears of every later change, not of the value it starts
    // with, which is computed first if need be.
    [[nodiscard]] Subscription listen(Listener listener) {
        current();
        return m_listeners.add(std::move(listener));
    }

protected:
    bool hasListeners() const override { return !m_listeners.empty(); }

    // Takes `next` as the fresh value and tells the listeners when it differs
    // from the one before.
    void store(V next) {
        std::optional<V> previous = std::exchange(m_value, std::move(next));
        markFresh();
        if (previous && differ(*previous, *m_value)) {
            // Copies: a listener may replace the value while others wait.
            const V latest = *m_value;
            m_listeners.notify(*previous, latest);
        }
    }

    const std::optional<V>& stored() const { return m_value; }

    static bool differ(const V& a, const V& b) {
        if constexpr (std::equality_comparable<V>) {
            return !(a == b);
        } else {
            return true;
        }
    }

private:
    std::optional<V> m_value;
    Listeners<const V&, const V&> m_listeners;
};

template <typename T>
class ComputedNode final : public ValueNode<T> {
public:
    ComputedNode(const ProviderBase& provider, const typename Provider<T>::Compute& compute,
                 ProviderContainer& container)
        : ValueNode<T>(provider)
        , m_compute(compute)
        , m_container(container) {}

private:
    void refresh() override {
        // A failure leaves the value stale and reaches the reader.
        T next = [this] {
            const auto computation = this->beginComputation();
            Ref ref(m_container, this->weak_from_this(), this->generation());
            return m_compute(ref);
        }();
        this->store(std::move(next));
    }

    const typename Provider<T>::Compute& m_compute;
    ProviderContainer& m_container;
};

template <typename T>
class StateNode final : public ValueNode<T> {
public:
    explicit StateNode(const StateProvider<T>& provider)
        : ValueNode<T>(provider)
        , m_provider(provider) {}

    void set(T value) {
        if (this->differ(this->current(), value)) {
            this->propagateChange([&] { this->store(std::move(value)); });
        }
    }

private:
    void refresh() override { this->store(m_provider.initial()); }

    const StateProvider<T>& m_provider;
};

template <typename T>
class FutureNode final : public ValueNode<AsyncValue<T>> {
public:
    FutureNode(const FutureProvider<T>& provider, ProviderContainer& container)
        : ValueNode<AsyncValue<T>>(provider)
        , m_provider(provider)
        , m_container(container) {}

    // Whoever still awaits a value hears that there will be none, once the
    // container's destruction is over.
    ~FutureNode() override {
        for (const std::coroutine_handle<> waiter : m_waiters) {
            QTimer::singleShot(0, [waiter] { waiter.resume(); });
        }
    }

    // The data of the latest computation, once there is one; its failure is
    // thrown.
    static QCoro::Task<T> settled(std::weak_ptr<FutureNode> node) {
        const std::string name = node.lock()->name();
        for (;;) {
            AsyncValue<T> now = currentOf(node, name);
            if (now.hasError()) {
                std::rethrow_exception(now.error);
            }
            if (now.hasData()) {
                co_return std::move(*now.value);
            }
            NextOutcome next{node};
            co_await next;
        }
    }

private:
    // Holds no strong reference while waiting, so the container can end.
    struct NextOutcome {
        std::weak_ptr<FutureNode> node;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) {
            node.lock()->m_waiters.push_back(waiter);
        }
        void await_resume() const noexcept {}
    };

    static AsyncValue<T> currentOf(const std::weak_ptr<FutureNode>& node, const std::string& name) {
        const auto alive = node.lock();
        if (!alive) {
            throw StateError("The provider container ended before " + name + " settled");
        }
        return alive->current();
    }

    void refresh() override {
        std::optional<T> previousData = this->stored() ? this->stored()->value : std::nullopt;
        AsyncValue<T> next = [&] {
            const auto computation = this->beginComputation();
            m_outcomeWhileStarting.reset();
            m_starting = true;
            // Not awaited: the outcome comes back through settle().
            const QCoro::Task<void> running = compute(
                std::static_pointer_cast<FutureNode>(this->shared_from_this()), this->generation(),
                Ref(m_container, this->weak_from_this(), this->generation()));
            m_starting = false;
            if (m_outcomeWhileStarting) {
                return std::move(*m_outcomeWhileStarting);
            }
            return AsyncValue<T>::loading(std::move(previousData));
        }();
        this->store(std::move(next));
        if (!this->stored()->isLoading()) {
            resumeWaiters();
        }
    }

    // Holds `ref` for the computation, which keeps a reference to it. Only
    // the latest computation's outcome is kept, and none once the container
    // (and with it this node) has ended.
    static QCoro::Task<void> compute(std::weak_ptr<FutureNode> node, std::uint64_t generation,
                                     Ref ref) {
        AsyncValue<T> outcome;
        try {
            QCoro::Task<T> computing = node.lock()->m_provider.compute()(ref);
            T data = co_await computing;
            outcome = AsyncValue<T>::withData(std::move(data));
        } catch (...) {
            outcome = AsyncValue<T>::withError(std::current_exception());
        }
        if (const auto alive = node.lock()) {
            alive->settle(generation, std::move(outcome));
        }
    }

    // Whoever awaits a value looks again after any computation ends: a
    // dropped outcome may leave the value stale, to be computed on reading.
    void settle(std::uint64_t generation, AsyncValue<T> outcome) {
        const bool latest = generation == this->generation();
        if (m_starting) {
            if (latest) {
                m_outcomeWhileStarting = std::move(outcome);
            }
            return;
        }
        if (latest) {
            this->propagateChange([&] { this->store(std::move(outcome)); });
        }
        resumeWaiters();
    }

    void resumeWaiters() {
        for (const std::coroutine_handle<> waiter : std::exchange(m_waiters, {})) {
            waiter.resume();
        }
    }

    const FutureProvider<T>& m_provider;
    ProviderContainer& m_container;
    bool m_starting = false;
    std::optional<AsyncValue<T>> m_outcomeWhileStarting;
    std::vector<std::coroutine_handle<>> m_waiters;
};

} // namespace norva::state::detail
