// The dropper on an X server whose screen is split into two monitors side by side
// (RandR 1.5, as a desktop with two monitors shows itself), at scales where neither
// monitor's device size is a whole number of logical pixels. Each monitor's device
// rectangle is known from the split (PIGMORA_MONITOR_WIDTHS), not from Qt's logical
// geometry: the capture, the overlay and the picks must cover each one to its last
// device row and column; the real pointer is followed on both, and the loupe leaves no
// trace where it was.
#include "dropperfixture.h"
#include "panel/form1.h"
#include "screen/qt/qtscreenaccess.h"
#include "screen/x11/x11screenaccess.h"
#include "support/dropperstart.h"
#include "support/messagerecorder.h"
#include "support/testmain.h"
#include "support/workdirectory.h"
#include "support/xserver.h"
#include "tools/frozenscreen.h"
#include "tools/loupewindow.h"

#include <QProcess>
#include <QScreen>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

using panel::Form1;

namespace {

using xserver::nativeGeometryOf;
using xserver::rootSize;
using xserver::xdotool;

// The colour in each monitor's bottom-right corner.
const QRgb Corner[] = {0xff2e8b57, 0xffff8c00};
const char *const CornerCode[] = {"2E8B57", "FF8C00"};

QString hex(QRgb rgb)
{
    return QColor(rgb).name().mid(1).toUpper();
}

} // namespace

class TestDropperMonitors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void captureGivesEachMonitorItsDevicePixels();
    void lastPixelOfEachMonitorIsCoveredAndPicked_data();
    void lastPixelOfEachMonitorIsCoveredAndPicked();
    void arrowKeyCrossesFromOneMonitorToTheNext();
    void realPointerIsFollowedAndTheLoupeLeavesNoTrace();

private:
    WorkDirectory m_dir;
    // Each monitor's device rectangle, from the split.
    QList<QRect> m_monitors;
    std::vector<std::unique_ptr<QWidget>> m_corners;
};

void TestDropperMonitors::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QStringList widths =
        qEnvironmentVariable("PIGMORA_MONITOR_WIDTHS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVERIFY2(widths.size() == 2, "run with the root split by randrsplit, PIGMORA_MONITOR_WIDTHS");
    int x = 0;
    for (const QString &w : widths) {
        m_monitors.append(QRect(x, 0, w.toInt(), rootSize().height()));
        x += w.toInt();
    }
    QCOMPARE(x, rootSize().width());
    QCOMPARE(QGuiApplication::screens().size(), 2);

    // A window of one colour over each monitor's bottom-right corner, reaching past it.
    for (int i = 0; i < 2; ++i) {
        QScreen *screen = QGuiApplication::screens()[i];
        const QRect s = screen->geometry();
        auto corner = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint |
                                                             Qt::X11BypassWindowManagerHint);
        corner->setScreen(screen);
        corner->setGeometry(QRect(s.bottomRight() - QPoint(49, 49), QSize(52, 52)));
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(Corner[i]));
        corner->setPalette(palette);
        corner->setAutoFillBackground(true);
        corner->show();
        QVERIFY(QTest::qWaitForWindowExposed(corner.get()));
        m_corners.push_back(std::move(corner));
    }
    // The left monitor's corner window is shown first and the right's above it.
    QTRY_VERIFY(xserver::showsWindow(m_corners[1].get(), Corner[1]));
    QTRY_VERIFY(
        xserver::showsWindow(m_corners[0].get(), Corner[0], nativeGeometryOf(m_corners[1].get())));
}

void TestDropperMonitors::cleanupTestCase()
{
    m_corners.clear();
}

void TestDropperMonitors::captureGivesEachMonitorItsDevicePixels()
{
    for (const auto &capture :
         {platform::captureScreensBySharedMemory(), platform::captureScreensByQt()}) {
        QVERIFY(capture);
        QCOMPARE(capture->size(), 2);
        for (int i = 0; i < 2; ++i) {
            const platform::CapturedScreen &screen = (*capture)[i];
            QCOMPARE(screen.nativeRect(), m_monitors[i]);
            const QPoint last(screen.image.width() - 1, screen.image.height() - 1);
            QCOMPARE(screen.image.pixel(last) | 0xff000000, Corner[i]);
        }
    }
}

void TestDropperMonitors::lastPixelOfEachMonitorIsCoveredAndPicked_data()
{
    QTest::addColumn<int>("monitor");
    QTest::newRow("left") << 0;
    QTest::newRow("right") << 1;
}

