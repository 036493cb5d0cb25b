/*
 * Turns Qt's grab of each screen into one ScreenShot, all or nothing: a single null pixmap or
 * image discards the screens already taken. No screens at all also gives nothing, so a returned
 * shot is never empty.
 */
#include "screen/qt/qtscreenaccess.h"

#include "screen/screenplace.h"
#include "screen/x11/x11screen.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace platform {

void QtScreenAccess::hideFromScreen(QWidget *, const std::function<void()> &hide)
{
    hide();
}

std::optional<ScreenShot> QtScreenAccess::frozenScreens(const std::function<void()> &)
{
    return captureScreensByQt();
}

std::optional<ScreenShot> captureScreensByQt()
{
    // Asked once for the whole shot; when there is no list, nativeRectOf() falls back to the
    // scaled geometry.
    const std::optional<QList<x11::Monitor>> monitors = x11::monitors();
    ScreenShot shot;
    for (QScreen *screen : QGuiApplication::screens()) {
        QImage image;
        {
            // The pixmap dies with this block, before the conversion below allocates a second
            // image.
            const QPixmap pixmap = screen->grabWindow(0);
            if (pixmap.isNull())
                return std::nullopt;
            image = pixmap.toImage();
        }
        if (image.isNull())
            return std::nullopt;
        if (image.format() != QImage::Format_RGB32)
            image = image.convertToFormat(QImage::Format_RGB32);
        const QRect geometry = screen->geometry();
        image.setDevicePixelRatio(
            imagePixelRatio(geometry.size(), image.size(), screen->devicePixelRatio()));
        shot.append({screen->name(),
                     geometry,
                     image,
                     nativeRectOf(screen, monitors).topLeft(),
                     nullptr,
                     {}});
    }
    if (shot.isEmpty())
        return std::nullopt;
    return shot;
}

} // namespace platform
