// Backup files as anyone may hand them over: read whole or refused with a
// FormatError (never half read, never another error), and what is read is
// written and read again as the same text.
#include "backup/backup_document.h"
#include "fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace norva;
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::parseOrRefuse([&] {
        const BackupDocument read = parseBackupText(text);
        const std::string written = backupText(read);
        const BackupDocument again = parseBackupText(written);
        fuzz::require(again.days.size() == read.days.size());
        fuzz::require(again.categories.size() == read.categories.size());
        fuzz::require(backupText(again) == written);
    });
    return 0;
}
