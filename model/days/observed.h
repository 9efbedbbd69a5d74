#pragma once

#include "days/subscription.h"

#include <functional>
#include <utility>

namespace norva {

// A value that tells its listeners each time it is set.
template <typename T>
class Observed {
public:
    explicit Observed(T initial = T{})
        : m_value(std::move(initial)) {}

    const T& value() const { return m_value; }

    [[nodiscard]] Subscription onChange(std::function<void(const T&)> listener) {
        return m_listeners.add(std::move(listener));
    }

    void set(T value) {
        m_value = std::move(value);
        m_listeners.notify(m_value);
    }

private:
    T m_value;
    Listeners<const T&> m_listeners;
};

} // namespace norva
