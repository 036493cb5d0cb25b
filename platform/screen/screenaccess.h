#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QScreen;
class QWidget;

namespace platform {

namespace x11 {
class SharedPixmap;
}

// One screen as it looked at the moment of a capture.
struct CapturedScreen
{
    QString name;
    // Where the screen lies on the desktop, in logical pixels (QScreen::geometry).
    QRect geometry;
    // The screen's pixels, as many as could be read: device pixels wherever the window
    // system gives them. The image's device pixel ratio is how many of its pixels make
    // one logical pixel of the geometry.
    QImage image;
    // The top-left pixel in the window system's own (device pixel) coordinates, as the
    // window system lays the screen out.
    QPoint nativeOrigin;

    // The same pixels kept by the window system, where it keeps them, and where in them
    // this screen lies.
    std::shared_ptr<const x11::SharedPixmap> serverPixels;
    QRect serverPart;

    qreal ratio() const { return image.devicePixelRatio(); }
    QRect nativeRect() const { return {nativeOrigin, image.size()}; }
};

// Every screen, in the order of QGuiApplication::screens().
using ScreenShot = QList<CapturedScreen>;

// Reads every screen as it is now. In a Wayland session asks the desktop portal for it;
// elsewhere takes the X server's framebuffer through MIT-SHM where it can, and falls back
// to Qt's screen grab. Nothing when the screens cannot be read
// (a window system that refuses screen capture, a screen that yields no image).
// `whileWaiting` runs while the desktop portal takes the shot, and only then.
std::optional<ScreenShot> captureScreens(const std::function<void()> &whileWaiting = {});

// The two ways, one by one.
std::optional<ScreenShot> captureScreensBySharedMemory();
std::optional<ScreenShot> captureScreensByQt();

// Hides a window and returns once the screen no longer shows it: once the window
// manager has taken its frame away and a compositing manager has repainted where it
// was, waiting a short bounded time at most. On a bare X server that is at once.
void hideFromScreen(QWidget *window, const std::function<void()> &hide);

// Places and sizes a window over a captured screen in the window system's device
// pixels, exactly: logical sizes of a scaled screen round away its last device row or
// column. False where the window system takes only logical geometry.
bool placeOnDevicePixels(QWidget *window, const CapturedScreen &screen);

// Gives a window (or a widget with a native window of its own) that covers a captured
// screen and is not shown yet that screen's image
// as its background: the window system paints it itself the moment it shows the window,
// before the program has painted anything. False where the window system keeps no
// copy; the program's own painting then shows the image.
bool showAsBackground(QWidget *window, const CapturedScreen &screen);

// Gives a window that is not shown yet an image of its own size (device pixels) as its
// background, painted by the window system when it maps the window. False where the
// window system keeps no such copy.
bool showImageAsBackground(QWidget *window, const QImage &image);

// The pointer's position in the window system's device pixel coordinates, where the
// window system tells it; logical positions lose the odd pixels of a scaled screen.
std::optional<QPoint> nativePointerPosition();

// Moves the pointer to a device pixel, where the window system allows it.
bool moveNativePointer(QPoint position);

} // namespace platform
