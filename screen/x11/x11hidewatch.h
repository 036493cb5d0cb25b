#pragma once

#include <QRect>
#include <chrono>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace platform::x11 {

// Under a compositing window manager that tells a window when a frame that shows its
// last update is drawn (_NET_WM_FRAME_DRAWN, as mutter does on Xwayland): tells when it
// has drawn frames after a moment. The evidence is an override-redirect window of its
// own, one pixel, fully transparent, so that it shows in no frame and no shot, with the
// extended sync counter the message answers. Made (and mapped) before the moment, so that
// the window manager has taken it up by then; nothing where the window manager names no
// such message.
class FrameWitness
{
public:
    FrameWitness();
    ~FrameWitness();
    FrameWitness(const FrameWitness &) = delete;
    FrameWitness &operator=(const FrameWitness &) = delete;

    // Returns true once the window manager has told of `frames` frames, the first for a
    // change made by this call (a frame it may have begun just before) and each begun
    // after the one before was drawn, or false once `bound` is up, and at once where
    // there is no witness. A window manager that told of no frame in all that time gets
    // no witness again in this run.
    bool waitForFrames(int frames, std::chrono::milliseconds bound);

private:
    // Tells the window manager that the window has drawn a new frame.
    void nextFrame();

    // A connection of its own: the messages come to the connection that made the window.
    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_window = 0;
    std::uint32_t m_extended = 0;
    std::uint32_t m_frameDrawn = 0;
    // The extended counter's value, even between frames.
    std::uint32_t m_value = 0;
    // A message of a frame drawn has come, of any value.
    bool m_told = false;
};

// Watches a window being hidden until the screen no longer shows it. On a bare X
// server the unmap takes the window off the screen at once; a window manager takes its
// frame away only when it has seen the unmap, and a compositing manager repaints the
// screen some time later still, when it gets to it: under load long after the server
// itself has exposed the root where the frame was. So under a compositor the evidence is
// the screen itself: the window's area as the screen showed it before the hide, compared
// with the same area after it. Made before the window is hidden, so that nothing that
// follows the hide is missed; waits in wait(), after it, never longer than a bound.
class HideWatch
{
public:
    explicit HideWatch(std::uintptr_t window);
    ~HideWatch();
    HideWatch(const HideWatch &) = delete;
    HideWatch &operator=(const HideWatch &) = delete;

    // Returns once the window manager's frame is unmapped and, under a compositor, the
    // screen no longer shows the window and has stopped changing there; or once the bound
    // is up (a window most of whose pixels are the desktop's own shows no difference to
    // wait for).
    void wait();

private:
    // A connection of its own: Qt reads every event of its connection itself.
    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    // The window manager's frame around the window, or none.
    std::uint32_t m_frame = 0;
    // Watching the root for a compositor's repaints, or none.
    std::uint32_t m_damage = 0;
    std::uint8_t m_damageEvent = 0;
    // Where the window or its frame lies in the root, device pixels.
    QRect m_area;
    // Where the window's own content lies in the root, as far as it is on the screen,
    // and the screen there before the hide, as the server lays out its pixels; empty
    // where the server could not give it.
    QRect m_content;
    std::vector<std::uint8_t> m_before;
    // How the compared pixels are laid out: bytes a pixel, and the one byte of each that
    // holds no colour (32 bits a pixel at depth 24), or -1.
    int m_pixelBytes = 0;
    int m_padding = -1;
};

} // namespace platform::x11
