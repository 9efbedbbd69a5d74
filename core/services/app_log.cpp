/*
 * Takes over Qt's process-wide message handler and appends each message, with secrets masked, to
 * the newest live log. The first log made installs the handler and the last to end restores the
 * one before; in between, a list under one mutex says where a message goes. Each write checks the
 * size, opens the file, adds one line and closes it.
 */
#include "services/app_log.h"

#include <QDateTime>
#include <algorithm>
#include <fstream>
#include <mutex>
#include <regex>
#include <system_error>
#include <vector>

namespace norva {

namespace {

// Qt has one message handler for the process; these are what it writes to.
struct ActiveLogs {
    std::mutex mutex;
    std::vector<const AppLog*> logs;
    QtMessageHandler previous = nullptr;
};

ActiveLogs& activeLogs() {
    static ActiveLogs active;
    return active;
}

void logMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    ActiveLogs& active = activeLogs();
    QtMessageHandler previous = nullptr;
    {
        const std::lock_guard lock(active.mutex);
        if (!active.logs.empty()) {
            // Written under the lock, so the log cannot be destroyed midway. Nothing in write()
            // may log through Qt, since the mutex is not recursive.
            active.logs.back()->write(type, message);
        }
        previous = active.previous;
    }
    if (previous) {
        previous(type, context, message);
    }
}

const char* levelName(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        break;
    }
    return "fatal";
}

void moveAsideWhenFull(const std::filesystem::path& file) {
    std::error_code error;
    // A size that cannot be read, as before the first line, counts as not full. A file of 262,143
    // bytes stays; at 262,144 it is moved.
    if (std::filesystem::file_size(file, error) < AppLog::maxFileBytes || error) {
        return;
    }
    std::filesystem::path older = file;
    older += ".1";
    std::filesystem::rename(file, older, error);
}

} // namespace

AppLog::AppLog(std::filesystem::path file)
    : m_file(std::move(file)) {
    ActiveLogs& active = activeLogs();
    const std::lock_guard lock(active.mutex);
    if (active.logs.empty()) {
        // A message from another thread waits on the lock until the handler before is stored.
        active.previous = qInstallMessageHandler(&logMessage);
    }
    active.logs.push_back(this);
}

AppLog::~AppLog() {
    ActiveLogs& active = activeLogs();
    const std::lock_guard lock(active.mutex);
    // Found by address, so logs may end in any order.
    std::erase(active.logs, this);
    if (active.logs.empty()) {
        qInstallMessageHandler(active.previous);
        active.previous = nullptr;
    }
}

void AppLog::write(QtMsgType type, const QString& message) const {
    moveAsideWhenFull(m_file);
    std::ofstream out(m_file, std::ios::app | std::ios::binary);
    out << QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString() << ' '
        << levelName(type) << ": " << withoutSecrets(message.toStdString()) << '\n';
}

std::string withoutSecrets(std::string text) {
    static const std::regex bearer(R"((bearer\s+)[^\s"',;]+)", std::regex::icase);
    static const std::regex member(
        R"re(("(?:access_token|refresh_token|accessToken|refreshToken|password|token)"\s*:\s*")(?:[^"\\]|\\.)*")re",
        std::regex::icase);
    // Bearer abc123 becomes Bearer [hidden]. The second pattern also takes the closing quote, so
    // its replacement puts one back.
    text = std::regex_replace(text, bearer, "$1[hidden]");
    return std::regex_replace(text, member, "$1[hidden]\"");
}

} // namespace norva
