#pragma once

#include "screen/capturedscreen.h"
#include "screen/desktopshot.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>

namespace platform {

// The pixels KWin's ScreenShot2 writes to the pipe, as its reply describes them: rows of
// `stride` bytes in a QImage format.
struct RawImageLayout
{
    QSize size;
    qsizetype stride = 0;
    QImage::Format format = QImage::Format_Invalid;

    qint64 byteCount() const { return qint64(stride) * size.height(); }
};

// The layout a reply's results give (type "raw", width, height, stride, format), or
// nothing: for another type, a format that is not a plain RGB format of 24, 32 or 64 bits,
// rows too short for their pixels or longer than a GPU's padding makes them, or a size
// that does not fit the screens' `layout` (as screenPartsOfDesktopImage() sees it). All of
// it is checked before anything is allocated for the pixels.
std::optional<RawImageLayout> rawImageOfReply(const QVariantMap &results,
                                              const DesktopLayout &layout);

// The pixels `data` holds, exactly raw.byteCount() bytes of them, in Format_RGB32; into
// `into` where it is an image of raw.size in that format. Nothing when `data` has more or
// fewer bytes.
std::optional<QImage> decodeRawImage(const RawImageLayout &raw, QByteArrayView data,
                                     QImage *into = nullptr);

// What asking KWin for the desktop came to.
struct KWinShot
{
    enum class Outcome
    {
        // `desktop` holds the image.
        Taken,
        // KWin is not there, offers no ScreenShot2 or refuses this program: the portal
        // is the way.
        Refused,
        // KWin took no image in time, or sent one that is not the desktop.
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    QImage desktop;
};

// The whole desktop through KWin's ScreenShot2 (CaptureWorkspace without the pointer, at
// the screens' device resolution), read from a pipe on a thread of its own while the
// reply comes. `whileWaiting` runs once the call has gone out; `into` gives memory of the
// reply's size to put the pixels in, or nothing (as for readPortalScreenshot()).
KWinShot kwinDesktopShot(const DesktopLayout &layout, std::chrono::milliseconds timeout,
                         const std::function<void()> &whileWaiting = {},
                         const std::function<QImage *(QSize)> &into = {});

} // namespace platform
