#pragma once

#include "l10n/app_localizations.h"

#include <QObject>
#include <memory>

namespace norva {

// The texts of the language the screens are shown in. The shell shows the
// user's choice here; every screen reads its texts here and follows
// `changed`, which is the one way a screen follows the language.
class ShownLanguage : public QObject {
    Q_OBJECT

public:
    explicit ShownLanguage(std::unique_ptr<AppLocalizations> texts);
    ~ShownLanguage() override;

    const AppLocalizations& texts() const { return *m_texts; }
    void show(std::unique_ptr<AppLocalizations> texts);

signals:
    void changed();

private:
    std::unique_ptr<AppLocalizations> m_texts;
};

} // namespace norva
