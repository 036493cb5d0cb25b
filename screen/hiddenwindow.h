#pragma once

#include "screen/capturedscreen.h"

#include <QImage>
#include <QRect>

#include <optional>

namespace platform {

// Whether a shot of the screens still shows a window hidden before it was taken: nearly
// every one of the window's pixels, as the window showed them just before the hide, where
// it lay. `place` is in the window system's device pixels, as the screens' native
// rectangles are; only screens shot at that scale are compared.
bool shotShowsWindow(const ScreenShot &shot, const QRect &place, const QImage &pixels);

// The same where the window's place is not known (Qt's Wayland platform, where only the
// compositor knows it): wherever one of the shot's screens shows all of it.
bool shotShowsWindowAnywhere(const ScreenShot &shot, const QImage &pixels);

// How a hidden window looked, and where, if the window system tells that.
struct HiddenWindow
{
    QImage pixels;
    std::optional<QRect> place;
    bool showsIn(const ScreenShot &shot) const
    {
        return place ? shotShowsWindow(shot, *place, pixels)
                     : shotShowsWindowAnywhere(shot, pixels);
    }
};

} // namespace platform
