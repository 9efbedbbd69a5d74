#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace norva {

// What may be typed as an account's e-mail and password. The app's account
// sheet and the sync server check with the same rules.

enum class AccountFieldIssue { empty, invalid, tooShort, mismatch };

// Trimmed of white space (ASCII, U+00A0 and U+3000) and lower-cased.
std::string normalizeAccountEmail(std::string_view text);
// 3 to 320 UTF-16 code units, no blank or tab, and an "@".
bool isAcceptableAccountEmail(const std::string& normalized);
std::optional<AccountFieldIssue> accountEmailIssue(std::string_view typed);
// At least 8 UTF-16 code units, not trimmed.
std::optional<AccountFieldIssue> accountPasswordIssue(std::string_view password);
std::optional<AccountFieldIssue> accountConfirmIssue(std::string_view password,
                                                     std::string_view confirmation);

} // namespace norva
