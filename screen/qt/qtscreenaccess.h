#pragma once

#include "screen/screenaccess.h"

namespace platform {

// Qt's screen grab (QScreen::grabWindow), on a platform that is neither X11 nor Wayland
// (Qt's offscreen and minimal platforms among them). Such a platform tells no device
// pixels, no pointer of its own and keeps no window backgrounds: the program paints the
// frozen screens itself. Its pointer is Qt's own, so QCursor::pos() is where it is.
class QtScreenAccess : public ScreenAccess
{
public:
    Capabilities capabilities() const override
    {
        return Capability::FrozenImage | Capability::KnowsPointerAtOnce;
    }
    // Nothing to wait for: no window system this program can ask paints the screen.
    void hideFromScreen(QWidget *window, const std::function<void()> &hide) override;
    std::optional<ScreenShot> frozenScreens(const std::function<void()> &whileWaiting) override;
};

// Every screen through Qt's grab, in Format_RGB32; on X11 placed where the X server lays
// the screens out.
std::optional<ScreenShot> captureScreensByQt();

} // namespace platform
