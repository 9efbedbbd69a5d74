/*
 * Reads and writes the small files shared with the app, through Win32 calls that report failure as
 * an empty result or false, without throwing. Paths are built from the data folder and the fixed
 * file names. An empty string from a read can mean a failure or an empty file; callers cannot tell
 * the two apart.
 */
#include "shared_files_win32.h"

#include "snapshot_text.h"
#include "window_state.h"

#include <windows.h>

namespace norva::mini::win32 {

namespace {

// Owns one file handle and closes it on every return path; copying is deleted because two owners
// would close it twice.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle)
        : m_handle(handle) {}
    ~FileHandle() {
        if (valid()) {
            CloseHandle(m_handle);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null.
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

} // namespace

std::optional<std::wstring> dataFolder() {
    wchar_t value[260];
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", value, 260);
    // Zero means no value. When the buffer is too small the call returns the size it needs, so 259
    // characters still fit and a longer value is refused instead of being cut.
    if (length == 0 || length >= 260) {
        return std::nullopt;
    }
    return dataFolderFrom(std::optional<std::wstring>(std::wstring(value, length)), L'\\');
}

std::string readSharedFile(const std::wstring& path) {
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    // The size is checked before the buffer is allocated from it.
    if (!file.valid() || !GetFileSizeEx(file.get(), &size) ||
        !sharedFileSizeAccepted(static_cast<std::uint64_t>(size.QuadPart))) {
        return {};
    }
    std::string content(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        DWORD read = 0;
        // One call may deliver less than was asked, hence the loop; zero bytes means the file
        // ended before its reported size, and the partial content is dropped.
        if (!ReadFile(file.get(), content.data() + done, static_cast<DWORD>(content.size() - done),
                      &read, nullptr) ||
            read == 0) {
            return {};
        }
        done += read;
    }
    return content;
}

std::string readSnapshot(const std::optional<std::wstring>& folder) {
    return folder ? readSharedFile(*folder + L"\\" + snapshotFileName) : std::string();
}

bool writeWholeFile(const std::wstring& path, const std::string& bytes) {
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return false;
    }
    DWORD written = 0;
    // Empty content needs no write, since CREATE_ALWAYS has already emptied the file.
    return bytes.empty() || (WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                       &written, nullptr) &&
                             written == bytes.size());
}

bool ensureFolder(const std::wstring& folder) {
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool writePendingRoute(const std::wstring& folder, const std::string& link) {
    return ensureFolder(folder) && writeWholeFile(folder + L"\\" + pendingRouteFileName, link);
}

} // namespace norva::mini::win32
