// The screenshot PNG decoder against Qt's own PNG reader: the same pixels for every
// image Qt's writer makes of the kinds a portal writes, and nothing for damaged files or
// other kinds.
#include "screen/pngdecoder.h"

#include "support/allocationlimit.h"
#include "support/pngfile.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Noise, flat areas and gradients, so that the writer's adaptive filtering uses every
// row filter.
QImage pattern(QSize size, QImage::Format format, quint32 seed)
{
    QImage image(size, format);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            QRgb rgb;
            switch ((y / 7) % 4) {
            case 0:
                rgb = random.generate() | 0xff000000;
                break;
            case 1:
                rgb = 0xff3366cc;
                break;
            case 2:
                rgb = qRgb(x * 255 / size.width(), y % 256, (x + y) % 256);
                break;
            default:
                rgb = qRgb((x * 7) % 256, (x * x + y) % 256, 255 - x % 256);
                break;
            }
            image.setPixel(x, y, rgb);
        }
    }
    return image;
}

QByteArray png(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(quality);
    return writer.write(image) ? bytes : QByteArray();
}

QImage readByQt(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    return QImageReader(&buffer, "png").read().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestPngDecoder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodesAsQtReads_data();
    void decodesAsQtReads();
    void refusesDamagedFiles_data();
    void refusesDamagedFiles();
    void leavesOtherKindsToQt_data();
    void leavesOtherKindsToQt();
    void refusesASizeItsDataCannotFillBeforeAllocating_data();
    void refusesASizeItsDataCannotFillBeforeAllocating();
    void noMemoryForTheImageGivesNothing();
};

void TestPngDecoder::decodesAsQtReads_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<int>("quality");

    QTest::newRow("one pixel, RGB") << QSize(1, 1) << QImage::Format_RGB32 << 50;
    QTest::newRow("odd size, RGB") << QSize(17, 45) << QImage::Format_RGB32 << 50;
    QTest::newRow("screen-wide rows, RGB, best compression")
        << QSize(1280, 64) << QImage::Format_RGB32 << 0;
    QTest::newRow("screen-wide rows, RGB, no compression")
        << QSize(1280, 64) << QImage::Format_RGB32 << 100;
    QTest::newRow("opaque RGBA") << QSize(333, 77) << QImage::Format_ARGB32 << 50;
    QTest::newRow("tall, one column") << QSize(1, 300) << QImage::Format_RGB32 << 50;
}

void TestPngDecoder::decodesAsQtReads()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    QFETCH(int, quality);

    const QByteArray bytes = png(pattern(size, format, 11), quality);
    QVERIFY(!bytes.isEmpty());
    const std::optional<QImage> decoded = platform::decodeScreenshotPng(bytes);
    QVERIFY(decoded);
    QCOMPARE(decoded->format(), QImage::Format_RGB32);
    const QImage byQt = readByQt(bytes);
    QCOMPARE(*decoded, byQt);

    // Inflated into memory made ahead: of the image's size, of one too small for it (the
    // decode makes its own), and of a larger one that an image of other pixels went
    // through first.
    platform::PngRowMemory exact(size);
    QVERIFY(platform::decodeScreenshotPng(bytes, nullptr, &exact) == byQt);
    platform::PngRowMemory small(QSize(size.width(), std::max(1, size.height() / 2)));
    QVERIFY(platform::decodeScreenshotPng(bytes, nullptr, &small) == byQt);
    platform::PngRowMemory used(size + QSize(3, 5));
    QVERIFY(platform::decodeScreenshotPng(png(pattern(size + QSize(3, 5), format, 12), quality),
                                          nullptr, &used));
    QVERIFY(platform::decodeScreenshotPng(bytes, nullptr, &used) == byQt);
}

void TestPngDecoder::refusesDamagedFiles_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("keep");

    // Where to flip a byte (counted from the end where negative), or how much to keep.
    QTest::newRow("a byte of the image data") << -40 << -1;
    QTest::newRow("a byte of the header") << 18 << -1;
    QTest::newRow("the signature") << 1 << -1;
    QTest::newRow("cut in the image data") << -1 << 200;
    QTest::newRow("cut before the end chunk") << -1 << -12;
    QTest::newRow("nothing but the signature") << -1 << 8;
    QTest::newRow("empty") << -1 << 0;
}

void TestPngDecoder::refusesDamagedFiles()
{
    QFETCH(int, at);
    QFETCH(int, keep);

    QByteArray bytes = png(pattern(QSize(64, 64), QImage::Format_RGB32, 5), 50);
    if (keep != -1)
        bytes.truncate(keep >= 0 ? keep : bytes.size() + keep);
    if (at != -1) {
        const int i = at >= 0 ? at : int(bytes.size()) + at;
        bytes[i] = char(bytes[i] ^ 0x5a);
    }
    QVERIFY(!platform::decodeScreenshotPng(bytes));
}

void TestPngDecoder::leavesOtherKindsToQt_data()
{
    QTest::addColumn<QImage::Format>("format");

    QTest::newRow("palette") << QImage::Format_Indexed8;
    QTest::newRow("grey") << QImage::Format_Grayscale8;
    QTest::newRow("16 bits a channel") << QImage::Format_RGBA64;
}

void TestPngDecoder::leavesOtherKindsToQt()
{
    QFETCH(QImage::Format, format);
    const QImage image = pattern(QSize(32, 32), QImage::Format_RGB32, 3).convertToFormat(format);
    const QByteArray bytes = png(image, 50);
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!platform::decodeScreenshotPng(bytes));
}

void TestPngDecoder::refusesASizeItsDataCannotFillBeforeAllocating_data()
{
    QTest::addColumn<QByteArray>("file");

    // Deflate makes at most 1032 bytes of one.
    QTest::newRow("32767x32767 in 68 bytes")
        << pngfile::declaring(32767, 32767, QByteArray(11, '\0'));
    QTest::newRow("32000x25600 in 2 MB")
        << pngfile::declaring(32000, 25600, QByteArray(2000000, '\0'));
    QTest::newRow("1280x1024 in 100 bytes") << pngfile::declaring(1280, 1024, QByteArray(48, '\0'));
}

void TestPngDecoder::refusesASizeItsDataCannotFillBeforeAllocating()
{
    QFETCH(QByteArray, file);
    allocation::refused = 0;
    QVERIFY(!platform::decodeScreenshotPng(file));
    QCOMPARE(allocation::refused.load(), 0);
}

void TestPngDecoder::noMemoryForTheImageGivesNothing()
{
    // The 4 MB the decoder inflates into a 1280x1024 image, in a program that can have
    // no more than 1 MB at once: refused like a damaged file, no exception out of it.
    const QByteArray bytes = png(pattern(QSize(1280, 1024), QImage::Format_RGB32, 7), 50);
    allocation::refused = 0;
    allocation::limit = std::size_t(1) << 20;
    const std::optional<QImage> image = platform::decodeScreenshotPng(bytes);
    allocation::limit = std::size_t(64) << 20;
    QVERIFY(!image);
    QVERIFY(allocation::refused > 0);
    QVERIFY(platform::decodeScreenshotPng(bytes));
}

QTEST_APPLESS_MAIN(TestPngDecoder)
#include "tst_pngdecoder.moc"
