/*
 * Runs coroutines that nobody awaits and settles how their failures end: a recoverable one is
 * logged and given to the sink, any other ends the process. BackgroundTasks wraps a task in
 * counted() before handing it on, so its owner can wait for the count to reach zero.
 */
#include "services/background_tasks.h"

#include "days/errors.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QtGlobal>
#include <SQLiteCpp/Exception.h>

namespace norva {

namespace {

QCoro::Task<void> reporting(QCoro::Task<void> task, std::string what, ErrorSink sink) {
    try {
        co_await std::move(task);
    } catch (const std::exception& failure) {
        if (!isRecoverable(failure)) {
            qFatal("%s failed with a fault of the program: %s", what.c_str(), failure.what());
        }
        qWarning("%s failed: %s", what.c_str(), failure.what());
        if (sink) {
            sink(failure);
        }
    } catch (...) {
        qFatal("%s failed with a fault of the program", what.c_str());
    }
}

} // namespace

bool isRecoverable(const std::exception& failure) {
    return dynamic_cast<const RecoverableError*>(&failure) ||
           dynamic_cast<const SQLite::Exception*>(&failure);
}

void startInBackground(QCoro::Task<void> task, std::string what, ErrorSink sink) {
    // The frame lives on by itself once the handle is dropped.
    static_cast<void>(reporting(std::move(task), std::move(what), std::move(sink)));
}

BackgroundTasks::~BackgroundTasks() {
    awaitAll();
}

void BackgroundTasks::start(QCoro::Task<void> task, std::string what, ErrorSink sink) {
    // QCoro runs counted() at once up to its first suspension, so the task is in the count before
    // start() returns.
    startInBackground(counted(std::move(task)), std::move(what), std::move(sink));
}

QCoro::Task<void> BackgroundTasks::counted(QCoro::Task<void> task) {
    ++m_running;
    // Counted out however it ends, as the destructor waits for that.
    struct CountOut {
        int& running;
        ~CountOut() { --running; }
    } countOut{m_running};
    co_await std::move(task);
}

void BackgroundTasks::awaitAll() {
    while (!idle()) {
        // Tasks resume from events, so the loop has to run here, and other handlers run with it.
        // There is no overall deadline: a task that never ends keeps the caller waiting.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
}

} // namespace norva
