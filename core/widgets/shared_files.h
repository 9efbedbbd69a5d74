#pragma once

#include "shared_data_folder.h"

#include <filesystem>
#include <string>

namespace norva {

// Replaces `file` with `text` whole: written to a temporary file beside it,
// then renamed over it, so a reader never sees half of it. Throws IoError.
void replaceFileAtomically(const std::filesystem::path& file, const std::string& text);

} // namespace norva
