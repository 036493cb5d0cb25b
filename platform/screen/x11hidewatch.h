#pragma once

#include <QRect>
#include <cstdint>

struct xcb_connection_t;

namespace platform::x11 {

// Watches a window being hidden until the screen no longer shows it. On a bare X
// server the unmap takes the window off the screen at once; a window manager takes its
// frame away only when it has seen the unmap, and a compositing manager repaints the
// screen some time later still. Made before the window is hidden, so that nothing that
// follows the hide is missed; waits in wait(), after it, never longer than a short
// bound.
class HideWatch
{
public:
    explicit HideWatch(std::uintptr_t window);
    ~HideWatch();
    HideWatch(const HideWatch &) = delete;
    HideWatch &operator=(const HideWatch &) = delete;

    // Returns once the window manager's frame is unmapped and a compositor has repainted
    // where the window was (and has stopped repainting there), or once the bound is up.
    void wait();

private:
    // A connection of its own: Qt reads every event of its connection itself.
    xcb_connection_t *m_connection = nullptr;
    // The window manager's frame around the window, or none.
    std::uint32_t m_frame = 0;
    // Watching the root for a compositor's repaints, or none.
    std::uint32_t m_damage = 0;
    std::uint8_t m_damageEvent = 0;
    // Where the window or its frame lies in the root, device pixels.
    QRect m_area;
};

} // namespace platform::x11
