#pragma once

#include <QCoroTask>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace norva {

// Told of a recoverable failure of a task nobody awaits, to show it: a
// snackbar text, a sync status. The failure is in the log already.
using ErrorSink = std::function<void(const std::exception&)>;

// Whether the failure comes from outside the program (a RecoverableError, or
// the database's own exception, a failure of its file) rather than from a
// fault of it.
bool isRecoverable(const std::exception& failure);

// Runs `task` without awaiting it. `what` names it in the log ("Renaming the
// category"). A recoverable failure (bad input, storage or network, see
// errors.h) is logged and given to `sink`; any other exception is a fault of
// the program and ends the process with a message, in every build: going on
// would leave, say, the widget silently stale, and what the user stored is on
// disk already.
void startInBackground(QCoro::Task<void> task, std::string what, ErrorSink sink = {});

template <typename T>
void startInBackground(QCoro::Task<T> task, std::string what, ErrorSink sink = {}) {
    auto discardingResult = [](QCoro::Task<T> running) -> QCoro::Task<void> {
        co_await std::move(running);
    };
    startInBackground(discardingResult(std::move(task)), std::move(what), std::move(sink));
}

// The background tasks of one owner, which must not outlive it: the owner
// first makes them end (by closing what they wait on) and then calls
// awaitAll(), so that none resumes on services that are gone.
class BackgroundTasks {
public:
    BackgroundTasks() = default;
    BackgroundTasks(const BackgroundTasks&) = delete;
    BackgroundTasks& operator=(const BackgroundTasks&) = delete;
    // Awaits what is still running.
    ~BackgroundTasks();

    // As startInBackground, counted until it ends.
    void start(QCoro::Task<void> task, std::string what, ErrorSink sink = {});
    // `task` counted until it ends, for a caller that awaits it itself.
    QCoro::Task<void> counted(QCoro::Task<void> task);

    bool idle() const { return m_running == 0; }
    // Runs the event loop until every task started here has ended.
    void awaitAll();

private:
    int m_running = 0;
};

} // namespace norva
