#pragma once

#include <QObject>
#include <QSocketNotifier>

class QWindow;

namespace norva::mini::desktop {

// Closes the window as the user's "Close" would when the session ends the
// program with SIGTERM, SIGINT or SIGHUP, so that its place is saved. One per
// program: the signal handlers are process-wide.
class TerminationCloser : public QObject {
    Q_OBJECT
public:
    explicit TerminationCloser(QWindow& window);
    ~TerminationCloser() override;

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace norva::mini::desktop
