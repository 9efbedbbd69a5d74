#pragma once

#include "days/civil_date.h"
#include "l10n/app_localizations.h"
#include "shell/current_date.h"
#include "shell/screen_context.h"
#include "shell/shown_language.h"
#include "state/provider_container.h"

#include <memory>

namespace norva::testing {

// The context a controller test hands its controllers: the test's container,
// texts in English until a test shows others, and a calendar on a fixed
// date that only the test moves.
class FixedScreenContext {
public:
    FixedScreenContext(state::ProviderContainer& container, CivilDate today)
        : m_today(today)
        , m_currentDate(container, [this] { return m_today; })
        , m_context{container, language, m_currentDate} {}

    const ScreenContext* operator->() const { return &m_context; }
    const ScreenContext* get() const { return &m_context; }

    void showTexts(std::unique_ptr<AppLocalizations> texts) { language.show(std::move(texts)); }
    // Moves the calendar to another date, as its clock reaching it would.
    void moveTo(CivilDate today) {
        m_today = today;
        m_currentDate.check();
    }

    ShownLanguage language{std::make_unique<AppLocalizationsEn>()};

private:
    CivilDate m_today;
    CurrentDate m_currentDate;
    ScreenContext m_context;
};

} // namespace norva::testing
