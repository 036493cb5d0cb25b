#include "screen/pngdecoder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <new>
#include <vector>

namespace platform {

namespace {

constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Larger than any desktop, small enough that sizes cannot overflow.
constexpr std::uint32_t MaxSide = 1 << 15;
// Deflate codes no more than 258 bytes in 2 bits: compressed data that would have to
// inflate to more than this many times their size are damaged, whatever the header says.
constexpr std::size_t MaxInflateRatio = 1032;

std::uint32_t bigEndian32(const unsigned char *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

struct Deleter
{
    void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
};

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Undoes one row's filter in place, against the row above (all zero for the first).
bool unfilter(unsigned char filter, unsigned char *row, const unsigned char *above,
              std::size_t length, std::size_t bpp)
{
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (std::size_t i = bpp; i < length; ++i)
            row[i] = static_cast<unsigned char>(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (std::size_t i = 0; i < length; ++i)
            row[i] = static_cast<unsigned char>(row[i] + above[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < length; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            row[i] = static_cast<unsigned char>(row[i] + ((left + above[i]) >> 1));
        }
        return true;
    case 4:
        for (std::size_t i = 0; i < length; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            const int upperLeft = i >= bpp ? above[i - bpp] : 0;
            row[i] = static_cast<unsigned char>(row[i] + paeth(left, above[i], upperLeft));
        }
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<QSize> screenshotPngSize(QByteArrayView file)
{
    const auto *data = reinterpret_cast<const unsigned char *>(file.data());
    // The signature, then the header chunk's length and type, then its width and height.
    if (file.size() < 24 || std::memcmp(data, Signature, sizeof Signature) != 0 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const std::uint32_t width = bigEndian32(data + 16), height = bigEndian32(data + 20);
    if (width == 0 || height == 0 || width > MaxSide || height > MaxSide)
        return std::nullopt;
    return QSize(int(width), int(height));
}

namespace {

// The inflated rows of an image `width` pixels wide: each with its filter byte.
std::size_t rowBytes(std::uint32_t width, std::uint32_t height, std::size_t bpp)
{
    return std::size_t(height) * (std::size_t(width) * bpp + 1);
}

std::optional<QImage> decode(QByteArrayView file, QImage *into, std::vector<unsigned char> *rows)
{
    const auto *data = reinterpret_cast<const unsigned char *>(file.data());
    const std::size_t size = std::size_t(file.size());
    if (size < sizeof Signature || std::memcmp(data, Signature, sizeof Signature) != 0)
        return std::nullopt;

    std::uint32_t width = 0, height = 0;
    std::size_t bpp = 0;
    std::vector<unsigned char> compressed;
    bool header = false, end = false;
    for (std::size_t at = sizeof Signature; !end;) {
        if (size - at < 12)
            return std::nullopt;
        const std::uint32_t length = bigEndian32(data + at);
        if (length > size - at - 12)
            return std::nullopt;
        const unsigned char *type = data + at + 4;
        const unsigned char *body = type + 4;
        if (libdeflate_crc32(0, type, length + 4) != bigEndian32(body + length))
            return std::nullopt;
        if (!header) {
            // The header comes first: 8-bit RGB (2) or RGBA (6), deflate, filter method
            // 0, no interlace. Anything else is left to Qt's reader.
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13)
                return std::nullopt;
            width = bigEndian32(body);
            height = bigEndian32(body + 4);
            if (width == 0 || height == 0 || width > MaxSide || height > MaxSide)
                return std::nullopt;
            if (body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] != 0 || body[11] != 0 ||
                body[12] != 0)
                return std::nullopt;
            bpp = body[9] == 2 ? 3 : 4;
            header = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed.insert(compressed.end(), body, body + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            end = true;
        } else if (std::memcmp(type, "PLTE", 4) == 0 || !(type[0] & 0x20)) {
            // A critical chunk this decoder does not know.
            return std::nullopt;
        }
        at += 12 + std::size_t(length);
    }

    const std::size_t stride = std::size_t(width) * bpp;
    const std::size_t rawSize = rowBytes(width, height, bpp);
    // Checked before the image's memory is allocated: a few bytes of a file may declare
    // gigabytes.
    if (rawSize / MaxInflateRatio > compressed.size())
        return std::nullopt;
    std::vector<unsigned char> ownRows;
    if (!rows || rows->size() < rawSize) {
        ownRows.resize(rawSize);
        rows = &ownRows;
    }
    unsigned char *const raw = rows->data();
    const std::unique_ptr<libdeflate_decompressor, Deleter> inflater(
        libdeflate_alloc_decompressor());
    std::size_t inflated = 0;
    if (!inflater ||
        libdeflate_zlib_decompress(inflater.get(), compressed.data(), compressed.size(), raw,
                                   rawSize, &inflated) != LIBDEFLATE_SUCCESS ||
        inflated != rawSize)
        return std::nullopt;

    const QSize imageSize{int(width), int(height)};
    QImage own;
    const bool intoGiven =
        into && into->size() == imageSize && into->format() == QImage::Format_RGB32;
    if (!intoGiven)
        own = QImage(imageSize, QImage::Format_RGB32);
    // Written in place: the caller's image holds the only reference to its memory.
    QImage &image = intoGiven ? *into : own;
    if (image.isNull())
        return std::nullopt;
    const std::vector<unsigned char> zeros(stride, 0);
    const unsigned char *above = zeros.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        unsigned char *row = raw + std::size_t(y) * (stride + 1);
        if (!unfilter(row[0], row + 1, above, stride, bpp))
            return std::nullopt;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
        const unsigned char *in = row + 1;
        for (std::uint32_t x = 0; x < width; ++x, in += bpp)
            out[x] = qRgb(in[0], in[1], in[2]);
        above = row + 1;
    }
    return image;
}

} // namespace

PngRowMemory::PngRowMemory(QSize size)
{
    if (size.isEmpty() || std::uint32_t(size.width()) > MaxSide ||
        std::uint32_t(size.height()) > MaxSide)
        return;
    try {
        // Zeroed, so that every page is there before the decode writes to it.
        m_bytes.resize(rowBytes(std::uint32_t(size.width()), std::uint32_t(size.height()), 4));
    } catch (const std::bad_alloc &) {
        // The decode makes its own.
    }
}

std::optional<QImage> decodeScreenshotPng(QByteArrayView file, QImage *into, PngRowMemory *rows)
{
    try {
        return decode(file, into, rows ? &rows->m_bytes : nullptr);
    } catch (const std::bad_alloc &) {
        // No memory for an image of the size the file declares: refused like a damaged
        // file, not the end of the program.
        return std::nullopt;
    }
}

} // namespace platform
