/*
 * Relates Qt's logical screen geometry to image pixels and to the X server's monitor rectangles.
 */
#include "screen/screenplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace platform {

qreal imagePixelRatio(QSize logical, QSize pixels, qreal screenRatio)
{
    // Logical 1537x864 at 1.25 is 1921.25x1080: a 1921x1080 image is within one pixel, so 1.25 is
    // kept instead of 1921/1537.
    if (std::abs(pixels.width() - logical.width() * screenRatio) <= 1.0 &&
        std::abs(pixels.height() - logical.height() * screenRatio) <= 1.0)
        return screenRatio;
    return logical.width() > 0 ? qreal(pixels.width()) / logical.width() : 1.0;
}

QRect nativeRectOf(const QScreen *screen, const std::optional<QList<x11::Monitor>> &monitors)
{
    const QRect geometry = screen->geometry();
    if (monitors) {
        for (const x11::Monitor &m : *monitors) {
            if (m.rect.topLeft() == geometry.topLeft())
                return m.rect;
        }
        // No origin matched, but a sole monitor and a sole screen are taken to be the same.
        if (monitors->size() == 1 && QGuiApplication::screens().size() == 1)
            return monitors->first().rect;
    }
    const qreal ratio = screen->devicePixelRatio();
    return QRect(geometry.topLeft(),
                 QSize(qRound(geometry.width() * ratio), qRound(geometry.height() * ratio)));
}

} // namespace platform
