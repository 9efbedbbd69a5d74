#pragma once

#include "l10n/app_localizations.h"

#include <QTranslator>
#include <memory>
#include <vector>

namespace norva {

// Qt's own translations of its built-in controls (dialog buttons, text
// editing menus, the date picker), installed while the shown language is
// Chinese so that they speak the same language as the app's texts.
class ToolkitTranslations {
public:
    ToolkitTranslations() = default;
    ToolkitTranslations(const ToolkitTranslations&) = delete;
    ToolkitTranslations& operator=(const ToolkitTranslations&) = delete;
    ~ToolkitTranslations();

    // Installs or removes the translations for the holder's language; a
    // catalogue the system does not have is left out.
    void follow(const AppLocalizations& texts);

private:
    void removeAll();

    std::vector<std::unique_ptr<QTranslator>> m_installed;
};

} // namespace norva
