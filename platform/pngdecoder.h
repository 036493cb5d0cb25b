#pragma once

#include <QByteArrayView>
#include <QImage>
#include <optional>

namespace platform {

// Decodes the kind of PNG file a desktop portal writes for a screenshot (8 bits a
// channel, RGB or RGBA, not interlaced) into Format_RGB32, the colour values as they
// stand and any alpha dropped. It inflates the whole image at once (libdeflate), several
// times faster than a PNG library that inflates row by row through zlib: on a 1280x1024
// shot that is most of the time between the portal's answer and the frozen image.
// Nothing for any other kind of PNG (Qt's reader then reads it), nor for a damaged file:
// a chunk whose checksum is wrong, compressed data that do not inflate to exactly the
// image, an unknown row filter.
std::optional<QImage> decodeScreenshotPng(QByteArrayView file);

} // namespace platform
