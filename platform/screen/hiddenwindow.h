#pragma once

#include "platform/screen/capturedscreen.h"

#include <QImage>
#include <QRect>

namespace platform {

// Whether a shot of the screens still shows a window hidden before it was taken: nearly
// every one of the window's pixels, as the window showed them just before the hide, where
// it lay. `place` is in the window system's device pixels, as the screens' native
// rectangles are; only screens shot at that scale are compared.
bool shotShowsWindow(const ScreenShot &shot, const QRect &place, const QImage &pixels);

} // namespace platform
