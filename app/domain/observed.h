#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace norva {

// A value that tells its listeners each time it is set.
template <typename T>
class Observed {
public:
    explicit Observed(T initial = T{})
        : m_value(std::move(initial)) {}

    const T& value() const { return m_value; }

    void onChange(std::function<void(const T&)> listener) {
        m_listeners.push_back(std::move(listener));
    }

    void set(T value) {
        m_value = std::move(value);
        for (const auto& listener : m_listeners) {
            listener(m_value);
        }
    }

private:
    T m_value;
    std::vector<std::function<void(const T&)>> m_listeners;
};

} // namespace norva
