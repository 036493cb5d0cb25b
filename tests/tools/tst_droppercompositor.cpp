// The dropper under a compositing window manager (xfwm4 with its compositor on, on a
// private Xvfb): the window manager frames the main window and the compositor paints
// the screen some time after the window is unmapped. The frozen image must hold no pixel
// of the main window, its frame or its shadow, also with every CPU busy, when the
// compositor gets to the screen late.
#include "dropperfixture.h"
#include "panel/form1.h"
#include "screen/x11/x11screenaccess.h"
#include "support/messagerecorder.h"
#include "support/testmain.h"
#include "support/workdirectory.h"
#include "support/xserver.h"
#include "tools/frozenscreen.h"

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/prctl.h>
#include <vector>
#include <xcb/xcb.h>

using panel::Form1;

namespace {

using xserver::connection;
using xserver::Reply;

xcb_window_t ownerOf(const char *selection)
{
    xcb_connection_t *c = connection();
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, std::uint16_t(qstrlen(selection)), selection), nullptr),
        &std::free);
    if (!atom)
        return XCB_NONE;
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr),
        &std::free);
    return owner ? owner->owner : XCB_NONE;
}

// How many pixels two images of the same size differ in, and the box around them.
int differences(const QImage &a, const QImage &b, QRect *where)
{
    int count = 0;
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if ((pa[x] | 0xff000000) != (pb[x] | 0xff000000)) {
                ++count;
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    if (where)
        *where = box;
    return count;
}

QImage screenNow()
{
    const std::optional<platform::ScreenShot> shot = platform::captureScreensBySharedMemory();
    return shot ? shot->first().image.copy() : QImage();
}

// Whether the screen has once differed from empty in more than atLeast pixels since the
// latch was made. Under load two looks in a row can disagree while the compositor catches
// up, and QTRY_VERIFY looks once more after its loop and fails when that look disagrees.
class ShownLatch
{
public:
    ShownLatch(const QImage &empty, int atLeast) : m_empty(empty), m_atLeast(atLeast) {}
    bool operator()()
    {
        m_seen = m_seen || differences(screenNow(), m_empty, nullptr) > m_atLeast;
        return m_seen;
    }

private:
    const QImage &m_empty;
    int m_atLeast;
    bool m_seen = false;
};

// Whether the screen has once shown the main window at rest since the latch was made:
// differing from empty in more than atLeast pixels, and the same as at the look before.
class SettledLatch
{
public:
    SettledLatch(const QImage &empty, int atLeast) : m_empty(empty), m_atLeast(atLeast) {}
    bool operator()()
    {
        if (m_seen)
            return true;
        const QImage now = screenNow();
        m_seen = now == m_previous && differences(now, m_empty, nullptr) > m_atLeast;
        m_previous = now;
        return m_seen;
    }

private:
    const QImage &m_empty;
    int m_atLeast;
    QImage m_previous;
    bool m_seen = false;
};

// A busy loop on every CPU for as long as it lives. The loops die with the test too, should
// it crash.
class BusyCpus
{
public:
    BusyCpus()
    {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            auto loop = std::make_unique<QProcess>();
            loop->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
            loop->start(QStringLiteral("sh"),
                        {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            loop->waitForStarted();
            m_loops.push_back(std::move(loop));
        }
    }
    ~BusyCpus()
    {
        for (const auto &loop : m_loops)
            loop->kill();
        for (const auto &loop : m_loops)
            loop->waitForFinished(5000);
    }
    BusyCpus(const BusyCpus &) = delete;
    BusyCpus &operator=(const BusyCpus &) = delete;

    bool started() const
    {
        for (const auto &loop : m_loops) {
            if (loop->state() != QProcess::Running)
                return false;
        }
        return !m_loops.empty();
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_loops;
};

} // namespace

class TestDropperCompositor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void frozenImageHoldsNoPixelOfTheMainWindow();
    void aDraggedRectangleTakesTheTextsPair();
    void cleanupTestCase();

private:
    WorkDirectory m_dir;
    QTemporaryDir m_config;
    QProcess m_bus;
    QProcess m_windowManager;
};

void TestDropperCompositor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_config.isValid());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // xfwm4 keeps its settings through xfconf, on a session bus: a private one.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1")});
    QVERIFY2(m_bus.waitForStarted(), "dbus-daemon (package dbus-daemon) is needed");
    QVERIFY(m_bus.waitForReadyRead(10000));
    const QString address = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
    QVERIFY(!address.isEmpty());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    m_windowManager.setProcessEnvironment(env);
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.start(QStringLiteral("xfwm4"), {QStringLiteral("--compositor=on")});
    QVERIFY2(m_windowManager.waitForStarted(), "xfwm4 is needed");
    // Up once it manages the screen and composites it.
    QTRY_VERIFY_WITH_TIMEOUT(ownerOf("WM_S0") != XCB_NONE && ownerOf("_NET_WM_CM_S0") != XCB_NONE,
                             15000);
    // And paints the screen: a window shown comes on it, and goes from it when hidden.
    constexpr QRgb Probe = 0xff336699;
    const std::unique_ptr<QWidget> probe = xserver::solidWindow(QRect(0, 0, 64, 64), Probe);
    probe->show();
    QVERIFY(QTest::qWaitForWindowExposed(probe.get()));
    QTRY_VERIFY_WITH_TIMEOUT(xserver::showsWindow(probe.get(), Probe), 5000);
    const QRect probed = xserver::nativeGeometryOf(probe.get());
    probe->hide();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QImage shown = xserver::shownOnScreen(probed);
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    if (shown.pixel(x, y) == Probe)
                        return false;
                }
            }
            return !shown.isNull();
        }(),
        5000);
}

