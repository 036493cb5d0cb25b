#pragma once

#include <chrono>

namespace platform {

// On Qt's Wayland platform: returns once the compositor has drawn `frames` frames after
// everything this program asked of it so far (a window it hid, above all), or once
// `bound` is up; false then. The evidence is a window of its own, borderless and fully
// transparent, so that it shows in no frame and no screenshot: the compositor answers a
// surface's frame callback only after it has drawn a frame that follows the surface's
// commit, and it handles one client's requests in order, so the hide came before.
bool waitForCompositorFrames(int frames, std::chrono::milliseconds bound);

} // namespace platform
