/*
 * Keeps the last known dark preference and reads it again when the desktop portal's watcher
 * reports a change; without the portal it is read once, at construction.
 */
#include "shell/platform_brightness.h"

#include <QGuiApplication>
#include <QPalette>

#ifdef NORVA_DESKTOP_PORTAL
#include "system_facts.h"
#endif

namespace norva {

namespace {

bool startPaletteIsDark() {
    // Read once, before any theme of the app was applied.
    static const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    return dark;
}

} // namespace

PlatformBrightness::PlatformBrightness(QObject* parent)
    : QObject(parent) {
    // Called for its side effect: it fixes the start value while the palette is still the
    // platform's.
    startPaletteIsDark();
#ifdef NORVA_DESKTOP_PORTAL
    auto* watcher = new mini::desktop::SystemFactsWatcher(this);
    connect(watcher, &mini::desktop::SystemFactsWatcher::changed, this,
            &PlatformBrightness::reload);
#endif
    reload();
}

void PlatformBrightness::reload() {
#ifdef NORVA_DESKTOP_PORTAL
    // A portal that gives no answer leaves the start palette to decide.
    const bool dark = mini::desktop::portalPrefersDark(QDBusConnection::sessionBus())
                          .value_or(startPaletteIsDark());
#else
    const bool dark = startPaletteIsDark();
#endif
    if (dark != m_dark) {
        m_dark = dark;
        emit changed();
    }
}

} // namespace norva
