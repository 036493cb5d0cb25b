#pragma once

#include <QImage>
#include <QPoint>
#include <optional>

namespace platform::x11 {

// Direct access to the X server the application is connected to. Every function
// returns nothing (or false) when the application does not run on X11.

// The whole root window, as the X server holds it, read through one MIT-SHM segment
// made for this read: device pixels in root coordinates, Format_RGB32, taken as they
// are without any colour conversion. The image's memory is the segment itself, freed
// with the last copy of the image. Nothing when the server has no MIT-SHM, cannot share
// memory with this process (a remote display), or keeps pixels in another layout than
// 32-bit xRGB.
std::optional<QImage> grabRoot();

// The pointer in root coordinates, in device pixels.
std::optional<QPoint> pointerPosition();

// Moves the pointer to a device pixel of the root window.
bool warpPointer(QPoint position);

} // namespace platform::x11
