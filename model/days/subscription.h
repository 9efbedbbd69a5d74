#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace norva {

// A registration that lasts as long as its handle: it ends when the handle
// is dropped or cancelled, so no callback outlives the object that owns the
// handle. Empty when default-constructed, moved from or cancelled.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel)
        : m_cancel(std::move(cancel)) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept
        : m_cancel(std::exchange(other.m_cancel, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, nullptr);
        }
        return *this;
    }
    ~Subscription() { cancel(); }

    void cancel() {
        if (auto cancel = std::exchange(m_cancel, nullptr)) {
            cancel();
        }
    }

    explicit operator bool() const { return static_cast<bool>(m_cancel); }

private:
    std::function<void()> m_cancel;
};

// The callbacks registered with one source. A Subscription may outlive the
// list, and a callback may cancel itself or any other while it is notified.
template <typename... Args>
class Listeners {
public:
    Listeners() = default;
    Listeners(const Listeners&) = delete;
    Listeners& operator=(const Listeners&) = delete;
    // A notification under way when the source ends calls no one else.
    ~Listeners() {
        for (const auto& entry : m_state->entries) {
            entry->active = false;
        }
    }

    [[nodiscard]] Subscription add(std::function<void(Args...)> listener) {
        auto entry = std::make_shared<Entry>(Entry{std::move(listener)});
        m_state->entries.push_back(entry);
        return Subscription(
            [state = std::weak_ptr<State>(m_state), weakEntry = std::weak_ptr<Entry>(entry)] {
                const auto cancelled = weakEntry.lock();
                if (!cancelled) {
                    return;
                }
                cancelled->active = false;
                if (const auto owner = state.lock()) {
                    std::erase(owner->entries, cancelled);
                }
            });
    }

    // Calls every listener registered when the notification starts and
    // still registered when its turn comes.
    void notify(Args... args) const {
        const auto entries = m_state->entries;
        for (const auto& entry : entries) {
            if (entry->active) {
                entry->callback(args...);
            }
        }
    }

    bool empty() const { return m_state->entries.empty(); }

private:
    struct Entry {
        std::function<void(Args...)> callback;
        bool active = true;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace norva
