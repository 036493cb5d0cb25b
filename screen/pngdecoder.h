#pragma once

#include <QByteArrayView>
#include <QImage>
#include <optional>
#include <vector>

namespace platform {

// Decodes the kind of PNG file a desktop portal writes for a screenshot (8 bits a
// channel, RGB or RGBA, not interlaced) into Format_RGB32, the colour values as they
// stand and any alpha dropped. It inflates the whole image at once (libdeflate), several
// times faster than a PNG library that inflates row by row through zlib: on a 1280x1024
// shot that is most of the time between the portal's answer and the frozen image.
// Nothing for any other kind of PNG (no portal writes one), nor for a damaged file:
// a chunk whose checksum is wrong, compressed data that do not inflate to exactly the
// image, an unknown row filter.
// With `into`, an image of the file's size in Format_RGB32 (see screenshotPngSize())
// that holds the only reference to its memory, the pixels are written into that memory.
// With `rows` large enough for the file's image, its rows are inflated there.
class PngRowMemory;
std::optional<QImage> decodeScreenshotPng(QByteArrayView file, QImage *into = nullptr,
                                          PngRowMemory *rows = nullptr);

// Memory for the rows a decode inflates before they become the image's pixels, made ahead
// of the decode (while a portal is still writing its shot) with every page of it already
// touched: the first writes to fresh memory cost as much as the rest of the decode.
class PngRowMemory
{
public:
    PngRowMemory() = default;
    // Enough for an RGBA (or RGB) image of `size`.
    explicit PngRowMemory(QSize size);

private:
    friend std::optional<QImage> decodeScreenshotPng(QByteArrayView, QImage *, PngRowMemory *);
    std::vector<unsigned char> m_bytes;
};

// The size of the image in a PNG file, as its header gives it.
std::optional<QSize> screenshotPngSize(QByteArrayView file);

} // namespace platform
