#pragma once

#include <functional>
#include <string>
#include <utility>

namespace norva {

// One reminder as the desktop shows it.
struct ReminderNotice {
    std::string dayId;
    std::string title;
    std::string body;
};

// The desktop's notifications: shows one, and on its click opens the day.
class ReminderNotifier {
public:
    virtual ~ReminderNotifier() = default;
    // Whether the desktop took it; one not taken is not counted as fired.
    virtual bool show(const ReminderNotice& notice) = 0;
    // Whether a notice shown here is still on screen, waiting for a click.
    virtual bool anyShown() const = 0;

    // Told when the last notice on screen goes (clicked, closed or timed
    // out), so that an agent with nothing left to fire ends then.
    void setWhenAllGone(std::function<void()> allGone) { m_allGone = std::move(allGone); }

protected:
    void allGone() const {
        if (m_allGone) {
            m_allGone();
        }
    }

private:
    std::function<void()> m_allGone;
};

} // namespace norva
