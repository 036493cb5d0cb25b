// Telling a window the dropper hid in a shot that still shows it: the window's own pixels
// as the X server holds them, and the comparison with a shot of the screens.
#include "screen/hiddenwindow.h"
#include "screen/x11/x11screen.h"

#include <QPainter>
#include <QTest>
#include <QWidget>

using platform::CapturedScreen;
using platform::ScreenShot;

namespace {

QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A window's pixels that no plain desktop matches: stripes of two colours.
QImage striped(QSize size)
{
    QImage image = filled(size, 0xff2040c0);
    QPainter painter(&image);
    for (int x = 0; x < size.width(); x += 4)
        painter.fillRect(x, 0, 2, size.height(), QColor(0xc0, 0xc0, 0xc0));
    return image;
}

// Two screens side by side, 200 x 100 each, of the desktop's blue.
ScreenShot twoScreens()
{
    ScreenShot shot;
    shot.append({QStringLiteral("left"),
                 QRect(0, 0, 200, 100),
                 filled({200, 100}, 0xff3366cc),
                 QPoint(0, 0),
                 nullptr,
                 {}});
    shot.append({QStringLiteral("right"),
                 QRect(200, 0, 200, 100),
                 filled({200, 100}, 0xff3366cc),
                 QPoint(200, 0),
                 nullptr,
                 {}});
    return shot;
}

void paintInto(ScreenShot &shot, const QRect &place, const QImage &pixels)
{
    for (CapturedScreen &screen : shot) {
        QPainter painter(&screen.image);
        painter.drawImage(place.topLeft() - screen.nativeOrigin, pixels);
    }
}

} // namespace

class TestHiddenWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aShotShowsTheWindowOnlyWhereNearlyAllOfItIsThere_data();
    void aShotShowsTheWindowOnlyWhereNearlyAllOfItIsThere();
    void aShotShowsTheWindowWhereverItIs_data();
    void aShotShowsTheWindowWhereverItIs();
    void theServerGivesAWindowsOwnPixelsAndPlace();
};

void TestHiddenWindow::aShotShowsTheWindowOnlyWhereNearlyAllOfItIsThere_data()
{
    QTest::addColumn<QRect>("place");
    // What the shot shows where the window was: its pixels on the rows above this one
    // (the rest is the desktop), and shifted right by this much.
    QTest::addColumn<int>("rowsShown");
    QTest::addColumn<int>("shift");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("shows");
    QTest::newRow("all of it") << QRect(20, 10, 60, 40) << 40 << 0 << 1.0 << true;
    QTest::newRow("none of it: the desktop") << QRect(20, 10, 60, 40) << 0 << 0 << 1.0 << false;
    QTest::newRow("across both screens") << QRect(170, 10, 60, 40) << 40 << 0 << 1.0 << true;
    QTest::newRow("partly off the screens") << QRect(370, 80, 60, 40) << 40 << 0 << 1.0 << true;
    QTest::newRow("nine tenths of it") << QRect(20, 10, 60, 40) << 36 << 0 << 1.0 << true;
    QTest::newRow("half of it") << QRect(20, 10, 60, 40) << 20 << 0 << 1.0 << false;
    // A window one pixel off is another picture: not the window where it was.
    QTest::newRow("one pixel off") << QRect(20, 10, 60, 40) << 40 << 1 << 1.0 << false;
    QTest::newRow("off the screens") << QRect(500, 10, 60, 40) << 0 << 0 << 1.0 << false;
    // A shot at another scale than the window system's pixels is not compared.
    QTest::newRow("another scale") << QRect(20, 10, 60, 40) << 40 << 0 << 2.0 << false;
}

void TestHiddenWindow::aShotShowsTheWindowOnlyWhereNearlyAllOfItIsThere()
{
    QFETCH(QRect, place);
    QFETCH(int, rowsShown);
    QFETCH(int, shift);
    QFETCH(qreal, ratio);
    QFETCH(bool, shows);
    const QImage window = striped(place.size());
    ScreenShot shot = twoScreens();
    if (rowsShown > 0)
        paintInto(shot, QRect(place.topLeft() + QPoint(shift, 0), QSize(place.width(), rowsShown)),
                  window.copy(0, 0, place.width(), rowsShown));
    for (CapturedScreen &screen : shot)
        screen.image.setDevicePixelRatio(ratio);
    QCOMPARE(platform::shotShowsWindow(shot, place, window), shows);
}

void TestHiddenWindow::aShotShowsTheWindowWhereverItIs_data()
{
    // Where the shot shows the window (nowhere where empty), and how many of its rows
    // from the top.
    QTest::addColumn<QRect>("shownAt");
    QTest::addColumn<int>("rowsShown");
    QTest::addColumn<bool>("shows");
    QTest::newRow("on the left screen") << QRect(20, 10, 60, 40) << 40 << true;
    QTest::newRow("on the right screen's far corner") << QRect(340, 60, 60, 40) << 40 << true;
    QTest::newRow("nowhere") << QRect() << 0 << false;
    // Its middle row alone, with the desktop above and below.
    QTest::newRow("one row of it") << QRect(20, 30, 60, 1) << 1 << false;
    QTest::newRow("across both screens") << QRect(170, 10, 60, 40) << 40 << false;
}

void TestHiddenWindow::aShotShowsTheWindowWhereverItIs()
{
    QFETCH(QRect, shownAt);
    QFETCH(int, rowsShown);
    QFETCH(bool, shows);
    const QImage window = striped({60, 40});
    ScreenShot shot = twoScreens();
    if (rowsShown == 1)
        paintInto(shot, shownAt, window.copy(0, 20, 60, 1));
    else if (rowsShown > 0)
        paintInto(shot, shownAt, window.copy(0, 0, 60, rowsShown));
    QCOMPARE(platform::shotShowsWindowAnywhere(shot, window), shows);
}

void TestHiddenWindow::theServerGivesAWindowsOwnPixelsAndPlace()
{
    QWidget window(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
    window.setPalette(palette);
    window.setGeometry(30, 40, 50, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    std::optional<platform::x11::WindowPixels> pixels;
    QTRY_VERIFY((pixels = platform::x11::windowPixels(window.winId())) &&
                pixels->image.pixel(25, 10) == 0xff123456);
    QCOMPARE(pixels->rect, QRect(30, 40, 50, 20));
    QCOMPARE(pixels->image.size(), QSize(50, 20));
    QCOMPARE(pixels->image.pixel(0, 0), 0xff123456u);
    QCOMPARE(pixels->image.pixel(49, 19), 0xff123456u);
    // Nothing of a window that was never made.
    QVERIFY(!platform::x11::windowPixels(0));
}

QTEST_MAIN(TestHiddenWindow)
#include "tst_hiddenwindow.moc"
