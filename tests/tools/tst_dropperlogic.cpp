// The dropper's pure parts: which image pixel lies under the pointer, the code built from
// a colour value, where the loupe goes.
#include "tools/loupe.h"
#include "tools/pickcode.h"
#include "tools/pixelmapping.h"

#include <QTest>

using namespace tools;

class TestDropperLogic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pointerMapsToTheDevicePixelUnderIt_data();
    void pointerMapsToTheDevicePixelUnderIt();
    void everyDevicePixelIsReachedAndNoNeighbour_data();
    void everyDevicePixelIsReachedAndNoNeighbour();
    void screenAtFindsTheScreenHoldingAPoint_data();
    void screenAtFindsTheScreenHoldingAPoint();

    void codeIsBuiltThroughBbggrr_data();
    void codeIsBuiltThroughBbggrr();

    void loupeGoesBesideThePointerAndStaysInside_data();
    void loupeGoesBesideThePointerAndStaysInside();
};

void TestDropperLogic::pointerMapsToTheDevicePixelUnderIt_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("pixel");

    const QSize fullHd(1920, 1080);
    QTest::newRow("1: top-left") << QPointF(0, 0) << QPoint(0, 0) << fullHd << 1.0 << QPoint(0, 0);
    QTest::newRow("1: inside a pixel")
        << QPointF(10.99, 20.5) << QPoint(0, 0) << fullHd << 1.0 << QPoint(10, 20);
    QTest::newRow("1: last column and row")
        << QPointF(1919, 1079) << QPoint(0, 0) << fullHd << 1.0 << QPoint(1919, 1079);
    QTest::newRow("1: past the last pixel")
        << QPointF(1920, 1080) << QPoint(0, 0) << fullHd << 1.0 << QPoint(1919, 1079);
    QTest::newRow("1: before the first pixel")
        << QPointF(-3, -0.5) << QPoint(0, 0) << fullHd << 1.0 << QPoint(0, 0);

    const QSize uhd(3840, 2160);
    QTest::newRow("2: even pixel")
        << QPointF(10, 20) << QPoint(0, 0) << uhd << 2.0 << QPoint(20, 40);
    QTest::newRow("2: odd pixel from a half")
        << QPointF(10.5, 20.5) << QPoint(0, 0) << uhd << 2.0 << QPoint(21, 41);
    QTest::newRow("2: just short of the odd pixel")
        << QPointF(10.49, 20.49) << QPoint(0, 0) << uhd << 2.0 << QPoint(20, 40);
    QTest::newRow("2: last column and row")
        << QPointF(1919.5, 1079.5) << QPoint(0, 0) << uhd << 2.0 << QPoint(3839, 2159);
    QTest::newRow("2: last logical pixel, its first device pixel")
        << QPointF(1919, 1079) << QPoint(0, 0) << uhd << 2.0 << QPoint(3838, 2158);

    // 1920 device pixels make 1536 logical ones.
    QTest::newRow("1.25: a pixel that spans two logical ones")
        << QPointF(0.8, 1.6) << QPoint(0, 0) << fullHd << 1.25 << QPoint(1, 2);
    QTest::newRow("1.25: last column and row")
        << QPointF(1535.9, 863.9) << QPoint(0, 0) << fullHd << 1.25 << QPoint(1919, 1079);
    // Qt scales positions by multiplying with 1 / ratio: 7 * (1 / 1.5) * 1.5 falls
    // just below 7, and a plain floor would read pixel 6.
    QTest::newRow("1.5: rounding error below an edge")
        << QPointF(7 * (1 / 1.5), 7 * (1 / 1.5)) << QPoint(0, 0) << fullHd << 1.5 << QPoint(7, 7);
    QTest::newRow("1.5: last column and row")
        << QPointF(1279.9, 719.9) << QPoint(0, 0) << fullHd << 1.5 << QPoint(1919, 1079);

    // Screens elsewhere on the desktop: left of and above the primary one, and right of
    // it (Qt keeps a scaled screen's origin where its device origin is).
    QTest::newRow("negative origin: first pixel") << QPointF(-1280, -1024) << QPoint(-1280, -1024)
                                                  << QSize(2560, 2048) << 2.0 << QPoint(0, 0);
    QTest::newRow("negative origin: last pixel") << QPointF(-0.5, -0.5) << QPoint(-1280, -1024)
                                                 << QSize(2560, 2048) << 2.0 << QPoint(2559, 2047);
    QTest::newRow("negative origin: past its right edge")
        << QPointF(0.25, -600) << QPoint(-1280, -1024) << QSize(2560, 2048) << 2.0
        << QPoint(2559, 848);
    QTest::newRow("origin to the right")
        << QPointF(1920.5, 0) << QPoint(1920, 0) << uhd << 2.0 << QPoint(1, 0);
    QTest::newRow("1.5 at a negative origin")
        << QPointF(-1280 + 7 * (1 / 1.5), -5) << QPoint(-1280, -720) << fullHd << 1.5
        << QPoint(7, 1072);
}

void TestDropperLogic::pointerMapsToTheDevicePixelUnderIt()
{
    QFETCH(QPointF, position);
    QFETCH(QPoint, origin);
    QFETCH(QSize, pixels);
    QFETCH(qreal, ratio);
    QFETCH(QPoint, pixel);
    QCOMPARE(pixelUnderPointer(position, origin, pixels, ratio), pixel);
}

void TestDropperLogic::everyDevicePixelIsReachedAndNoNeighbour_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("origin");
    for (qreal ratio : {1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        QTest::addRow("%g at 0,0", ratio) << ratio << QPoint(0, 0);
        QTest::addRow("%g at -1920,-1080", ratio) << ratio << QPoint(-1920, -1080);
    }
}

