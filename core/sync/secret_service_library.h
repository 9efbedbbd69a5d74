#pragma once

#include <libsecret/secret.h>

namespace norva {

// The few calls of libsecret the token key needs. The library (and GIO and
// GObject with it) is loaded on the first call of secretServiceLibrary()
// rather than linked: a start without a signed-in account never asks the
// secret service, and need not map them.
struct SecretServiceLibrary {
    gchar* (*passwordLookupSync)(const SecretSchema* schema, GCancellable* cancellable,
                                 GError** error, ...);
    gboolean (*passwordStoreSync)(const SecretSchema* schema, const gchar* collection,
                                  const gchar* label, const gchar* password,
                                  GCancellable* cancellable, GError** error, ...);
    void (*passwordFree)(gchar* password);
    void (*errorFree)(GError* error);
};

// The library, loaded once; null when it is not installed or lacks one of the
// calls, which is said once in the log (the key then lives in its file, as on
// a system without a secret service).
const SecretServiceLibrary* secretServiceLibrary();

} // namespace norva
