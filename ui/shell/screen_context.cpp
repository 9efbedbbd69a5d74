/*
 * Lends the context as an untyped pointer; lending and reading must use the same name for the cast
 * back to be valid.
 */
#include "shell/screen_context.h"

#include "shell/app_singleton.h"

namespace norva {

namespace {

constexpr const char* lentName = "norva::ScreenContext";

} // namespace

void ScreenContext::lendTo(QQmlEngine& engine) const {
    lendToEngine(engine, lentName, const_cast<ScreenContext*>(this));
}

const ScreenContext& ScreenContext::of(const QQmlEngine* engine) {
    return *static_cast<const ScreenContext*>(lentToEngine(engine, lentName));
}

} // namespace norva
