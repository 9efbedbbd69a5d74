#pragma once

#include "days/errors.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace norva {

// A file refused for its size alone.
class FileTooLarge : public IoError {
public:
    FileTooLarge(const std::string& message, std::uintmax_t maxBytes)
        : IoError(message)
        , m_maxBytes(maxBytes) {}

    std::uintmax_t maxBytes() const { return m_maxBytes; }

private:
    std::uintmax_t m_maxBytes;
};

// The whole content of a file the user chose, refused with FileTooLarge
// "<file> is larger than N MB" before anything is read when it is larger than
// maxBytes, or "Cannot read <file>".
std::string readWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

// Replaces the file's content through a temporary file beside it renamed
// over it, so a failed write never leaves half a file under that name.
// Throws IoError "Cannot write <file>".
void replaceWholeFile(const std::filesystem::path& file, std::string_view content);

} // namespace norva
