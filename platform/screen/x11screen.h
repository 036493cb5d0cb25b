#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

struct xcb_connection_t;
struct xcb_screen_t;

namespace platform::x11 {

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

// A pixmap on the X server made over the segment a grab was read into, so that the
// server holds the very pixels the program holds; freed with the last reference.
class SharedPixmap
{
public:
    SharedPixmap(std::uint32_t pixmap, std::uint32_t segment, QSize size, int depth);
    ~SharedPixmap();
    SharedPixmap(const SharedPixmap &) = delete;
    SharedPixmap &operator=(const SharedPixmap &) = delete;

    std::uint32_t id() const { return m_pixmap; }
    QSize size() const { return m_size; }
    int depth() const { return m_depth; }

private:
    std::uint32_t m_pixmap;
    std::uint32_t m_segment;
    QSize m_size;
    int m_depth;
};

struct RootGrab
{
    // Device pixels in root coordinates, Format_RGB32, taken as they are without any
    // colour conversion. The image's memory is the segment itself, freed with the last
    // copy of the image.
    QImage image;
    // The same pixels on the server, where it can make a pixmap of shared memory.
    std::shared_ptr<const SharedPixmap> pixmap;
};

// The whole root window, as the X server holds it, read into memory made for this read
// and handed to the server as a file descriptor (MIT-SHM 1.2): the server can reach that
// memory and nothing else, whatever IPC namespace it runs in. Nothing when the server
// has no MIT-SHM 1.2, cannot take descriptors from this process (a remote display), or
// keeps pixels in another layout than 32-bit xRGB.
std::optional<RootGrab> grabRoot();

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

} // namespace platform::x11
