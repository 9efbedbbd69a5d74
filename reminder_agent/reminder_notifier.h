#pragma once

#include <string>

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
};

} // namespace norva
