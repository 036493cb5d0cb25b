// The dropper on an X server without MIT-SHM (as a remote display, or a server too old
// to take a segment as a file descriptor): the screens are read through Qt's grab, the
// overlay paints the frozen image itself, and still covers and picks every device pixel
// of a screen scaled by 1.75 whose device size is no whole number of logical pixels.
#include "dropperfixture.h"
#include "panel/form1.h"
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

constexpr QRgb Green = 0xff2e8b57;

} // namespace

class TestDropperNoShm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void screensAreReadThroughQt();
    void lastDevicePixelIsCoveredAndPicked();
    void cleanupTestCase();

private:
    WorkDirectory m_dir;
    std::unique_ptr<QWidget> m_corner;
};

void TestDropperNoShm::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // A window of one colour over the screen's bottom-right corner, reaching past it.
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    m_corner =
        xserver::solidWindow(QRect(s.bottomRight() - QPoint(99, 99), QSize(102, 102)), Green);
    m_corner->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_corner.get()));
    QTRY_VERIFY(xserver::showsWindow(m_corner.get(), Green));
}

void TestDropperNoShm::cleanupTestCase()
{
    m_corner.reset();
}

void TestDropperNoShm::screensAreReadThroughQt()
{
    QVERIFY(!platform::captureScreensBySharedMemory());
    const std::optional<platform::ScreenShot> shot =
        platform::ScreenAccess::forSession().frozenScreens();
    QVERIFY(shot);
    const QImage &image = shot->first().image;
    QCOMPARE(image.size(), rootSize());
    QCOMPARE(shot->first().nativeOrigin, QPoint(0, 0));
    QCOMPARE(image.pixel(image.width() - 1, image.height() - 1) | 0xff000000, Green);
    QCOMPARE(image.pixel(0, 0) | 0xff000000, 0xff000000);
}

void TestDropperNoShm::lastDevicePixelIsCoveredAndPicked()
{
    QFile::remove(QStringLiteral("pigmora.ini"));
    MessageRecorder recorder;
    Form1 form;
    form.Show();
    form.move(20, 20);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Text2->setText(QStringLiteral("336699"));
    tools::Form3 *form3 = startDropper(form);
    QVERIFY(form3);
    tools::FrozenScreen *view = form3->views().first();
    // Nothing on the server to paint it: the view paints the frozen image itself.
    QVERIFY(!view->paintedByWindowSystem());
    QCOMPARE(nativeGeometryOf(form3), QRect(QPoint(0, 0), rootSize()));

    const QPoint last = QPoint(rootSize().width(), rootSize().height()) - QPoint(1, 1);
    QVERIFY(xdotool(
        {QStringLiteral("mousemove"), QString::number(last.x()), QString::number(last.y())}));
    QTRY_COMPARE(form3->targetPixel(), last);
    QTRY_VERIFY(view->loupeWindow()->isVisible());
    QCOMPARE(view->loupeWindow()->caption(), QStringLiteral("#2E8B57"));
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_VERIFY(form.isVisible());
    QCOMPARE(form.Text2->Text(), QStringLiteral("2E8B57"));
    QCOMPARE(form.Label7->Caption(), QStringLiteral("SEAGREEN"));
    QVERIFY(recorder.messages.isEmpty());
    deleteLeftOverDroppers();
}

PIGMORA_TEST_MAIN(TestDropperNoShm)
#include "tst_droppernoshm.moc"
