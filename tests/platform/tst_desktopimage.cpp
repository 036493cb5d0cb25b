// Finding each screen in the desktop portal's image of the whole desktop, from the
// screens' logical geometries and the image's size.
#include "screen/desktopimage.h"

#include <QTest>

using platform::ScreenPart;

namespace {

using Parts = QList<ScreenPart>;

} // namespace

Q_DECLARE_METATYPE(Parts)

class TestDesktopImage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void screensAreFoundInTheImage_data();
    void screensAreFoundInTheImage();
    void anImageThatIsNotTheLayoutIsRefused_data();
    void anImageThatIsNotTheLayoutIsRefused();
};

void TestDesktopImage::screensAreFoundInTheImage_data()
{
    QTest::addColumn<QList<QRect>>("geometries");
    QTest::addColumn<QList<qreal>>("ratios");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<Parts>("parts");

    QTest::newRow("one screen at 1") << QList<QRect>{{0, 0, 1280, 1024}} << QList<qreal>{1}
                                     << QSize(1280, 1024) << Parts{{{0, 0, 1280, 1024}, 1}};
    QTest::newRow("one screen at 2") << QList<QRect>{{0, 0, 640, 512}} << QList<qreal>{2}
                                     << QSize(1280, 1024) << Parts{{{0, 0, 1280, 1024}, 2}};
    // Xwayland shows X11 clients the logical size at a ratio of 1; the portal gives the
    // device pixels.
    QTest::newRow("one screen at 2, seen through Xwayland")
        << QList<QRect>{{0, 0, 640, 512}} << QList<qreal>{1} << QSize(1280, 1024)
        << Parts{{{0, 0, 1280, 1024}, 2}};
    QTest::newRow("one screen at 1.5") << QList<QRect>{{0, 0, 1280, 720}} << QList<qreal>{1.5}
                                       << QSize(1920, 1080) << Parts{{{0, 0, 1920, 1080}, 1.5}};
    // A compositor rounds the logical size of 2256x1504 at 1.75 to whole pixels.
    QTest::newRow("uneven size at 1.75") << QList<QRect>{{0, 0, 1289, 859}} << QList<qreal>{1.75}
                                         << QSize(2256, 1504) << Parts{{{0, 0, 2256, 1504}, 1.75}};
    QTest::newRow("two screens side by side")
        << QList<QRect>{{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}} << QList<qreal>{1, 1}
        << QSize(3200, 1080) << Parts{{{0, 0, 1280, 1024}, 1}, {{1280, 0, 1920, 1080}, 1}};
    QTest::newRow("a screen left of the origin")
        << QList<QRect>{{0, 0, 1280, 1024}, {-1920, 0, 1920, 1080}} << QList<qreal>{1, 1}
        << QSize(3200, 1080) << Parts{{{1920, 0, 1280, 1024}, 1}, {{0, 0, 1920, 1080}, 1}};
    QTest::newRow("stacked, a screen above the origin")
        << QList<QRect>{{0, 0, 1920, 1080}, {0, -1024, 1280, 1024}} << QList<qreal>{1, 1}
        << QSize(1920, 2104) << Parts{{{0, 1024, 1920, 1080}, 1}, {{0, 0, 1280, 1024}, 1}};
    // The whole layout at the largest scale, as wlroots' portal shoots it: the screen
    // at 1 is drawn at 2 as well.
    QTest::newRow("scales of 1 and 2, drawn at 2")
        << QList<QRect>{{0, 0, 1280, 1024}, {1280, 0, 960, 540}} << QList<qreal>{1, 2}
        << QSize(4480, 2048) << Parts{{{0, 0, 2560, 2048}, 2}, {{2560, 0, 1920, 1080}, 2}};
    // The scales at the ends of the range: Qt's Wayland platform rounds a compositor
    // scale of 1.5 up to a ratio of 2, Xwayland shows a scale of 4 at a ratio of 1.
    QTest::newRow("a ratio of 2 for a scale of 1.5")
        << QList<QRect>{{0, 0, 1280, 720}} << QList<qreal>{2} << QSize(1920, 1080)
        << Parts{{{0, 0, 1920, 1080}, 1.5}};
    QTest::newRow("one screen at 4, seen through Xwayland")
        << QList<QRect>{{0, 0, 1280, 1024}} << QList<qreal>{1} << QSize(5120, 4096)
        << Parts{{{0, 0, 5120, 4096}, 4}};
}

void TestDesktopImage::screensAreFoundInTheImage()
{
    QFETCH(QList<QRect>, geometries);
    QFETCH(QList<qreal>, ratios);
    QFETCH(QSize, image);
    QFETCH(Parts, parts);

    const std::optional<Parts> found =
        platform::screenPartsOfDesktopImage(geometries, ratios, image);
    QVERIFY(found);
    QCOMPARE(found->size(), parts.size());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QCOMPARE((*found)[i].rect, parts[i].rect);
        QCOMPARE((*found)[i].ratio, parts[i].ratio);
    }
}

void TestDesktopImage::anImageThatIsNotTheLayoutIsRefused_data()
{
    QTest::addColumn<QList<QRect>>("geometries");
    QTest::addColumn<QSize>("image");

    QTest::newRow("other proportions") << QList<QRect>{{0, 0, 1280, 1024}} << QSize(1920, 1080);
    QTest::newRow("one screen of two")
        << QList<QRect>{{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}} << QSize(1280, 1024);
    QTest::newRow("no image") << QList<QRect>{{0, 0, 1280, 1024}} << QSize();
    // The proportions right, the scale not that of any screen.
    QTest::newRow("one pixel") << QList<QRect>{{0, 0, 1280, 1024}} << QSize(1, 1);
    QTest::newRow("below half the ratio") << QList<QRect>{{0, 0, 1280, 1024}} << QSize(630, 504);
    QTest::newRow("above four times the ratio")
        << QList<QRect>{{0, 0, 1280, 1024}} << QSize(5200, 4160);
    QTest::newRow("25 times the screen's size")
        << QList<QRect>{{0, 0, 1280, 1024}} << QSize(32000, 25600);
    QTest::newRow("no screen") << QList<QRect>{} << QSize(1280, 1024);
}

void TestDesktopImage::anImageThatIsNotTheLayoutIsRefused()
{
    QFETCH(QList<QRect>, geometries);
    QFETCH(QSize, image);
    const QList<qreal> ratios(geometries.size(), 1.0);
    QVERIFY(!platform::screenPartsOfDesktopImage(geometries, ratios, image));
}

QTEST_APPLESS_MAIN(TestDesktopImage)
#include "tst_desktopimage.moc"
