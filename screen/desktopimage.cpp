#include "screen/desktopimage.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// How far the image's scale may lie from the screens' own ratios: on Qt's Wayland
// platform a ratio is the compositor's scale rounded up (2 for 1.5), and through
// Xwayland the screens show a ratio of 1 at a compositor scale of up to 3 or 4, times
// any scale of Qt's own. An image further off is no shot of this layout (a 1x1 image
// is not the 1280x1024 screen), and its size decides memory before its pixels are read.
constexpr double ScaleBelowRatio = 2;
constexpr double ScaleAboveRatio = 4;

} // namespace

std::optional<QList<ScreenPart>> screenPartsOfDesktopImage(const QList<QRect> &geometries,
                                                           const QList<qreal> &ratios, QSize image)
{
    QRect desktop;
    for (const QRect &g : geometries)
        desktop |= g;
    if (geometries.isEmpty() || desktop.isEmpty() || image.isEmpty())
        return std::nullopt;
    const double scaleX = double(image.width()) / desktop.width();
    const double scaleY = double(image.height()) / desktop.height();
    // One scale for the whole layout: a compositor rounds each size to whole pixels, no
    // more.
    if (std::abs(desktop.height() * scaleX - image.height()) > 1.0)
        return std::nullopt;
    qreal least = 1, most = 1;
    if (!ratios.isEmpty()) {
        const auto [low, high] = std::minmax_element(ratios.cbegin(), ratios.cend());
        least = *low;
        most = *high;
    }
    if (scaleX < least / ScaleBelowRatio || scaleX > most * ScaleAboveRatio)
        return std::nullopt;

    QList<ScreenPart> parts;
    for (qsizetype i = 0; i < geometries.size(); ++i) {
        const QRect g = geometries[i].translated(-desktop.topLeft());
        // Each edge rounded on its own, so that neighbouring screens share their edge
        // and the outer edges are the image's.
        const int left = int(std::lround(g.x() * scaleX));
        const int top = int(std::lround(g.y() * scaleY));
        const int right = int(std::lround((g.x() + g.width()) * scaleX));
        const int bottom = int(std::lround((g.y() + g.height()) * scaleY));
        const QRect rect = QRect(left, top, right - left, bottom - top) & QRect(QPoint(), image);
        if (rect.isEmpty() || g.isEmpty())
            return std::nullopt;
        const qreal own = ratios.value(i, 1.0);
        const bool deviceSized = std::abs(rect.width() - g.width() * own) <= 1.0 &&
                                 std::abs(rect.height() - g.height() * own) <= 1.0;
        parts.append({rect, deviceSized ? own : qreal(rect.width()) / g.width()});
    }
    return parts;
}

} // namespace platform
