// Prints where the app keeps its database on this Windows system, as the
// app's own lookup finds it (the folder is made when missing), and whether
// the folder is there.
#include "data/support_folder.h"
#include "days/errors.h"
#include "wide_text.h"

#include <string>
#include <windows.h>

namespace {

using norva::mini::win32::narrow;

void print(const std::string& line) {
    DWORD written = 0;
    const std::string text = line + "\n";
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

} // namespace

int wmain() {
    try {
        const std::filesystem::path folder = norva::applicationSupportFolder();
        print("folder=" + narrow(folder.native()));
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        print(std::string("exists=") +
              (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                   ? "1"
                   : "0"));
        return 0;
    } catch (const norva::IoError& error) {
        print(std::string("error=") + error.what());
        return 1;
    }
}
