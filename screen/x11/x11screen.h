#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

struct xcb_connection_t;
struct xcb_screen_t;

namespace platform::x11 {

class SharedPixmap;

// Direct access to the X server the application is connected to. Every function
// returns nothing (or false) when the application does not run on X11.

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
// An xcb reply, freed with its owner.
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Qt's own connection: requests on it are handled by the server in the order they are
// sent, after everything Qt sent before (the main window's unmap, above all).
xcb_connection_t *connection();

// The X screen Qt shows its windows on: the one the display name asks for.
const xcb_screen_t *defaultScreen(xcb_connection_t *c);

// A screen as the X server lays it out: where it lies in the root window, in device
// pixels.
struct Monitor
{
    QRect rect;
};

// The X server's screens: its RandR monitors, or the CRTCs of its outputs, or else the
// whole root window as one screen. Nothing without an X server.
std::optional<QList<Monitor>> monitors();

// The root window's rectangle now, in device pixels.
std::optional<QRect> rootRect();

// Places and sizes a window in device pixels, as they are, without Qt's logical
// rounding: a scaled screen's size need not be a whole number of logical pixels.
bool setWindowGeometry(std::uintptr_t window, const QRect &rect);

// Makes a part of a pixmap the background of a window that is not mapped yet: the
// server then paints it itself the moment it maps the window, and wherever the window
// is exposed later, before the program draws anything.
bool setWindowBackground(std::uintptr_t window, const SharedPixmap &pixmap, const QRect &part);

// Makes an image (Format_RGB32, device pixels) the background of a window that is not
// mapped yet, through a pixmap of the screen's depth; false where the server keeps pixels
// in another layout. A window of another depth keeps no background.
bool setWindowBackgroundImage(std::uintptr_t window, const QImage &image);

// The pointer in root coordinates, in device pixels.
std::optional<QPoint> pointerPosition();

// Moves the pointer to a device pixel of the root window.
bool warpPointer(QPoint position);

// After the program unmapped a window: returns true once the window manager has let go
// of it, as it says by setting the window's WM_STATE to Withdrawn or taking it away (at
// once where none manages the window), or false once the bound is up. A compositor that
// is also the window manager (a Wayland desktop's, on Xwayland) has taken the unmap up by
// then, but may still show the window in what it draws or shoots next (GNOME's did; see
// FrameWitness).
bool waitUntilWithdrawn(std::uintptr_t window, std::chrono::milliseconds bound);

// A mapped window's own pixels as the X server holds them (Format_RGB32), and where it
// lies in the root, in device pixels; nothing where the server keeps another layout.
struct WindowPixels
{
    QRect rect;
    QImage image;
};
std::optional<WindowPixels> windowPixels(std::uintptr_t window);

} // namespace platform::x11
