// What can arrive while the dropper waits with the event loop running: for the frame a
// compositor draws after the main window's hide (the frame witness), and for the desktop
// portal's shot, held back by a stand-in portal (tests/platform/fakeportal.py) until the
// test has done what arrives meanwhile. The real main window on a real X server; a
// screen comes and goes as a RandR monitor. The real portal's waits are in
// tests/wayland/tst_dropperwayland.cpp.
#include "dropperfixture.h"
#include "panel/form1.h"
#include "platform/fakeportal.h"
#include "screen/kwin/kwinscreenaccess.h"
#include "screen/portal/portalscreenaccess.h"
#include "support/messagerecorder.h"
#include "support/testmain.h"
#include "support/workdirectory.h"
#include "tools/form3.h"

#include <QDBusConnection>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>

using panel::Form1;

namespace {

enum class Meanwhile
{
    // The dropper button clicked again, and its menu's entry chosen.
    ButtonAgain,
    MenuAgain,
    // 閉じる clicked.
    CloseButton,
    // The frame's close box, as the window manager sends it to the window.
    WindowClosed,
    // The run's end: the main window unloaded and the event loops told to end, as the
    // last window's unload does.
    RunEnds,
    ScreenAdded,
    ScreenRemoved,
};

enum class During
{
    FrameWitness,
    PortalShot,
    KWinShot,
};

// The shot's colour, which no pick should ever show where no overlay came.
const QColor ShotColour(0x12, 0x9a, 0x56);

int loadedOverlays()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *form3 = qobject_cast<tools::Form3 *>(w); form3 && form3->isLoaded())
            ++count;
    }
    return count;
}

bool runXrandr(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xrandr"), arguments) == 0;
}

} // namespace

Q_DECLARE_METATYPE(Meanwhile)
Q_DECLARE_METATYPE(During)

class TestDropperWaits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void whatArrivesMeanwhileIsSafe_data();
    void whatArrivesMeanwhileIsSafe();
};

void TestDropperWaits::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs on a private session bus");
    QCOMPARE(QGuiApplication::screens().size(), 1);
}

void TestDropperWaits::cleanup()
{
    deleteLeftOverDroppers();
    // Back to the one screen the server started with.
    if (QGuiApplication::screens().size() > 1)
        (void)runXrandr({QStringLiteral("--delmonitor"), QStringLiteral("PIGMORA-RIGHT")});
    QTRY_COMPARE(QGuiApplication::screens().size(), 1);
}

void TestDropperWaits::whatArrivesMeanwhileIsSafe_data()
{
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<During>("during");
    // The overlay comes up over the shot, once.
    QTest::addColumn<bool>("overlay");
    // The main window is still loaded (shown again where no overlay came).
    QTest::addColumn<bool>("mainLoaded");
    QTest::addColumn<bool>("saved");
    // The portal is asked: not where the wait for the hide's frame already ended the start.
    QTest::addColumn<bool>("asks");

    const auto witness = During::FrameWitness;
    const auto portal = During::PortalShot;
    // A second start is not taken; the one under way brings the overlay up once.
    QTest::newRow("button again, frame")
        << Meanwhile::ButtonAgain << witness << true << true << false << true;
    QTest::newRow("button again, shot")
        << Meanwhile::ButtonAgain << portal << true << true << false << true;
    QTest::newRow("menu again, frame")
        << Meanwhile::MenuAgain << witness << true << true << false << true;
    QTest::newRow("menu again, shot")
        << Meanwhile::MenuAgain << portal << true << true << false << true;
    // The frame's wait lets a click that reaches the window through: 閉じる saves and
    // closes, and the dropper stops there. The portal's wait takes no click.
    QTest::newRow("close button, frame")
        << Meanwhile::CloseButton << witness << false << false << true << false;
    QTest::newRow("close button, shot")
        << Meanwhile::CloseButton << portal << true << true << false << true;
    // The close box closes the window during the frame's wait; during the portal's it gives
    // the wait up, and the window comes back.
    QTest::newRow("window closed, frame")
        << Meanwhile::WindowClosed << witness << false << false << false << false;
    QTest::newRow("window closed, shot")
        << Meanwhile::WindowClosed << portal << false << true << false << true;
    // A shot of screens that changed meanwhile is not shown: the desktop's picker is
    // offered instead (the stand-in portal has none, so the user is told).
    QTest::newRow("screen added, shot")
        << Meanwhile::ScreenAdded << portal << false << true << false << true;
    QTest::newRow("screen removed, shot")
        << Meanwhile::ScreenRemoved << portal << false << true << false << true;
    // Last: the run's end ends every loop of the test program too, which goes on only
    // once it has run its own loop again.
    QTest::newRow("run ends, frame")
        << Meanwhile::RunEnds << witness << false << false << false << false;
    QTest::newRow("run ends, shot")
        << Meanwhile::RunEnds << portal << false << false << false << true;
    // KWin's wait, as the portal's but for the input it holds back until it ends.
    const auto kwin = During::KWinShot;
    QTest::newRow("button again, kwin")
        << Meanwhile::ButtonAgain << kwin << true << true << false << true;
    QTest::newRow("menu again, kwin")
        << Meanwhile::MenuAgain << kwin << true << true << false << true;
    QTest::newRow("screen removed, kwin")
        << Meanwhile::ScreenRemoved << kwin << false << true << false << true;
    QTest::newRow("run ends, kwin")
        << Meanwhile::RunEnds << kwin << false << false << false << true;
}

