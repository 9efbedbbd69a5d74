/*
 * Works out where the program keeps its data and makes that folder when it is missing. One of two
 * platformSupportFolder versions is compiled: the Windows one joins the roaming folder with names
 * read from the executable's version resource, the other appends fixed names to Qt's generic data
 * location. Either gives none when the base folder cannot be found, and applicationSupportFolder
 * turns that into an IoError.
 */
#include "data/support_folder.h"

#include "days/errors.h"

#include <system_error>

#ifdef _WIN32
#include <shlobj.h>
#include <vector>
#include <windows.h>
#else
#include <QStandardPaths>
#endif

namespace norva {

namespace {

constexpr const char* noFolder = "Unable to get application support directory";

#ifdef _WIN32

std::optional<std::wstring> roamingAppDataFolder() {
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path);
    std::optional<std::wstring> folder;
    if (SUCCEEDED(result) && path != nullptr) {
        folder = path;
    }
    // The shell allocates path, so it is freed here, after folder has taken its copy. The call is
    // also due when the lookup failed, and does nothing for a null pointer.
    CoTaskMemFree(path);
    return folder;
}

std::wstring executablePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // A path that fits gives a length below the buffer size, while a cut one gives the size
        // itself. With MAX_PATH at 260, a path of 300 characters first returns 260, then fits in
        // the 520 of the second round.
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        buffer.resize(buffer.size() * 2);
    }
}

// One string of the executable's version resource, in its first language.
std::optional<std::wstring> versionString(const std::wstring& executable, const wchar_t* key) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(executable.c_str(), &handle);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> info(size);
    if (!GetFileVersionInfoW(executable.c_str(), 0, size, info.data())) {
        return std::nullopt;
    }
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT translationsSize = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &translationsSize) ||
        translationsSize < sizeof(Translation)) {
        return std::nullopt;
    }
    // Both numbers are written as four hex digits: language 0x0409 and code page 0x04b0 ask for
    // \StringFileInfo\040904b0\CompanyName, 36 characters plus the terminator.
    wchar_t query[64];
    swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language,
             translations[0].codePage, key);
    wchar_t* value = nullptr;
    UINT valueLength = 0;
    if (!VerQueryValueW(info.data(), query, reinterpret_cast<void**>(&value), &valueLength) ||
        valueLength == 0) {
        return std::nullopt;
    }
    // value points into info, so the text is copied out before info is destroyed.
    return std::wstring(value, wcsnlen(value, valueLength));
}

std::optional<std::filesystem::path> platformSupportFolder() {
    const auto roaming = roamingAppDataFolder();
    if (!roaming) {
        return std::nullopt;
    }
    const std::wstring executable = executablePath();
    std::filesystem::path folder(*roaming);
    const auto cleaned = [](const std::optional<std::wstring>& name) {
        // The template argument is spelled out because a std::wstring does not deduce to a
        // string_view parameter.
        return name ? cleanedFolderName<wchar_t>(*name) : std::nullopt;
    };
    if (const auto company = cleaned(versionString(executable, L"CompanyName"))) {
        folder /= *company;
    }
    // A missing company name just drops that level, but the product level falls back to the
    // executable's file name without its extension, so norva.exe gives norva.
    const auto product = cleaned(versionString(executable, L"ProductName"));
    folder /= product ? std::filesystem::path(*product) : std::filesystem::path(executable).stem();
    return folder;
}

// Longer paths cannot be made without the long-path prefix.
constexpr std::size_t maxCreatablePath = 261;

#else

std::optional<std::filesystem::path> platformSupportFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(base.toStdString()) / "dev.norva" / "Norva";
}

// The largest size_t, so the length test in applicationSupportFolder holds no path back on these
// platforms.
constexpr std::size_t maxCreatablePath = static_cast<std::size_t>(-1);

#endif

} // namespace

std::filesystem::path applicationSupportFolder() {
    const auto folder = platformSupportFolder();
    if (!folder) {
        throw IoError(noFolder);
    }
    std::error_code error;
    if (!std::filesystem::is_directory(*folder, error) &&
        folder->native().size() < maxCreatablePath) {
        // Makes missing parents too, and sets error afresh, so whatever is_directory left in it
        // does not count.
        std::filesystem::create_directories(*folder, error);
        if (error) {
            throw IoError(noFolder);
        }
    }
    return *folder;
}

} // namespace norva
