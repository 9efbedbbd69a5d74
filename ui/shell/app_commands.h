#pragma once

#include "screens/common/screen_controller.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace norva {

// What the keyboard shortcuts and a day's menu do, by the route shown. The
// day form keeps its edits: while it is shown, the commands that would go
// elsewhere do nothing, and it is left by Back or Save as before.
class AppCommands : public ScreenController {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit AppCommands(const ScreenContext* context = nullptr, QObject* parent = nullptr);

    // Each gives whether it did anything.
    Q_INVOKABLE bool newDay();
    Q_INVOKABLE bool search();
    Q_INVOKABLE bool settings();
    // The main navigation's destination of that number, from 1.
    Q_INVOKABLE bool goToDestination(int number);
    // The form of the day shown, or of the day given.
    Q_INVOKABLE bool editSelectedDay();
    Q_INVOKABLE bool edit(const QString& clientId);
    // The manual sync, as the sync banner's and the settings' button.
    Q_INVOKABLE void sync();

    // The day the Delete key is about: the one whose detail is shown; empty
    // on every other route. Asking first is the caller's part.
    Q_INVOKABLE QString selectedDayId() const;
    // Deletes the day with its undo offered, and leaves its page.
    Q_INVOKABLE void deleteDay(const QString& clientId);

private:
    void start() override {}
    bool formShown() const;
    bool go(const std::string& location);
};

} // namespace norva