void TestDropperLogic::everyDevicePixelIsReachedAndNoNeighbour()
{
    QFETCH(qreal, ratio);
    QFETCH(QPoint, origin);
    const QSize pixels(4000, 1);
    for (int n = 0; n < pixels.width(); ++n) {
        // The window system reports device pixel n as n / ratio (or n * (1 / ratio)),
        // the loupe puts the pointer over a pixel's middle: each reads n.
        const double reported[] = {n / ratio, n * (1 / ratio), pointerOverPixel({n, 0}, ratio).x()};
        for (double x : reported) {
            const QPoint got =
                pixelUnderPointer(QPointF(origin.x() + x, origin.y()), origin, pixels, ratio);
            if (got.x() != n)
                QFAIL(qPrintable(QStringLiteral("device pixel %1 read as %2 from %3")
                                     .arg(n)
                                     .arg(got.x())
                                     .arg(x, 0, 'g', 17)));
        }
    }
}

void TestDropperLogic::screenAtFindsTheScreenHoldingAPoint_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("screen");
    QTest::newRow("primary, first pixel") << QPoint(0, 0) << 0;
    QTest::newRow("primary, last pixel") << QPoint(1919, 1079) << 0;
    QTest::newRow("right neighbour, first pixel") << QPoint(1920, 0) << 1;
    QTest::newRow("above-left, last pixel") << QPoint(-1, -1) << 2;
    QTest::newRow("left of the primary, below the above-left one") << QPoint(-1, 0) << -1;
    QTest::newRow("below the right neighbour") << QPoint(1920, 2160) << -1;
}

void TestDropperLogic::screenAtFindsTheScreenHoldingAPoint()
{
    QFETCH(QPoint, point);
    QFETCH(int, screen);
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 3840, 2160),
                                  QRect(-1280, -1024, 1280, 1024)};
    QCOMPARE(screenAt(screens, point), screen);
}

void TestDropperLogic::codeIsBuiltThroughBbggrr_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("bbggrr");
    QTest::addColumn<QString>("code");
    QTest::newRow("pure red") << quint32(0x0000FF) << "0000FF"
                              << "FF0000";
    QTest::newRow("black keeps six digits") << quint32(0) << "000000"
                                            << "000000";
    QTest::newRow("white") << quint32(0xFFFFFF) << "FFFFFF"
                           << "FFFFFF";
    QTest::newRow("blue") << quint32(0xFF0000) << "FF0000"
                          << "0000FF";
    QTest::newRow("green") << quint32(0x00FF00) << "00FF00"
                           << "00FF00";
    QTest::newRow("channels reordered") << quint32(0x563412) << "563412"
                                        << "123456";
    QTest::newRow("leading zeros of red only") << quint32(0x00000A) << "00000A"
                                               << "0A0000";
    QTest::newRow("upper-case letters") << quint32(0xABCDEF) << "ABCDEF"
                                        << "EFCDAB";
}

void TestDropperLogic::codeIsBuiltThroughBbggrr()
{
    QFETCH(quint32, value);
    QFETCH(QString, bbggrr);
    QFETCH(QString, code);
    QCOMPARE(bbggrrOf(value), bbggrr);
    QCOMPARE(codeFromBbggrr(bbggrr), code);
}

void TestDropperLogic::loupeGoesBesideThePointerAndStaysInside_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("topLeft");

    const QSize s = Loupe::size();
    const int gap = Loupe::Gap;
    const QRect area(0, 0, 800, 600);
    QTest::newRow("middle: below right")
        << QPointF(400, 300) << area << QPoint(400 + gap, 300 + gap);
    QTest::newRow("inside a pixel counts as the pixel")
        << QPointF(400.7, 300.9) << area << QPoint(400 + gap, 300 + gap);
    QTest::newRow("top-left corner") << QPointF(0, 0) << area << QPoint(gap, gap);
    QTest::newRow("right edge: to the left")
        << QPointF(799, 300) << area << QPoint(799 - gap - s.width(), 300 + gap);
    QTest::newRow("bottom edge: above")
        << QPointF(400, 599) << area << QPoint(400 + gap, 599 - gap - s.height());
    QTest::newRow("bottom-right corner: left and above")
        << QPointF(799, 599) << area << QPoint(799 - gap - s.width(), 599 - gap - s.height());
    QTest::newRow("top-right corner")
        << QPointF(799, 0) << area << QPoint(799 - gap - s.width(), gap);
    QTest::newRow("bottom-left corner")
        << QPointF(0, 599) << area << QPoint(gap, 599 - gap - s.height());
    QTest::newRow("last place that fits below right")
        << QPointF(800 - gap - s.width(), 600 - gap - s.height()) << area
        << QPoint(800 - s.width(), 600 - s.height());
    QTest::newRow("one pixel further: flipped")
        << QPointF(801 - gap - s.width(), 601 - gap - s.height()) << area
        << QPoint(801 - 2 * gap - 2 * s.width(), 601 - 2 * gap - 2 * s.height());
}

void TestDropperLogic::loupeGoesBesideThePointerAndStaysInside()
{
    QFETCH(QPointF, pointer);
    QFETCH(QRect, area);
    QFETCH(QPoint, topLeft);
    const QRect placed = Loupe::place(pointer, area);
    QCOMPARE(placed.topLeft(), topLeft);
    QCOMPARE(placed.size(), Loupe::size());
    QVERIFY(area.contains(placed));
    QVERIFY(!placed.contains(pointer.toPoint()));
    // The whole pointer pixel stays free, not only its corner.
    const QRect pointerPixel(int(pointer.x()), int(pointer.y()), 1, 1);
    QVERIFY(!placed.intersects(pointerPixel));
}

QTEST_APPLESS_MAIN(TestDropperLogic)
#include "tst_dropperlogic.moc"
