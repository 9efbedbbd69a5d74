#pragma once

#include "days/category.h"
#include "days/errors.h"
#include "days/event.h"
#include "days/instant.h"
#include "days/preferences.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norva {

// The device settings a backup may carry; never the session, its tokens or
// the device's public id, which belong to this installation alone.
struct BackupSettings {
    AppearanceMode appearance = AppearanceMode::system;
    LanguageOverride language = LanguageOverride::system;
};

// What one backup file holds (docs/BACKUP.md): the live categories and days
// with every field they sync with.
struct BackupDocument {
    Instant exportedAt{};
    std::vector<Category> categories{};
    std::vector<Event> days{};
    std::optional<BackupSettings> settings{};
};

// Why a file is not read as a backup; the message (what()) says it in
// English for logs and the command line, the screens in their language.
class BackupFileError : public FormatError {
public:
    enum class Problem { notABackup, otherVersion, damaged };

    BackupFileError(Problem problem, const std::string& message, std::string detail)
        : FormatError(message)
        , m_problem(problem)
        , m_detail(std::move(detail)) {}

    Problem problem() const { return m_problem; }
    // The version found, or what is damaged and where.
    const std::string& detail() const { return m_detail; }

private:
    Problem m_problem;
    std::string m_detail;
};

inline constexpr std::string_view backupFormatName = "norva-backup";
inline constexpr int backupFormatVersion = 1;
// Far above any real collection (10,000 days take about 4 MB); a larger file
// is refused before a byte of it is read.
inline constexpr std::uintmax_t maxBackupFileBytes = 64u * 1024u * 1024u;

// The backup as JSON text. Each record is written by the sync wire's own
// encoder, so a field that syncs is backed up without being listed here.
std::string backupText(const BackupDocument& document);

// Reads backup text. Fails with a BackupFileError whose message names the
// problem: "Not a Norva backup …", "This backup has format version N …" or
// "The backup is damaged: …".
BackupDocument parseBackupText(std::string_view text);

// Reads a backup file whole after checking its size; fails with an IoError
// when it cannot be read or is too large, else as parseBackupText.
BackupDocument readBackupFile(const std::filesystem::path& file);

// Writes the file through a temporary beside it, so an interrupted write
// never leaves half a backup under the chosen name; throws IoError.
void writeBackupFile(const std::filesystem::path& file, const BackupDocument& document);

} // namespace norva
