#include "platform/windowicon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <cmath>

namespace platform {

QIcon iconFromPixelDirectory(const QString &directory)
{
    QIcon icon;
    const QDir dir(directory);
    // Filtered by hand: a name filter would bring in the regular-expression engine.
    for (const QString &name : dir.entryList(QDir::Files)) {
        if (!name.endsWith(QLatin1String(".rgba")))
            continue;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray pixels = file.readAll();
        const int side = int(std::lround(std::sqrt(double(pixels.size()) / 4)));
        if (side <= 0 || qsizetype(side) * side * 4 != pixels.size())
            continue;
        const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), side, side,
                           side * 4, QImage::Format_RGBA8888);
        // fromImage copies the pixels, so the image need not outlive the bytes.
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace platform
