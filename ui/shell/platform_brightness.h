#pragma once

#include <QObject>

namespace norva {

// Whether the platform prefers dark colours, and when that preference
// changes: the desktop portal's colour scheme where there is one, else the
// platform palette the app was started with (the app's own theme replaces
// the palette later, so it tells nothing about the platform then).
class PlatformBrightness : public QObject {
    Q_OBJECT
public:
    explicit PlatformBrightness(QObject* parent = nullptr);

    bool dark() const { return m_dark; }

signals:
    void changed();

private:
    void reload();

    bool m_dark = false;
};

} // namespace norva
