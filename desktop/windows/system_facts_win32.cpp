/*
 * Collects the card's facts from the registry, the user's UI language and the local clock, with
 * light colours as the fallback when the theme setting cannot be read.
 */
#include "system_facts_win32.h"

#include <windows.h>

namespace norva::mini::win32 {

std::optional<bool> appsUseDarkTheme() {
    DWORD value = 1;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS || size != sizeof(value)) {
        return std::nullopt;
    }
    // The registry value says whether the light theme is used, so its meaning is turned round: 0
    // gives true.
    return value == 0;
}

bool userInterfaceIsEnglish() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_ENGLISH;
}

SystemFacts currentSystemFacts() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    SystemFacts facts;
    facts.prefersDark = appsUseDarkTheme().value_or(false);
    facts.englishUi = userInterfaceIsEnglish();
    facts.today = LocalDate{now.wYear, now.wMonth, now.wDay};
    return facts;
}

} // namespace norva::mini::win32
