// Renders the scalable icon into one file of pixels per size, at build time, so that the
// program sets its window icon without loading an SVG renderer, or decoding any image,
// at start-up.
//
//   pigmora_rendericon ICON.svg OUTDIR SIZE...
//
// Uses Qt's SVG image-format plugin; writes OUTDIR/NAME-SIZE.rgba: the square's pixels
// row by row, four bytes each (red, green, blue, alpha, not premultiplied), nothing else.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: pigmora_rendericon ICON.svg OUTDIR SIZE...\n");
        return 2;
    }
    const QString svg = args.at(1);
    const QDir out(args.at(2));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "pigmora_rendericon: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    for (const QString &sizeText : args.mid(3)) {
        const int size = sizeText.toInt();
        QImageReader reader(svg, "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read().convertToFormat(QImage::Format_RGBA8888);
        const QString path = out.filePath(
            QStringLiteral("%1-%2.rgba").arg(QFileInfo(svg).completeBaseName()).arg(size));
        QFile file(path);
        bool written = size > 0 && image.size() == QSize(size, size) &&
                       file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (int y = 0; written && y < size; ++y)
            written = file.write(reinterpret_cast<const char *>(image.constScanLine(y)),
                                 qint64(size) * 4) == qint64(size) * 4;
        if (!written || !file.flush()) {
            std::fprintf(stderr, "pigmora_rendericon: cannot render %s at %s: %s\n",
                         qPrintable(svg), qPrintable(sizeText), qPrintable(reader.errorString()));
            return 1;
        }
    }
    return 0;
}