void TestDropperWaits::whatArrivesMeanwhileIsSafe()
{
    QFETCH(Meanwhile, meanwhile);
    QFETCH(During, during);
    QFETCH(bool, overlay);
    QFETCH(bool, mainLoaded);
    QFETCH(bool, saved);
    QFETCH(bool, asks);

    WorkDirectory dir;
    QVERIFY(dir.isValid());
    const QString rightMonitor = QStringLiteral("PIGMORA-RIGHT");
    const QString rightGeometry = QStringLiteral("640/160x1024/256+640+0");
    if (meanwhile == Meanwhile::ScreenRemoved) {
        QVERIFY(runXrandr(
            {QStringLiteral("--setmonitor"), rightMonitor, rightGeometry, QStringLiteral("none")}));
        QTRY_COMPARE(QGuiApplication::screens().size(), 2);
    }

    // The portal's shot of the desktop as it is, in one colour.
    const QSize desktop = QGuiApplication::primaryScreen()->virtualGeometry().size();
    QImage picture(desktop, QImage::Format_RGB32);
    picture.fill(ShotColour);
    const QString source = dir.filePath(QStringLiteral("source.png"));
    const QString target = dir.filePath(QStringLiteral("shot.png"));
    QVERIFY(picture.save(source, "png"));
    const bool kwin = during == During::KWinShot;
    FakePortal portal(
        kwin ? QStringLiteral("kwin-held:%1x%2").arg(desktop.width()).arg(desktop.height())
             : QStringLiteral("held"),
        QUrl::fromLocalFile(target).toString(), {source, target, QStringLiteral("write")});
    QVERIFY(portal.ready());

    // Made as the program makes it: deleted once unloaded.
    auto *made = new Form1;
    made->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<Form1> main(made);
    const std::unique_ptr<Form1, std::function<void(Form1 *)>> left(
        made, [&main](Form1 *) { delete main.data(); });
    Form1 &form = *made;
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString background = form.Text2->text();
    MessageRecorder messages;
    const std::unique_ptr<platform::ScreenAccess> way =
        kwin ? std::unique_ptr<platform::ScreenAccess>(std::make_unique<platform::KWinScreenAccess>(
                   std::make_unique<platform::PortalScreenAccess>(nullptr)))
             : std::make_unique<platform::PortalScreenAccess>(nullptr);
    platform::ScreenAccess &access = *way;
    // The panel's load made the file; a save replaces it with a new one.
    const auto fileId = [&dir] {
        struct stat st;
        return ::stat(QFile::encodeName(dir.settingsPath()).constData(), &st) == 0
                   ? std::optional<ino_t>(st.st_ino)
                   : std::nullopt;
    };
    const std::optional<ino_t> loaded = fileId();
    QVERIFY(loaded);

    // The portal answers once the portal was asked and what arrives meanwhile has
    // arrived.
    bool asked = false, arrived = false, answered = false;
    const auto answerOnce = [&] {
        if (asked && arrived && !answered) {
            answered = true;
            portal.answer();
        }
    };
    const auto arrive = [&] {
        switch (meanwhile) {
        case Meanwhile::ButtonAgain:
            QTest::mouseClick(form.Command6, Qt::LeftButton);
            break;
        case Meanwhile::MenuAgain:
            form.TextDropperAction->trigger();
            break;
        case Meanwhile::CloseButton:
            QTest::mouseClick(form.Command4, Qt::LeftButton);
            break;
        case Meanwhile::WindowClosed:
            form.windowHandle()->close();
            break;
        case Meanwhile::RunEnds:
            form.Unload();
            QCoreApplication::exit(0);
            break;
        case Meanwhile::ScreenAdded:
            (void)runXrandr({QStringLiteral("--setmonitor"), rightMonitor, rightGeometry,
                             QStringLiteral("none")});
            return; // arrived with the screen
        case Meanwhile::ScreenRemoved:
            (void)runXrandr({QStringLiteral("--delmonitor"), rightMonitor});
            return;
        }
        arrived = true;
        answerOnce();
    };
    const auto screenChanged = [&] {
        arrived = true;
        answerOnce();
    };
    QObject context;
    connect(qApp, &QGuiApplication::screenAdded, &context, screenChanged);
    connect(qApp, &QGuiApplication::screenRemoved, &context, screenChanged);
    QStringList said;
    connect(&portal.process(), &QProcess::readyReadStandardOutput, &context, [&] {
        while (portal.process().canReadLine()) {
            const QByteArray line = portal.process().readLine().trimmed();
            said.append(QString::fromUtf8(line));
            if (!line.startsWith("asked "))
                continue;
            asked = true;
            if (during != During::FrameWitness && !arrived)
                arrive();
            answerOnce();
        }
    });
    // The first event the hide's wait handles: the witness's loop is the first to run.
    if (during == During::FrameWitness)
        QTimer::singleShot(0, &context, arrive);

    const QPointer<tools::Form3> form3 = tools::Form3::Start(form, access);
    if (meanwhile == Meanwhile::RunEnds) {
        // The test goes on after the run's end: its loops run again.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    QVERIFY(arrived);
    QCOMPARE(asked, asks);
    // At most one request reached the portal: a second start never came.
    QCOMPARE(
        std::count_if(said.cbegin(), said.cend(),
                      [](const QString &line) { return line.startsWith(QLatin1String("asked ")); }),
        asks ? 1 : 0);

    if (overlay) {
        QVERIFY(form3);
        QVERIFY(QTest::qWaitForWindowExposed(form3.data()));
        QCOMPARE(loadedOverlays(), 1);
        // The overlay shows the shot; Esc leaves it and the main window comes back.
        QTest::keyClick(form3.data(), Qt::Key_Escape);
        QTRY_VERIFY(!form3);
    }
    // No overlay, now or from the event loop.
    QTRY_COMPARE(loadedOverlays(), 0);
    if (mainLoaded) {
        QVERIFY(main && main->isLoaded());
        QTRY_VERIFY(main->isVisible());
        // Nothing of the shot reached the panel.
        QCOMPARE(main->Text2->text(), background);
    } else {
        // Unloaded, and deleted as after any close.
        QTRY_VERIFY(!main);
    }
    QCOMPARE(fileId() != loaded, saved);
    // The shot's file is read and deleted, also where the wait was given up.
    QTRY_VERIFY2(!QFile::exists(target), "the shot's file was left behind");
    const bool pickerOffered =
        meanwhile == Meanwhile::ScreenAdded || meanwhile == Meanwhile::ScreenRemoved;
    QTRY_COMPARE(messages.messages, pickerOffered
                                        ? QStringList{tools::Form3::tr("画面を読み取れません")}
                                        : QStringList());
}

PIGMORA_TEST_MAIN(TestDropperWaits)
#include "tst_dropperwaits.moc"
