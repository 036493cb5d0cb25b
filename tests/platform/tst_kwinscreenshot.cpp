// Reading KWin's screenshot as its ScreenShot2 reply describes it and its pipe delivers
// it: every pixel format a compositor hands out, tight and padded rows, and the replies
// and byte counts that are no image of these screens.
#include "screen/kwin/kwinscreenshot.h"

#include <QTest>
#include <cstring>

using platform::DesktopLayout;
using platform::RawImageLayout;

namespace {

// One screen of 64 x 32 at a ratio of 1.
const DesktopLayout Screen{{QRect(0, 0, 64, 32)}, {1}};

// Every pixel a colour of its own, opaque, as a screen is.
QImage desktop()
{
    QImage image(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 8, (x + y) * 2));
    return image;
}

// The pixels as KWin writes them: rows of `stride` bytes, the padding after each row
// filled with junk.
QByteArray written(const QImage &image, qsizetype stride)
{
    QByteArray bytes(stride * image.height(), char(0x5a));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(bytes.data() + y * stride, image.constScanLine(y),
                    size_t(image.bytesPerLine()));
    return bytes;
}

QVariantMap reply(const QImage &image, qsizetype stride)
{
    return {{QStringLiteral("type"), QStringLiteral("raw")},
            {QStringLiteral("format"), quint32(image.format())},
            {QStringLiteral("width"), quint32(image.width())},
            {QStringLiteral("height"), quint32(image.height())},
            {QStringLiteral("stride"), quint32(stride)},
            {QStringLiteral("scale"), 1.0}};
}

} // namespace

class TestKWinScreenshot : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyFormatReadsAsTheDesktop_data();
    void everyFormatReadsAsTheDesktop();
    void aReplyThatIsNoImageOfTheseScreensIsRefused_data();
    void aReplyThatIsNoImageOfTheseScreensIsRefused();
    void pixelsOfAnotherCountAreRefused_data();
    void pixelsOfAnotherCountAreRefused();
};

void TestKWinScreenshot::everyFormatReadsAsTheDesktop_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<int>("padding");
    QTest::addColumn<bool>("intoGiven");
    const struct
    {
        const char *name;
        QImage::Format format;
    } formats[] = {
        // KWin's OpenGL readback, and its QPainter compositing.
        {"ARGB32", QImage::Format_ARGB32},
        {"ARGB32 premultiplied", QImage::Format_ARGB32_Premultiplied},
        {"RGB32", QImage::Format_RGB32},
        {"RGBX8888", QImage::Format_RGBX8888},
        {"RGBA8888", QImage::Format_RGBA8888},
        {"RGBA8888 premultiplied", QImage::Format_RGBA8888_Premultiplied},
        {"RGB888", QImage::Format_RGB888},
        {"BGR888", QImage::Format_BGR888},
        // Screens of 10 and 16 bits a channel.
        {"BGR30", QImage::Format_BGR30},
        {"A2RGB30 premultiplied", QImage::Format_A2RGB30_Premultiplied},
        {"RGBX64", QImage::Format_RGBX64},
        {"RGBA64 premultiplied", QImage::Format_RGBA64_Premultiplied},
    };
    for (const auto &f : formats) {
        QTest::addRow("%s", f.name) << f.format << 0 << false;
        QTest::addRow("%s, rows padded", f.name) << f.format << 64 << false;
        QTest::addRow("%s, into the memory given", f.name) << f.format << 0 << true;
    }
}

void TestKWinScreenshot::everyFormatReadsAsTheDesktop()
{
    QFETCH(QImage::Format, format);
    QFETCH(int, padding);
    QFETCH(bool, intoGiven);
    const QImage shot = desktop().convertToFormat(format);
    const qsizetype stride = shot.bytesPerLine() + padding;
    const std::optional<RawImageLayout> raw =
        platform::rawImageOfReply(reply(shot, stride), Screen);
    QVERIFY(raw);
    QCOMPARE(raw->size, QSize(64, 32));
    QCOMPARE(raw->byteCount(), stride * 32);
    QImage into(64, 32, QImage::Format_RGB32);
    into.fill(Qt::black);
    const std::optional<QImage> image =
        platform::decodeRawImage(*raw, written(shot, stride), intoGiven ? &into : nullptr);
    QVERIFY(image);
    QCOMPARE(image->format(), QImage::Format_RGB32);
    QCOMPARE(*image, desktop());
    if (intoGiven)
        QCOMPARE(image->constBits(), into.constBits());
}

