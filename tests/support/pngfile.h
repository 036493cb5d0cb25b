#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstdint>

namespace pngfile {

inline std::uint32_t crc32(const QByteArray &bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= std::uint8_t(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray chunk(const char *type, const QByteArray &body)
{
    QByteArray typed = QByteArray(type, 4) + body;
    QByteArray out(4, '\0');
    qToBigEndian(std::uint32_t(body.size()), out.data());
    out += typed;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(typed), crc.data());
    return out + crc;
}

// A PNG file whose header declares an 8-bit RGB image of `width` x `height` and whose one
// image data chunk holds `data` as it is: the checksums are right, whatever the data.
inline QByteArray declaring(std::uint32_t width, std::uint32_t height, const QByteArray &data)
{
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8;
    header[9] = 2;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) +
           chunk("IEND", {});
}

} // namespace pngfile
