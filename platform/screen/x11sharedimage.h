#pragma once

#include "platform/screen/x11screen.h"

#include <QSize>
#include <optional>

namespace platform::x11 {

// An image of the given size in memory this process shares with the X server, and a
// pixmap the server keeps over it: what the program writes into the image is what the
// server paints as a window background, with no copy over the connection. The memory is
// handed to the server as a file descriptor (MIT-SHM 1.2), so that the server can reach
// only this memory, whatever IPC namespace it runs in. Nothing where the server cannot
// take it (no MIT-SHM 1.2, no shared pixmaps, pixels in another layout than 32-bit
// xRGB), or the program does not run on X11.
std::optional<RootGrab> sharedImage(QSize size);

} // namespace platform::x11
