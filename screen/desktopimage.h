#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

namespace platform {

// Where one screen lies in an image of the whole desktop, and how many of the image's
// pixels make one of the screen's logical pixels.
struct ScreenPart
{
    QRect rect;
    qreal ratio = 1;

    friend bool operator==(const ScreenPart &, const ScreenPart &) = default;
};

// Finds every screen in an image of the whole desktop, as the desktop portal gives it:
// the screens' logical layout (`geometries`, as QScreen::geometry gives them, with
// their `ratios`) drawn at one scale, image size over the size of the rectangle that
// holds every screen. Each screen's part is its place in that rectangle at that scale;
// it keeps the screen's own ratio where its part has the screen's device size, so that
// one screen at a scale of 1 or 2 maps pixel for pixel. Nothing when the image is not
// the layout at one scale (its proportions differ by more than a pixel), its scale lies
// below half the smallest ratio or above four times the largest, or a screen would get
// no pixels: never a part of the wrong place. It needs the image's size alone, so that a
// file's declared size is checked before anything is allocated for its pixels.
std::optional<QList<ScreenPart>> screenPartsOfDesktopImage(const QList<QRect> &geometries,
                                                           const QList<qreal> &ratios, QSize image);

} // namespace platform
