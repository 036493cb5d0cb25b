#include "tools/pixelmapping.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

// A position that came from a device pixel, divided by a ratio such as 1.5 or 1.25 and
// multiplied back, can land a rounding error below that pixel's edge; flooring it then
// would read the neighbour. No real position lies this close below an edge.
constexpr double EdgeTolerance = 1e-6;

int pixelAlong(double logical, qreal ratio, int count)
{
    const int pixel = int(std::floor(logical * ratio + EdgeTolerance));
    return std::clamp(pixel, 0, std::max(count - 1, 0));
}

} // namespace

QPoint pixelUnderPointer(QPointF position, QPoint origin, QSize pixels, qreal ratio)
{
    const QPointF onScreen = position - QPointF(origin);
    return {pixelAlong(onScreen.x(), ratio, pixels.width()),
            pixelAlong(onScreen.y(), ratio, pixels.height())};
}

QPointF pointerOverPixel(QPoint pixel, qreal ratio)
{
    return {(pixel.x() + 0.5) / ratio, (pixel.y() + 0.5) / ratio};
}

int screenAt(const QList<QRect> &screens, QPoint point)
{
    for (int i = 0; i < screens.size(); ++i) {
        if (screens[i].contains(point))
            return i;
    }
    return -1;
}

} // namespace tools
