#pragma once

#include "reminder_notifier.h"
#include "shell_calls_win32.h"

#include <deque>
#include <optional>
#include <string>

namespace norva {

// The notification area of Windows: a Norva icon there while a reminder is
// shown, whose balloon tells the reminder; a click on the balloon opens the
// day through its norva:// link, which starts Norva when it does not run.
// The balloon carries norva.exe's own icon (NIIF_USER) when that program is
// beside this one, the system's information icon otherwise. The area shows
// one balloon of an icon at a time, so reminders that come while one is
// shown wait their turn: the next shows once the shown one is clicked,
// closed or timed out.
class BalloonReminderNotifier final : public ReminderNotifier {
public:
    BalloonReminderNotifier();
    ~BalloonReminderNotifier() override;
    BalloonReminderNotifier(const BalloonReminderNotifier&) = delete;
    BalloonReminderNotifier& operator=(const BalloonReminderNotifier&) = delete;

    bool show(const ReminderNotice& notice) override;
    bool anyShown() const override { return m_shownDay.has_value() || !m_waiting.empty(); }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    bool showBalloon(const ReminderNotice& notice);
    void iconEvent(UINT event);
    void showNextOrRemoveIcon();
    NOTIFYICONDATAW iconData() const;
    void removeIcon();

    HWND m_window = nullptr;
    HICON m_icon = nullptr;
    bool m_ownIcon = false;
    bool m_iconAdded = false;
    // The day of the balloon on screen, until it is clicked or goes.
    std::optional<std::string> m_shownDay;
    // The reminders that came while a balloon was shown, oldest first.
    std::deque<ReminderNotice> m_waiting;
};

} // namespace norva
