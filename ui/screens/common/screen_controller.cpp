/*
 * Gives screen controllers their context and the moment they start, and answers the current texts
 * and date from that context.
 */
#include "screens/common/screen_controller.h"

#include "days/civil_date.h"
#include "shell/current_date.h"
#include "shell/shown_language.h"

namespace norva {

ScreenController::ScreenController(const ScreenContext* context, QObject* parent)
    : QObject(parent)
    , m_context(context) {}

// Called from the derived constructor because start is virtual: during the base constructor the
// override could not be reached yet.
void ScreenController::startWhenGiven() {
    if (m_context) {
        start();
    }
}

void ScreenController::classBegin() {
    m_context = &ScreenContext::of(qmlEngine(this));
    start();
}

const AppLocalizations& ScreenController::texts() const {
    return m_context->language.texts();
}

CivilDate ScreenController::today() const {
    return m_context->currentDate.today();
}

} // namespace norva
