#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace norva::mini::desktop {

struct ScreenArea {
    QRect geometry;
    QRect available; // without panels and docks
};

// A saved top-left corner of a window of `size`, pulled into the available
// area of the screen nearest to where it would stand (the one it overlaps
// most, else the closest), so that the whole window can be seen. Kept as it
// is when there is no screen.
QPoint placedPosition(QPoint saved, QSize size, const QList<ScreenArea>& screens);

// The screens of the running application.
QList<ScreenArea> currentScreens();

} // namespace norva::mini::desktop
