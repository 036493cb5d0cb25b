#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace tools {

// The pixel of a screen's image under the pointer. The pointer is at `position` on the
// desktop, in logical pixels (fractions included: a scaled screen reports its odd device
// pixels as halves, thirds, ...); the screen starts at `origin` on the desktop, its image
// has `pixels` pixels and `ratio` of them per logical pixel. A pointer at or past the
// screen's last logical pixel reads the image's last row or column.
QPoint pixelUnderPointer(QPointF position, QPoint origin, QSize pixels, qreal ratio);

// Where a pointer over the middle of an image pixel is, relative to the screen's origin,
// in logical pixels. pixelUnderPointer() of that point is the pixel again.
QPointF pointerOverPixel(QPoint pixel, qreal ratio);

// The index of the rectangle holding a point, or -1 (screens in device coordinates).
int screenAt(const QList<QRect> &screens, QPoint point);

} // namespace tools