void TestDropperCompositor::cleanupTestCase()
{
    for (QProcess *p : {&m_windowManager, &m_bus}) {
        p->terminate();
        if (!p->waitForFinished(5000))
            p->kill();
        p->waitForFinished(5000);
    }
}

void TestDropperCompositor::aDraggedRectangleTakesTheTextsPair()
{
    // Lines of navy text on cream, unframed, as the compositor shows them.
    class Page : public QWidget
    {
    public:
        Page()
            : QWidget(nullptr,
                      Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
        {
            setGeometry(500, 400, 500, 240);
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), QColor(0xff, 0xf8, 0xe1));
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(16);
            painter.setFont(font);
            painter.setPen(QColor(0x1a, 0x23, 0x7e));
            for (int y = 40; y < 230; y += 26)
                painter.drawText(20, y, QStringLiteral("Is the text on my screen readable?"));
        }
    } page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QFile::remove(QStringLiteral("pigmora.ini"));
    MessageRecorder recorder;
    Form1 form;
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.Command6, Qt::LeftButton);
    tools::Form3 *form3 = openDropper();
    QVERIFY(form3);
    QVERIFY(QTest::qWaitForWindowExposed(form3));
    QVERIFY(QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QStringLiteral("510"),
                               QStringLiteral("410"), QStringLiteral("mousedown"),
                               QStringLiteral("1"), QStringLiteral("mousemove"),
                               QStringLiteral("990"), QStringLiteral("630")}) == 0);
    QTRY_COMPARE(form3->region(), std::optional<QRect>(QRect(510, 410, 481, 221)));
    QVERIFY(QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("mouseup"), QStringLiteral("1")}) == 0);
    QTRY_VERIFY(form.isVisible());
    QCOMPARE(form.Text4->Text(), QStringLiteral("1A237E"));
    QCOMPARE(form.Text2->Text(), QStringLiteral("FFF8E1"));
    QVERIFY(!form.ContrastLine1->isEstimate());
    deleteLeftOverDroppers();
}

void TestDropperCompositor::frozenImageHoldsNoPixelOfTheMainWindow()
{
    QFile::remove(QStringLiteral("pigmora.ini"));
    MessageRecorder recorder;
    // The screen without the main window, as the compositor shows it.
    const QImage empty = screenNow();
    QVERIFY(!empty.isNull());

    Form1 form;
    // A preview colour that nothing else on the screen shows.
    form.Text2->setText(QStringLiteral("0C2238"));
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The compositor shows the window, framed: the screen is not the empty one.
    ShownLatch shown(empty, form.width() * form.height());
    QTRY_VERIFY_WITH_TIMEOUT(shown(), 5000);

    // Several times over: a capture that raced the compositor would not lose every time.
    // The later rounds with every CPU busy, where the compositor paints long after the
    // server has unmapped the window.
    std::unique_ptr<BusyCpus> busy;
    for (int round = 0; round < 14; ++round) {
        if (round == 4) {
            busy = std::make_unique<BusyCpus>();
            QVERIFY(busy->started());
        }
        // The compositor done with the main window's last change.
        SettledLatch settled(empty, form.width() * form.height());
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QTest::mouseClick(form.Command6, Qt::LeftButton);
        tools::Form3 *form3 = openDropper();
        QVERIFY(form3);
        const QImage &frozen = form3->views().first()->screen().image;
        QCOMPARE(frozen.size(), empty.size());
        QRect where;
        const int count = differences(frozen, empty, &where);
        QVERIFY2(count == 0, qPrintable(QStringLiteral("round %1%2: %3 pixels of the main window "
                                                       "in the frozen image, within %4,%5 %6x%7")
                                            .arg(round)
                                            .arg(busy ? QStringLiteral(" (CPUs busy)") : QString())
                                            .arg(count)
                                            .arg(where.x())
                                            .arg(where.y())
                                            .arg(where.width())
                                            .arg(where.height())));
        QVERIFY(QTest::qWaitForWindowExposed(form3));
        QTest::keyClick(form3, Qt::Key_Escape);
        QTRY_VERIFY(form.isVisible());
        deleteLeftOverDroppers();
        ShownLatch back(empty, 0);
        QTRY_VERIFY_WITH_TIMEOUT(back(), 5000);
    }
    QVERIFY(recorder.messages.isEmpty());
}

PIGMORA_TEST_MAIN(TestDropperCompositor)
#include "tst_droppercompositor.moc"
