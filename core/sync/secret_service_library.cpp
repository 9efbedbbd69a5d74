/*
 * Loads libsecret at run time and fills a table of function pointers from it. The first call of
 * secretServiceLibrary() runs load(), which looks up each pointer by name; later calls return that
 * same outcome, be it the table or null.
 */
#include "sync/secret_service_library.h"

#include <QtGlobal>
#include <dlfcn.h>
#include <optional>

namespace norva {

namespace {

constexpr const char* libraryName = "libsecret-1.so.0";

// Function is deduced from the field passed in, so the cast follows the header's declaration;
// nothing compares it with the library's real signature.
template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::optional<SecretServiceLibrary> load() {
    void* library = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        qWarning("The secret service cannot be used, its library does not load: %s", dlerror());
        return std::nullopt;
    }
    SecretServiceLibrary calls{};
    // g_error_free comes from GLib, which the library depends on.
    if (!resolve(library, "secret_password_lookup_sync", calls.passwordLookupSync) ||
        !resolve(library, "secret_password_store_sync", calls.passwordStoreSync) ||
        !resolve(library, "secret_password_free", calls.passwordFree) ||
        !resolve(library, "g_error_free", calls.errorFree)) {
        qWarning("The secret service cannot be used, %s lacks a call: %s", libraryName, dlerror());
        dlclose(library);
        return std::nullopt;
    }
    // Kept loaded for the rest of the run: GObject's types cannot be unloaded.
    return calls;
}

} // namespace

const SecretServiceLibrary* secretServiceLibrary() {
    // A failed load is kept too, as an empty optional, so it is neither retried nor logged again.
    static const std::optional<SecretServiceLibrary> library = load();
    return library ? &*library : nullptr;
}

} // namespace norva
