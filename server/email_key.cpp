/*
 * Folds e-mails to the keys accounts are matched by, and gives accounts stored without a key
 * theirs. The query's order decides who keeps a shared key, so its rows must reach
 * keysOfStoredEmails unsorted by anything else.
 */
#include "email_key.h"

#include <cstdio>
#include <set>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace norva::server {

// An account without grants has no first_grant; the largest 64-bit value stands in and sorts it
// last. The id breaks ties, so repeated runs pick the same winner.
const char* const storedEmailsOldestFirst =
    "SELECT u.id, u.email FROM users u LEFT JOIN (SELECT user_id, min(access_expires_at) AS "
    "first_grant FROM grants GROUP BY user_id) g ON g.user_id = u.id WHERE u.email IS NOT NULL "
    "ORDER BY coalesce(g.first_grant, 9223372036854775807), u.id";

std::string emailKey(const std::string& email) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(email);
    std::string roundTrip;
    text.toUTF8String(roundTrip);
    if (roundTrip != email) {
        // ICU would have put U+FFFD for what is not UTF-8, making unlike
        // addresses alike.
        return email;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString folded = nfc->normalize(text, status);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    // Folding can leave letters apart that composition joins ("ǰ" folds to
    // "j" and a combining caron).
    const icu::UnicodeString key = nfc->normalize(folded, status);
    if (U_FAILURE(status)) {
        return email;
    }
    std::string bytes;
    key.toUTF8String(bytes);
    return bytes;
}

std::vector<std::pair<std::string, std::string>>
keysOfStoredEmails(const std::vector<StoredEmail>& oldestFirst) {
    std::vector<std::pair<std::string, std::string>> keys;
    std::set<std::string> taken;
    for (const StoredEmail& stored : oldestFirst) {
        std::string key = emailKey(stored.email);
        // The first account to insert a key owns it: after "straße", a later "STRASSE" also folds
        // to "strasse" and is skipped. The set takes a copy, which leaves the key whole for the
        // move below.
        if (!taken.insert(key).second) {
            std::fprintf(stderr,
                         "account %s: its e-mail folds to the same key as an older account's; "
                         "that account keeps it, and this one can no longer sign in by e-mail\n",
                         stored.userId.c_str());
            continue;
        }
        keys.emplace_back(stored.userId, std::move(key));
    }
    return keys;
}

} // namespace norva::server
