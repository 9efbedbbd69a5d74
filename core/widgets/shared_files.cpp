/*
 * Makes the folder, writes the text to a hidden file beside the target and renames that over it; a
 * failed step throws IoError.
 */
#include "widgets/shared_files.h"

#include "days/errors.h"

#include <fstream>
#include <random>

namespace norva {

void replaceFileAtomically(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        throw IoError("The folder " + file.parent_path().string() + " cannot be made");
    }
    std::random_device random;
    // The random number keeps two writers apart: for "a.txt" the name is ".a.txt.<number>.tmp".
    // Staying in the target's folder keeps the rename within one directory.
    const std::filesystem::path temporary =
        file.parent_path() /
        ("." + file.filename().string() + "." + std::to_string(random()) + ".tmp");
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            std::filesystem::remove(temporary, error);
            throw IoError("The file " + file.string() + " cannot be written");
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        // Passing `error` keeps a failed removal from throwing in place of the IoError.
        std::filesystem::remove(temporary, error);
        throw IoError("The file " + file.string() + " cannot be replaced");
    }
}

} // namespace norva
