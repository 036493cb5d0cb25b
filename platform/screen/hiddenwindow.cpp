#include "platform/screen/hiddenwindow.h"

namespace platform {

bool shotShowsWindow(const ScreenShot &shot, const QRect &place, const QImage &pixels)
{
    if (pixels.size() != place.size() || pixels.format() != QImage::Format_RGB32)
        return false;
    qint64 compared = 0, same = 0;
    for (const CapturedScreen &screen : shot) {
        if (screen.image.format() != QImage::Format_RGB32 || screen.ratio() != 1.0)
            continue;
        const QRect part = place & screen.nativeRect();
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const auto *window =
                reinterpret_cast<const QRgb *>(pixels.constScanLine(y - place.top()));
            const auto *shown = reinterpret_cast<const QRgb *>(
                screen.image.constScanLine(y - screen.nativeOrigin.y()));
            for (int x = part.left(); x <= part.right(); ++x) {
                ++compared;
                if (((window[x - place.left()] ^ shown[x - screen.nativeOrigin.x()]) & 0xffffff) ==
                    0)
                    ++same;
            }
        }
    }
    // A desktop behind the window may match it here and there, never nearly everywhere.
    return compared > 0 && same * 10 >= compared * 9;
}

} // namespace platform
