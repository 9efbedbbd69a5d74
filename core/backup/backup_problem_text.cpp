/*
 * Turns a caught exception into one sentence for the user by testing its dynamic type: first a
 * refused backup, then an oversized file, then anything else through its what() text.
 */
#include "backup/backup_problem_text.h"

#include "backup/backup_document.h"
#include "backup/whole_file.h"

namespace norva {

std::string fileProblemText(const AppLocalizations& texts, const std::exception& error) {
    using Problem = BackupFileError::Problem;
    if (const auto* backup = dynamic_cast<const BackupFileError*>(&error)) {
        // A problem value outside these cases leaves the switch and ends at the general text at
        // the bottom.
        switch (backup->problem()) {
        case Problem::notABackup:
            return texts.pick("This file is not a Norva backup.", "此文件不是澜记备份。");
        case Problem::otherVersion:
            return texts.pick("This backup has format version " + backup->detail() +
                                  ", which this version of Norva cannot read.",
                              "此备份的格式版本为 " + backup->detail() +
                                  "，此版本的澜记无法读取。");
        case Problem::damaged:
            return texts.pick("The backup is damaged: ", "备份已损坏：") + backup->detail();
        }
    }
    if (const auto* large = dynamic_cast<const FileTooLarge*>(&error)) {
        // Integer division drops the fraction: a limit of 10485760 bytes reads as 10, one of
        // 1500000 as 1.
        const std::string megabytes = std::to_string(large->maxBytes() / (1024 * 1024));
        return texts.pick("The file is larger than " + megabytes + " MB and was not read.",
                          "文件大于 " + megabytes + " MB，未读取。");
    }
    return texts.pick("The file cannot be read: ", "无法读取文件：") + error.what();
}

} // namespace norva