void TestKWinScreenshot::aReplyThatIsNoImageOfTheseScreensIsRefused_data()
{
    QTest::addColumn<QVariantMap>("results");
    const QImage shot = desktop().convertToFormat(QImage::Format_ARGB32);
    const QVariantMap good = reply(shot, shot.bytesPerLine());
    const auto with = [&good](const char *key, const QVariant &value) {
        QVariantMap results = good;
        if (value.isValid())
            results.insert(QLatin1String(key), value);
        else
            results.remove(QLatin1String(key));
        return results;
    };
    QTest::newRow("another type") << with("type", QStringLiteral("png"));
    QTest::newRow("no type") << with("type", {});
    QTest::newRow("no stride") << with("stride", {});
    QTest::newRow("no format") << with("format", {});
    QTest::newRow("a width that is no number") << with("width", QStringLiteral("wide"));
    QTest::newRow("no pixels") << with("width", 0u);
    QVariantMap tiny = with("width", 1u);
    tiny.insert(QStringLiteral("height"), 1u);
    tiny.insert(QStringLiteral("stride"), 4u);
    QTest::newRow("1 x 1") << tiny;
    QTest::newRow("other proportions") << with("height", 64u);
    // Fits at a scale the layout allows, were it not four billion bytes.
    QVariantMap huge = with("width", 64000u);
    huge.insert(QStringLiteral("height"), 32000u);
    huge.insert(QStringLiteral("stride"), 256000u);
    QTest::newRow("a scale far beyond the screen's") << huge;
    QTest::newRow("a width beyond any int") << with("width", qulonglong(1) << 40);
    QTest::newRow("rows shorter than their pixels") << with("stride", 64u * 4 - 4);
    QTest::newRow("rows of 24-bit pixels for 32-bit ones") << with("stride", 64u * 3);
    QTest::newRow("rows far longer than padding makes them") << with("stride", 64u * 4 + 4096);
    QTest::newRow("rows off four-byte boundaries") << with("stride", 64u * 4 + 2);
    QTest::newRow("an invalid format") << with("format", quint32(QImage::Format_Invalid));
    QTest::newRow("an indexed format") << with("format", quint32(QImage::Format_Indexed8));
    QTest::newRow("a mono format") << with("format", quint32(QImage::Format_Mono));
    QTest::newRow("a grayscale format") << with("format", quint32(QImage::Format_Grayscale8));
    QTest::newRow("an alpha-only format") << with("format", quint32(QImage::Format_Alpha8));
    QTest::newRow("a format Qt does not have") << with("format", 999u);
}

void TestKWinScreenshot::aReplyThatIsNoImageOfTheseScreensIsRefused()
{
    QFETCH(QVariantMap, results);
    QVERIFY(!platform::rawImageOfReply(results, Screen));
}

void TestKWinScreenshot::pixelsOfAnotherCountAreRefused_data()
{
    QTest::addColumn<int>("difference");
    QTest::newRow("none") << -64 * 4 * 32;
    QTest::newRow("a row too few") << -64 * 4;
    QTest::newRow("a byte too few") << -1;
    QTest::newRow("a byte too many") << 1;
    QTest::newRow("a row too many") << 64 * 4;
}

void TestKWinScreenshot::pixelsOfAnotherCountAreRefused()
{
    QFETCH(int, difference);
    const QImage shot = desktop().convertToFormat(QImage::Format_ARGB32);
    const std::optional<RawImageLayout> raw =
        platform::rawImageOfReply(reply(shot, shot.bytesPerLine()), Screen);
    QVERIFY(raw);
    QByteArray bytes = written(shot, shot.bytesPerLine());
    QVERIFY(platform::decodeRawImage(*raw, bytes));
    bytes.resize(bytes.size() + difference, char(0x5a));
    QVERIFY(!platform::decodeRawImage(*raw, bytes));
}

QTEST_GUILESS_MAIN(TestKWinScreenshot)
#include "tst_kwinscreenshot.moc"
