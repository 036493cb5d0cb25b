#include "platform/screen/screenaccess.h"

#include "platform/screen/portalscreen.h"
#include "platform/screen/waylandsession.h"
#include "platform/screen/x11hidewatch.h"
#include "platform/screen/x11screen.h"
#include "platform/screen/x11sharedmemory.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace platform {

namespace {

// How many image pixels make one logical pixel. An image of the screen's device size
// keeps the screen's own ratio: a ratio such as 1.25 cannot be recovered exactly from
// sizes that were rounded to whole pixels. A platform that grabs at another size (at
// logical size, say) gets the ratio its image has.
qreal pixelRatio(QSize logical, QSize pixels, qreal screenRatio)
{
    if (std::abs(pixels.width() - logical.width() * screenRatio) <= 1.0 &&
        std::abs(pixels.height() - logical.height() * screenRatio) <= 1.0)
        return screenRatio;
    return logical.width() > 0 ? qreal(pixels.width()) / logical.width() : 1.0;
}

void releaseSharedImage(void *image)
{
    delete static_cast<QImage *>(image);
}

// The part of an image that lies in rect, sharing its memory: the copy of the whole
// image it holds keeps that memory alive as long as the part lives.
QImage sharedPart(const QImage &whole, const QRect &rect)
{
    auto *keeper = new QImage(whole);
    auto *bits = const_cast<uchar *>(whole.constScanLine(rect.y())) +
                 qsizetype(rect.x()) * (whole.depth() / 8);
    return QImage(bits, rect.width(), rect.height(), whole.bytesPerLine(), whole.format(),
                  releaseSharedImage, keeper);
}

// Where a screen lies in the window system's device pixels: as the X server lays it out,
// found by its origin (Qt keeps a screen's device origin as its logical one and scales
// only its size). Without an X server, the scaled geometry.
QRect nativeRectOf(const QScreen *screen, const std::optional<QList<x11::Monitor>> &monitors)
{
    const QRect geometry = screen->geometry();
    if (monitors) {
        for (const x11::Monitor &m : *monitors) {
            if (m.rect.topLeft() == geometry.topLeft())
                return m.rect;
        }
        if (monitors->size() == 1 && QGuiApplication::screens().size() == 1)
            return monitors->first().rect;
    }
    const qreal ratio = screen->devicePixelRatio();
    return QRect(geometry.topLeft(),
                 QSize(qRound(geometry.width() * ratio), qRound(geometry.height() * ratio)));
}

} // namespace

std::optional<ScreenShot> captureScreensBySharedMemory()
{
    const std::optional<x11::SharedMemory> memory = x11::SharedMemory::ofServer();
    const std::optional<x11::SharedImage> grab = memory ? memory->readRoot() : std::nullopt;
    if (!grab)
        return std::nullopt;
    const QImage *root = &grab->image;
    const std::optional<QList<x11::Monitor>> monitors = x11::monitors();
    ScreenShot shot;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        const QRect native = nativeRectOf(screen, monitors) & root->rect();
        if (native.isEmpty())
            return std::nullopt;
        QImage image = sharedPart(*root, native);
        image.setDevicePixelRatio(pixelRatio(geometry.size(), native.size(), ratio));
        shot.append({screen->name(), geometry, image, native.topLeft(), grab->pixmap, native});
    }
    if (shot.isEmpty())
        return std::nullopt;
    return shot;
}

std::optional<ScreenShot> captureScreensByQt()
{
    const std::optional<QList<x11::Monitor>> monitors = x11::monitors();
    ScreenShot shot;
    for (QScreen *screen : QGuiApplication::screens()) {
        QImage image;
        {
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
            pixelRatio(geometry.size(), image.size(), screen->devicePixelRatio()));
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

std::optional<ScreenShot> captureScreens(const std::function<void()> &whileWaiting)
{
    // In a Wayland session only the compositor holds the desktop; the Xwayland root is
    // black but for the X11 windows, so neither way below may be taken there.
    if (isWaylandSession())
        return captureScreensByPortal(whileWaiting);
    if (std::optional<ScreenShot> shot = captureScreensBySharedMemory())
        return shot;
    return captureScreensByQt();
}

void hideFromScreen(QWidget *window, const std::function<void()> &hide)
{
    // In a Wayland session the compositor paints the desktop and Xwayland's root shows
    // none of it: the portal's shot waits for the hide on its own.
    if (isWaylandSession()) {
        hide();
        return;
    }
    x11::HideWatch watch(window->internalWinId());
    hide();
    watch.wait();
}

bool placeOnDevicePixels(QWidget *window, const CapturedScreen &screen)
{
    if (!window->isWindow() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    // Only a screen read from this X server's root lies on its device pixels: a screen
    // taken from the desktop portal (on Xwayland) is placed in the portal's image, at the
    // portal's scale. One read from the root through shared memory is a part of the root
    // by its making.
    if (isWaylandSession())
        return false;
    if (!screen.serverPixels) {
        const std::optional<QRect> root = x11::rootRect();
        if (!root || !root->contains(screen.nativeRect()))
            return false;
    }
    return x11::setWindowGeometry(window->winId(), screen.nativeRect());
}

bool showAsBackground(QWidget *window, const CapturedScreen &screen)
{
    if (!screen.serverPixels || (!window->isWindow() && !window->internalWinId()))
        return false;
    return x11::setWindowBackground(window->winId(), *screen.serverPixels, screen.serverPart);
}

bool showImageAsBackground(QWidget *window, const QImage &image)
{
    if (!window->isWindow() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    return x11::setWindowBackgroundImage(window->winId(), image);
}

std::optional<QPoint> nativePointerPosition()
{
    // Xwayland's pointer is in X11 coordinates, not in those of the portal's image, and
    // it leaves the compositor's pointer where it is.
    if (isWaylandSession())
        return std::nullopt;
    return x11::pointerPosition();
}

bool moveNativePointer(QPoint position)
{
    if (isWaylandSession())
        return false;
    return x11::warpPointer(position);
}

} // namespace platform
