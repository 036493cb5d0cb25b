#pragma once

#include "screen/capturedscreen.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

namespace platform {

// The screens an image of the whole desktop shows (see screenPartsOfDesktopImage()).
struct DesktopLayout
{
    QList<QRect> geometries;
    QList<qreal> ratios;
};
DesktopLayout screensLayout();

// The size of the image of the desktop, as it most likely comes: the rectangle that holds
// every screen, at the primary screen's scale.
QSize likelyDesktopImageSize();

// Takes an image of the whole desktop for the screens' `layout`, in Format_RGB32 and of a
// size that fits it, running `whileWaiting` while the image is being made, and putting
// the pixels into the memory `into` gives for the image's size where it gives any: memory
// the X server shares where it does, else an image of its own, made (and written once
// through) while the shot is taken.
using DesktopShooter = std::function<std::optional<QImage>(
    const DesktopLayout &layout, const std::function<void()> &whileWaiting,
    const std::function<QImage *(QSize)> &into)>;

// Every screen, cut from the image of the desktop that `shoot` takes. The screens' native
// origins are their places in that image; on Xwayland the X server keeps a copy of it.
// `whileWaiting` runs while the shot is taken.
std::optional<ScreenShot> captureScreensOfDesktop(const DesktopShooter &shoot,
                                                  const std::function<void()> &whileWaiting = {});

} // namespace platform
