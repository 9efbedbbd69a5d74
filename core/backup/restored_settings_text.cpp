/*
 * Picks one fixed sentence by language; whether it applies is the caller's decision.
 */
#include "backup/restored_settings_text.h"

namespace norva {

std::string restoredSettingsText(const AppLocalizations& texts) {
    return texts.pick("Settings: the backup's appearance and language will be applied",
                      "设置：将应用备份中的外观和语言");
}

} // namespace norva