void TestDropperMonitors::lastPixelOfEachMonitorIsCoveredAndPicked()
{
    QFETCH(int, monitor);
    QFile::remove(QStringLiteral("pigmora.ini"));
    MessageRecorder recorder;
    Form1 form;
    form.Show();
    form.move(20, 20);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Text2->setText(QStringLiteral("336699"));
    // The pointer on the monitor's last device pixel: the dropper starts there.
    const QPoint last = m_monitors[monitor].bottomRight();
    QVERIFY(xdotool(
        {QStringLiteral("mousemove"), QString::number(last.x()), QString::number(last.y())}));
    tools::Form3 *form3 = startDropper(form);
    QVERIFY(form3);
    // Each monitor's view covers its device pixels exactly, on the X server.
    QCOMPARE(form3->views().size(), 2);
    for (int i = 0; i < 2; ++i)
        QTRY_COMPARE(nativeGeometryOf(form3->views()[i]->window()), m_monitors[i]);

    QCOMPARE(form3->targetScreen(), monitor);
    QCOMPARE(form3->targetPixel(), last - m_monitors[monitor].topLeft());
    tools::FrozenScreen *view = form3->views()[monitor];
    QTRY_VERIFY(view->loupeWindow()->isVisible());
    QCOMPARE(view->loupeWindow()->caption(),
             QString(QLatin1Char('#') + QLatin1String(CornerCode[monitor])));
    // The loupe stays on its monitor.
    QVERIFY(view->rect().contains(*view->loupeRect()));
    QTest::keyClick(form3, Qt::Key_Return);
    QTRY_VERIFY(form.isVisible());
    QCOMPARE(form.Text2->Text(), QString::fromLatin1(CornerCode[monitor]));
    QVERIFY(recorder.messages.isEmpty());
    deleteLeftOverDroppers();
}

void TestDropperMonitors::arrowKeyCrossesFromOneMonitorToTheNext()
{
    QFile::remove(QStringLiteral("pigmora.ini"));
    MessageRecorder recorder;
    Form1 form;
    form.Show();
    form.move(20, 20);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The left monitor's last column, at the height of the right one's corner window.
    const QPoint edge(m_monitors[0].right(), m_monitors[1].bottom());
    QVERIFY(xdotool(
        {QStringLiteral("mousemove"), QString::number(edge.x()), QString::number(edge.y())}));
    tools::Form3 *form3 = startDropper(form);
    QVERIFY(form3);
    QCOMPARE(form3->targetScreen(), 0);
    QCOMPARE(form3->targetPixel(), edge);
    // One device pixel right is the right monitor's first column; and back.
    QTest::keyClick(form3, Qt::Key_Right);
    QCOMPARE(form3->targetScreen(), 1);
    QCOMPARE(form3->targetPixel(), QPoint(0, edge.y()));
    QTest::keyClick(form3, Qt::Key_Left);
    QCOMPARE(form3->targetScreen(), 0);
    QCOMPARE(form3->targetPixel(), edge);
    QTest::keyClick(form3, Qt::Key_Return);
    QTRY_VERIFY(form.isVisible());
    QCOMPARE(form.Text2->Text(), hex(Corner[0]));
    QVERIFY(recorder.messages.isEmpty());
    deleteLeftOverDroppers();
}

void TestDropperMonitors::realPointerIsFollowedAndTheLoupeLeavesNoTrace()
{
    QFile::remove(QStringLiteral("pigmora.ini"));
    MessageRecorder recorder;
    Form1 form;
    form.Show();
    form.move(20, 20);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint first(700, 300), second(300, 700), third(m_monitors[1].left() + 400, 500);
    QVERIFY(xdotool(
        {QStringLiteral("mousemove"), QString::number(first.x()), QString::number(first.y())}));
    tools::Form3 *form3 = startDropper(form);
    QVERIFY(form3);
    tools::FrozenScreen *left = form3->views()[0];
    QTRY_VERIFY(left->loupeWindow()->isVisible());
    // The middle of the loupe's caption strip, white, where the X server has the loupe.
    auto captionOf = [](tools::FrozenScreen *view) {
        const QRect loupe = nativeGeometryOf(view->loupeWindow());
        return QPoint(loupe.center().x(), loupe.bottom() - int(5 * view->screen().ratio()));
    };
    const QPoint firstCaption = captionOf(left);
    auto shownAt = [](QPoint device) {
        const std::optional<platform::ScreenShot> shot = platform::captureScreensBySharedMemory();
        if (!shot)
            return QRgb(0);
        for (const platform::CapturedScreen &s : *shot) {
            if (s.nativeRect().contains(device))
                return s.image.pixel(device - s.nativeOrigin) | 0xff000000;
        }
        return QRgb(0);
    };
    QTRY_COMPARE(shownAt(firstCaption), QRgb(0xffffffff));

    // The real pointer, moved on the overlay's own monitor and then onto the other one.
    QVERIFY(xdotool(
        {QStringLiteral("mousemove"), QString::number(second.x()), QString::number(second.y())}));
    QTRY_COMPARE(form3->targetPixel(), second);
    QTRY_COMPARE(shownAt(captionOf(left)), QRgb(0xffffffff));
    // Where the loupe was, the frozen screen again: the root's black.
    QTRY_COMPARE(shownAt(firstCaption), QRgb(0xff000000));

    const QPoint secondCaption = captionOf(left);
    QVERIFY(xdotool(
        {QStringLiteral("mousemove"), QString::number(third.x()), QString::number(third.y())}));
    QTRY_COMPARE(form3->targetScreen(), 1);
    QCOMPARE(form3->targetPixel(), third - m_monitors[1].topLeft());
    QVERIFY(!left->loupeWindow()->isVisible());
    QTRY_COMPARE(shownAt(captionOf(form3->views()[1])), QRgb(0xffffffff));
    QTRY_COMPARE(shownAt(secondCaption), QRgb(0xff000000));
    QTest::keyClick(form3, Qt::Key_Escape);
    QTRY_VERIFY(form.isVisible());
    QVERIFY(recorder.messages.isEmpty());
    deleteLeftOverDroppers();
}

PIGMORA_TEST_MAIN(TestDropperMonitors)
#include "tst_droppermonitors.moc"
