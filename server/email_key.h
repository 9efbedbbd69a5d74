#pragma once

#include <string>
#include <utility>
#include <vector>

namespace norva::server {

// What accounts are matched by: an e-mail (as normalizeAccountEmail gives
// it) composed (NFC), fully case-folded and composed again, so that "ÅSA",
// "åsa" and "a" with a combining ring are one address, as are "STRASSE" and
// "straße". Bytes that are not UTF-8 are kept as they are.
std::string emailKey(const std::string& email);

struct StoredEmail {
    std::string userId;
    std::string email;
};

// The keys of e-mails stored before accounts were matched by key, given
// oldest account first: each account keeps its e-mail's key unless an older
// account's e-mail folds to the same one. Such an account keeps its row and
// its e-mail but is no longer found by e-mail (its devices stay signed in);
// each is logged by its id. The pairs are user id and key.
std::vector<std::pair<std::string, std::string>>
keysOfStoredEmails(const std::vector<StoredEmail>& oldestFirst);

// Lists the e-mails of a database of either store, oldest account first:
// the first grant of an account was made when it was.
extern const char* const storedEmailsOldestFirst;

} // namespace norva::server
