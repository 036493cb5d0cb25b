// Renders the scalable icon into one PNG file per size, at build time, so that the
// program sets its window icon without loading an SVG renderer at start-up.
//
//   pigmora_rendericon ICON.svg OUTDIR SIZE...
//
// Uses Qt's SVG image-format plugin; writes OUTDIR/NAME-SIZE.png.

#include <QDir>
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
        const QImage image = reader.read();
        const QString file = out.filePath(
            QStringLiteral("%1-%2.png").arg(QFileInfo(svg).completeBaseName()).arg(size));
        if (size <= 0 || image.isNull() || !image.save(file, "png", 100)) {
            std::fprintf(stderr, "pigmora_rendericon: cannot render %s at %s: %s\n",
                         qPrintable(svg), qPrintable(sizeText), qPrintable(reader.errorString()));
            return 1;
        }
    }
    return 0;
}
