/*
 * Cuts one root-window read into per-screen images and turns the calls on a window or the pointer
 * into X requests. A shot made here carries the server's pixmap and each screen's rectangle in it,
 * and the placing and background calls later take these back from the CapturedScreen. No state is
 * kept between calls: what links a shot to its windows travels in the shot itself.
 */
#include "screen/x11/x11screenaccess.h"

#include "screen/qt/qtscreenaccess.h"
#include "screen/screenplace.h"
#include "screen/x11/x11hidewatch.h"
#include "screen/x11/x11screen.h"
#include "screen/x11/x11sharedmemory.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

void releaseSharedImage(void *image)
{
    delete static_cast<QImage *>(image);
}

// The part of an image that lies in rect, sharing its memory: the copy of the whole
// image it holds keeps that memory alive as long as the part lives.
QImage sharedPart(const QImage &whole, const QRect &rect)
{
    auto *keeper = new QImage(whole);
    // The offset is in bytes: at 32 bits a pixel, a part starting at x = 1920 begins 7680 bytes
    // into its row. The part keeps the whole image's bytes per line, so each next row skips the
    // other screens' pixels.
    auto *bits = const_cast<uchar *>(whole.constScanLine(rect.y())) +
                 qsizetype(rect.x()) * (whole.depth() / 8);
    return QImage(bits, rect.width(), rect.height(), whole.bytesPerLine(), whole.format(),
                  releaseSharedImage, keeper);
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
        // The monitors are asked for after the root was read, so a layout changed in between may
        // reach past the image. The intersection keeps sharedPart() inside its memory: a screen
        // 1920 wide at x = 1920 keeps 1080 columns of a root 3000 wide.
        const QRect native = nativeRectOf(screen, monitors) & root->rect();
        // One screen without pixels gives up the whole shot, so that frozenScreens() takes them
        // all through Qt rather than mixing two sources.
        if (native.isEmpty())
            return std::nullopt;
        QImage image = sharedPart(*root, native);
        image.setDevicePixelRatio(imagePixelRatio(geometry.size(), native.size(), ratio));
        // All screens share one pixmap, which is null where the server made none;
        // showAsBackground() then returns false.
        shot.append({screen->name(), geometry, image, native.topLeft(), grab->pixmap, native});
    }
    if (shot.isEmpty())
        return std::nullopt;
    return shot;
}

ScreenAccess::Capabilities X11ScreenAccess::capabilities() const
{
    return Capability::FrozenImage | Capability::PlacesWindowsOnDevicePixels |
           Capability::PaintsBackgrounds | Capability::TellsPointerPosition |
           Capability::MovesPointer | Capability::KnowsPointerAtOnce;
}

void X11ScreenAccess::hideFromScreen(QWidget *window, const std::function<void()> &hide)
{
    x11::HideWatch watch(window->internalWinId());
    hide();
    watch.wait();
}

std::optional<ScreenShot> X11ScreenAccess::frozenScreens(const std::function<void()> &)
{
    if (std::optional<ScreenShot> shot = captureScreensBySharedMemory())
        return shot;
    return captureScreensByQt();
}

bool X11ScreenAccess::placeOnDevicePixels(QWidget *window, const CapturedScreen &screen)
{
    if (!window->isWindow() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    // Only a screen read from this X server's root lies on its device pixels. One read
    // through shared memory is a part of the root by its making.
    if (!screen.serverPixels) {
        const std::optional<QRect> root = x11::rootRect();
        if (!root || !root->contains(screen.nativeRect()))
            return false;
    }
    return x11::setWindowGeometry(window->winId(), screen.nativeRect());
}

bool X11ScreenAccess::showAsBackground(QWidget *window, const CapturedScreen &screen)
{
    const auto *pixmap = dynamic_cast<const x11::SharedPixmap *>(screen.serverPixels.get());
    // The cast gives null for a screen without server pixels too. A child widget with no native
    // window is refused, since winId() would create one for it.
    if (!pixmap || (!window->isWindow() && !window->internalWinId()))
        return false;
    return x11::setWindowBackground(window->winId(), *pixmap, screen.serverPart);
}

bool X11ScreenAccess::showImageAsBackground(QWidget *window, const QImage &image)
{
    if (!window->isWindow() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    return x11::setWindowBackgroundImage(window->winId(), image);
}

std::optional<QPoint> X11ScreenAccess::nativePointerPosition()
{
    return x11::pointerPosition();
}

bool X11ScreenAccess::moveNativePointer(QPoint position)
{
    return x11::warpPointer(position);
}

} // namespace platform
