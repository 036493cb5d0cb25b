#pragma once

#include "screen/capturedscreen.h"

#include <QAnyStringView>
#include <QFlags>
#include <QImage>
#include <QLatin1StringView>
#include <QPoint>
#include <QRgb>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace platform {

// How the dropper gets at the screen in this session: hides a window from it, freezes
// it, puts its windows on the screen's own pixels and finds the pointer there. One
// implementation for each way the window system lets a program read the screen; the
// dropper asks forSession() and never knows which it got. What a way cannot do it
// refuses (false, nothing), and says so beforehand in capabilities().
class ScreenAccess
{
public:
    enum class Capability
    {
        // frozenScreens() gives an image of every screen.
        FrozenImage = 0x01,
        // placeOnDevicePixels() places a window on the window system's device pixels.
        PlacesWindowsOnDevicePixels = 0x02,
        // showAsBackground() and showImageAsBackground() have the window system paint an
        // image itself as a window maps.
        PaintsBackgrounds = 0x04,
        // nativePointerPosition() tells where the pointer is in device pixels.
        TellsPointerPosition = 0x08,
        // moveNativePointer() moves it.
        MovesPointer = 0x10,
        // A window knows where the pointer is as soon as it shows, before the pointer
        // moves: nativePointerPosition(), or else QCursor::pos(), is where it is now. Not
        // on Qt's Wayland platform, where a new window learns the pointer's place only
        // from the compositor's enter event, and QCursor::pos() until then is the last
        // place the pointer was seen on any of this program's windows.
        KnowsPointerAtOnce = 0x20,
        // pickColour() lets the desktop's own picker take a pixel, with no frozen image.
        PicksColour = 0x40,
    };
    Q_DECLARE_FLAGS(Capabilities, Capability)

    virtual ~ScreenAccess();

    virtual Capabilities capabilities() const = 0;

    // Hides a window and returns once the screen no longer shows it: once the window
    // manager has taken its frame away and a compositing manager has repainted where it
    // was, waiting a short bounded time at most. On a bare X server that is at once.
    virtual void hideFromScreen(QWidget *window, const std::function<void()> &hide) = 0;

    // Every screen as it is now. Nothing when the screens cannot be read (a window system
    // that refuses screen capture, a screen that yields no image). `whileWaiting` runs
    // while a way that waits for another program's shot (the desktop portal) waits, and
    // only then: the caller's work in it overlaps the shot.
    virtual std::optional<ScreenShot>
    frozenScreens(const std::function<void()> &whileWaiting = {}) = 0;

    // Why the last frozenScreens() gave nothing.
    enum class Failure
    {
        // The screens cannot be read.
        Unreadable,
        // The user gave up waiting for them (Esc).
        Cancelled,
        // The desktop refuses this program screenshots: the user said so.
        Refused,
    };
    virtual Failure lastFailure() const;

    // A pixel the user chooses with the desktop's own picker, where PicksColour. Nothing
    // when the user cancels (`cancelled`, unless null, is then set) or the picker fails.
    virtual std::optional<QRgb> pickColour(bool *cancelled);

    // Places and sizes a window over a captured screen in the window system's device
    // pixels, exactly: logical sizes of a scaled screen round away its last device row or
    // column. False where the window system takes only logical geometry.
    virtual bool placeOnDevicePixels(QWidget *window, const CapturedScreen &screen);

    // Gives a window (or a widget with a native window of its own) that covers a captured
    // screen and is not shown yet that screen's image as its background: the window
    // system paints it itself the moment it shows the window, before the program has
    // painted anything. False where the window system keeps no copy; the program's own
    // painting then shows the image.
    virtual bool showAsBackground(QWidget *window, const CapturedScreen &screen);

    // Gives a window that is not shown yet an image of its own size (device pixels) as its
    // background, painted by the window system when it maps the window. False where the
    // window system keeps no such copy.
    virtual bool showImageAsBackground(QWidget *window, const QImage &image);

    // The pointer's position in the window system's device pixel coordinates, where the
    // window system tells it; logical positions lose the odd pixels of a scaled screen.
    virtual std::optional<QPoint> nativePointerPosition();

    // Moves the pointer to a device pixel, where the window system allows it.
    virtual bool moveNativePointer(QPoint position);

    // The name of the way for a Qt platform and whether its X server is Xwayland: the
    // first row of the table of ways (screenaccess.cpp) that fits the session. `kwin` tells
    // whether KWin owns its name on the session bus, and is asked only where a way that
    // needs KWin fits the session otherwise.
    static QLatin1StringView wayFor(QStringView platformName, bool xwayland,
                                    const std::function<bool()> &kwin);
    // The way of that name, made with the way it wraps; null for a name no way has.
    static std::unique_ptr<ScreenAccess> make(QAnyStringView way);
    // The way of this session, chosen the first time it is asked for: a program does not
    // change its display.
    static ScreenAccess &forSession();
    // Whether KWin owns its name on the session bus.
    static bool kwinOnSessionBus();
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ScreenAccess::Capabilities)

} // namespace platform
