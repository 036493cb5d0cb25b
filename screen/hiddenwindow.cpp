/*
 * Tells whether a window that was hidden still appears in a shot, by comparing its remembered
 * pixels with those of the screens. With a known place one comparison settles it; without one, a
 * search for the window's middle row finds candidate places, and each goes through that same
 * comparison.
 */
#include "screen/hiddenwindow.h"

namespace platform {

bool shotShowsWindow(const ScreenShot &shot, const QRect &place, const QImage &pixels)
{
    if (pixels.size() != place.size() || pixels.format() != QImage::Format_RGB32)
        return false;
    // Counted over all screens together, so a window lying across two is judged as a whole. Of
    // 1000 pixels compared, 900 equal ones are enough and 899 are not; with none compared the
    // answer is no.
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
                // The mask leaves out the top byte, which holds no colour in Format_RGB32.
                if (((window[x - place.left()] ^ shown[x - screen.nativeOrigin.x()]) & 0xffffff) ==
                    0)
                    ++same;
            }
        }
    }
    // A desktop behind the window may match it here and there, never nearly everywhere.
    return compared > 0 && same * 10 >= compared * 9;
}

bool shotShowsWindowAnywhere(const ScreenShot &shot, const QImage &pixels)
{
    if (pixels.format() != QImage::Format_RGB32 || pixels.isNull())
        return false;
    const int width = pixels.width(), height = pixels.height();
    // A row across the middle, looked for pixel by pixel; the whole window is compared
    // only where all of it matches.
    const int row = height / 2;
    const auto *wanted = reinterpret_cast<const QRgb *>(pixels.constScanLine(row));
    for (const CapturedScreen &screen : shot) {
        const QImage &image = screen.image;
        if (image.format() != QImage::Format_RGB32 || image.width() < width ||
            image.height() < height)
            continue;
        // Here y is where the middle row would lie: a window 100 high on an image 1080 high gives
        // y from 50 to 1030, so tops from 0 to 980.
        for (int y = row; y <= image.height() - height + row; ++y) {
            const auto *shown = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x <= image.width() - width; ++x) {
                if (((shown[x] ^ wanted[0]) & 0xffffff) != 0)
                    continue;
                // This row has to match in full, though the comparison after it lets a tenth of
                // the pixels differ.
                int i = 1;
                while (i < width && ((shown[x + i] ^ wanted[i]) & 0xffffff) == 0)
                    ++i;
                if (i < width)
                    continue;
                // Compared at the shot's own pixels, whatever its scale.
                CapturedScreen unscaled = screen;
                // shotShowsWindow() skips screens with a ratio other than 1.
                unscaled.image.setDevicePixelRatio(1.0);
                const QRect place(screen.nativeOrigin + QPoint(x, y - row), pixels.size());
                if (shotShowsWindow({unscaled}, place, pixels))
                    return true;
            }
        }
    }
    return false;
}

} // namespace platform
