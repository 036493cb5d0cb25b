#include "platform/windowicon.h"

#include <QDir>
#include <QImageReader>
#include <QPixmap>

namespace platform {

QIcon iconFromPngDirectory(const QString &directory)
{
    QIcon icon;
    const QDir dir(directory);
    // Filtered by hand: a name filter would bring in the regular-expression engine.
    for (const QString &name : dir.entryList(QDir::Files)) {
        if (!name.endsWith(QLatin1String(".png")))
            continue;
        QImageReader reader(dir.filePath(name), "png");
        // With the format fixed and no guessing, no plugin is asked.
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace platform
