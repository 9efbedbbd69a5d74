#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace norva {

// Norva's log: every message of the process (Qt's qDebug … qFatal) appended
// to a file beside the database, where a user can find it to send along with
// a report, and passed on to the handler before it (the terminal). The file
// is capped: when it reaches maxFileBytes it becomes `<name>.1`, replacing
// the one before, so the two never hold more than twice that.
class AppLog {
public:
    static constexpr std::string_view fileName = "norva.log";
    static constexpr std::uintmax_t maxFileBytes = 256 * 1024;

    // Logs to `file` from now on, until this log ends; a log made later takes
    // over until it ends in turn.
    explicit AppLog(std::filesystem::path file);
    AppLog(const AppLog&) = delete;
    AppLog& operator=(const AppLog&) = delete;
    ~AppLog();

    const std::filesystem::path& file() const { return m_file; }

    // Appends one line, without its secrets; a file that cannot be written
    // loses the line, the app goes on.
    void write(QtMsgType type, const QString& message) const;

private:
    std::filesystem::path m_file;
};

// The text with the values of tokens and passwords replaced by "[hidden]":
// bearer credentials and the JSON members that carry them. Messages should
// hold none; this keeps one that slipped in from reaching the file.
std::string withoutSecrets(std::string text);

} // namespace norva
