/*
 * Seals tokens with the Windows data protection API and keeps them as base64 text behind a prefix.
 * Opening takes the same steps backwards. The buffer Windows allocates for each result belongs to
 * a small owner object, so it is released on every way out, including the throws.
 */
#include "sync/dpapi_protector.h"

#include "sync/base64.h"

#include <windows.h>
// Needs the types of windows.h.
#include <dpapi.h>
#include <string_view>
#include <vector>

namespace norva {

namespace {

constexpr std::string_view dpapiPrefix = "v1:dp:";

// The system's copy of a blob, freed with it.
class SystemBlob {
public:
    SystemBlob() = default;
    // The API allocates its output for LocalFree; a blob that was never filled holds null, which
    // LocalFree accepts.
    ~SystemBlob() { LocalFree(m_blob.pbData); }
    // A copy would free the same buffer twice.
    SystemBlob(const SystemBlob&) = delete;
    SystemBlob& operator=(const SystemBlob&) = delete;

    DATA_BLOB* get() { return &m_blob; }
    const unsigned char* begin() const { return m_blob.pbData; }
    const unsigned char* end() const { return m_blob.pbData + m_blob.cbData; }

private:
    DATA_BLOB m_blob{};
};

} // namespace

std::string DpapiProtector::protect(const std::string& token) {
    // Copied because DATA_BLOB takes a pointer to non-const bytes.
    std::vector<unsigned char> plain(token.begin(), token.end());
    DATA_BLOB in{static_cast<DWORD>(plain.size()), plain.data()};
    SystemBlob out;
    // With prompts forbidden, a call that would need one fails instead of waiting for the user.
    if (!CryptProtectData(&in, L"Norva token", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          out.get())) {
        throw IoError("Windows cannot protect the token");
    }
    return std::string(dpapiPrefix) + toBase64(std::vector<unsigned char>(out.begin(), out.end()));
}

std::string DpapiProtector::unprotect(const std::string& stored) {
    std::vector<unsigned char> sealed = sealedBytesAfter(dpapiPrefix, stored);
    DATA_BLOB in{static_cast<DWORD>(sealed.size()), sealed.data()};
    SystemBlob out;
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            out.get())) {
        throw TokenProtectionError(
            "Windows cannot open a stored token (damaged, or protected for another user)");
    }
    return std::string(out.begin(), out.end());
}

// The path is ignored: Windows manages the keys itself.
std::unique_ptr<TokenProtector> platformTokenProtector(const std::filesystem::path&) {
    return std::make_unique<DpapiProtector>();
}

} // namespace norva
