/*
 * Reads and replaces whole files, reporting failures as IoError. Reading takes the size first, to
 * refuse large files and to allocate the text once; replacing fills a second file and renames it
 * only when complete.
 */
#include "backup/whole_file.h"

#include "days/errors.h"

#include <fstream>
#include <system_error>

namespace norva {

std::string readWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        throw IoError("Cannot read " + file.string() + ": " + error.message());
    }
    if (size > maxBytes) {
        throw FileTooLarge(file.string() + " is larger than " +
                               std::to_string(maxBytes / (1024 * 1024)) + " MB",
                           maxBytes);
    }
    std::ifstream in(file, std::ios::binary);
    std::string content(static_cast<std::size_t>(size), '\0');
    // A file that shrank since its size was taken fails here instead of returning text padded with
    // zeros.
    if (!in || !in.read(content.data(), static_cast<std::streamsize>(size))) {
        throw IoError("Cannot read " + file.string());
    }
    // A file that grew since its size was taken is read only as far as that.
    return content;
}

void replaceWholeFile(const std::filesystem::path& file, std::string_view content) {
    std::filesystem::path partial = file;
    // Appended to the full name, so "a.json" becomes "a.json.partial" in the same folder.
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Closed before the test because buffered bytes may only fail when flushed.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw IoError("Cannot write " + file.string());
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, file, error);
    if (error) {
        std::filesystem::remove(partial, error);
        throw IoError("Cannot write " + file.string());
    }
}

} // namespace norva
