#pragma once

#include "screen/x11/x11screen.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

class QScreen;

namespace platform {

// How many image pixels make one logical pixel. An image of the screen's device size
// keeps the screen's own ratio: a ratio such as 1.25 cannot be recovered exactly from
// sizes that were rounded to whole pixels. A platform that grabs at another size (at
// logical size, say) gets the ratio its image has.
qreal imagePixelRatio(QSize logical, QSize pixels, qreal screenRatio);

// Where a screen lies in the window system's device pixels: as the X server lays it out,
// found by its origin (Qt keeps a screen's device origin as its logical one and scales
// only its size). Without an X server, the scaled geometry.
QRect nativeRectOf(const QScreen *screen, const std::optional<QList<x11::Monitor>> &monitors);

} // namespace platform
