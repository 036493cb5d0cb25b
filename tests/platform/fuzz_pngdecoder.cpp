// libFuzzer target for the screenshot PNG decoder: any bytes at all must decode or be
// refused without a crash or a sanitizer report, and an image it gives must have the
// size the header names, also when decoded into memory of the caller's.

#include "screen/pngdecoder.h"

#include <QImage>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QSize> header = platform::screenshotPngSize(file);
    // The decoder sizes its image from the header; keep what a run allocates small (two
    // images of at most 1 MB), or larger images take most of the fuzzing time in
    // allocating and filling memory. A header of any size is still read above.
    if (!header || qint64(header->width()) * header->height() > 1 << 18)
        return 0;
    const std::optional<QImage> image = platform::decodeScreenshotPng(file);
    if (image && image->size() != *header)
        std::abort();
    QImage into(*header, QImage::Format_RGB32);
    const std::optional<QImage> again = platform::decodeScreenshotPng(file, &into);
    if (bool(again) != bool(image) || (again && *again != *image))
        std::abort();
    return 0;
}
