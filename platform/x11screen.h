#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform::x11 {

// Direct access to the X server the application is connected to. Every function
// returns nothing (or false) when the application does not run on X11.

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

// The whole root window, as the X server holds it, read through one MIT-SHM segment
// made for this read. Nothing when the server has no MIT-SHM, cannot share memory with
// this process (a remote display), or keeps pixels in another layout than 32-bit xRGB.
std::optional<RootGrab> grabRoot();

// Makes a part of a pixmap the background of a window that is not mapped yet: the
// server then paints it itself the moment it maps the window, and wherever the window
// is exposed later, before the program draws anything.
bool setWindowBackground(std::uintptr_t window, const SharedPixmap &pixmap, const QRect &part);

// The pointer in root coordinates, in device pixels.
std::optional<QPoint> pointerPosition();

// Moves the pointer to a device pixel of the root window.
bool warpPointer(QPoint position);

} // namespace platform::x11
