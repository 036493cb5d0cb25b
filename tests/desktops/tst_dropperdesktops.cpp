// The dropper on a real desktop with its own portal (tests/desktops/session.sh), through
// Xwayland (QT_QPA_PLATFORM xcb) and on Qt's own Wayland platform. Each function runs in
// the session its registration names.
#include "dropperfixture.h"
#include "panel/form1.h"
#include "platform/pendingframe.h"
#include "platform/waylandsession.h"
#include "screen/compositorframes.h"
#include "screen/portal/portalscreen.h"
#include "screen/x11/x11hidewatch.h"
#include "support/testmain.h"
#include "support/workdirectory.h"
#include "tools/form3.h"
#include "tools/frozenscreen.h"
#include "tools/loupewindow.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>

using panel::Form1;

namespace {

constexpr QRgb Desktop = 0x3366CC;

// desk.py (tests/desktops) with these arguments, the event loop running meanwhile: the
// input it sends must reach this program's windows. Its output, or nothing if it failed.
std::optional<QByteArray> desk(const QStringList &arguments)
{
    QProcess process;
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(QStringLiteral("desk.py"), arguments);
    if (!process.waitForStarted(10000))
        return std::nullopt;
    if (finished.isEmpty() && !finished.wait(30000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// The whole desktop as the compositor shows it, not through the portal.
QImage independentShot()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    if (!desk({QStringLiteral("shot"), path}))
        return {};
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// What the screen shows at a failure, kept where PIGMORA_DESKTOP_SHOTS names (if it does).
void keepShot(const QString &name)
{
    const QString dir = qEnvironmentVariable("PIGMORA_DESKTOP_SHOTS");
    if (!dir.isEmpty())
        independentShot().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Whether the compositor shows the dropper's loupe anywhere, in an independent screenshot.
bool loupeOnScreen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    return desk({QStringLiteral("shot"), path}) && desk({QStringLiteral("loupe"), path});
}

// Where `part` lies in `image`, if in exactly one place.
std::optional<QPoint> findIn(const QImage &image, const QImage &part)
{
    std::optional<QPoint> found;
    const qsizetype rowBytes = qsizetype(part.width()) * 4;
    for (int y = 0; y + part.height() <= image.height(); ++y) {
        const QByteArrayView row(image.constScanLine(y), qsizetype(image.width()) * 4);
        const QByteArrayView first(part.constScanLine(0), rowBytes);
        for (qsizetype at = row.indexOf(first); at >= 0; at = row.indexOf(first, at + 1)) {
            if (at % 4)
                continue;
            bool all = true;
            for (int i = 1; all && i < part.height(); ++i)
                all = std::memcmp(image.constScanLine(y + i) + at, part.constScanLine(i),
                                  size_t(rowBytes)) == 0;
            if (!all)
                continue;
            if (found)
                return std::nullopt;
            found = QPoint(int(at / 4), y);
        }
    }
    return found;
}

// What GNOME's portal does for a host program's Screenshot: "yes", "no", or "none"
// (it asks).
QByteArray screenshotPermission()
{
    return desk({QStringLiteral("permission")}).value_or(QByteArray()).trimmed();
}

// desk.py with these arguments, started after `afterSeconds` and left to run: it answers
// what the dropper is waiting for. Its end is waited for with the event loop running: the
// compositor's input it sends may wait for this program's windows.
std::unique_ptr<QProcess> startDesk(const QStringList &arguments, double afterSeconds = 0)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    const QStringList shell{QStringLiteral("-c"),
                            QStringLiteral("sleep \"$0\" && exec desk.py \"$@\""),
                            QString::number(afterSeconds)};
    process->start(QStringLiteral("sh"), shell + arguments);
    return process->waitForStarted(10000) ? std::move(process) : nullptr;
}

// Where GNOME's portal saves its shots (~/Pictures, or else the home folder), and the
// session's runtime folder. Both are this session's own: the session's user runs other
// sessions' programs too, which leave files in /tmp.
const QStringList ShotFolders{QDir::homePath(), qEnvironmentVariable("XDG_RUNTIME_DIR")};

// The PNG files of this user in ShotFolders, with their times.
QHash<QString, QDateTime> shotFiles()
{
    QHash<QString, QDateTime> found;
    for (const QString &folder : ShotFolders) {
        QDirIterator it(folder, {QStringLiteral("*.png")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            if (file.ownerId() == ::getuid())
                found.insert(file.filePath(), file.lastModified());
        }
    }
    return found;
}

// The files of shotFiles() that are new or changed since `before`.
QStringList shotFilesLeft(const QHash<QString, QDateTime> &before)
{
    QStringList left;
    for (const auto &[path, time] : shotFiles().asKeyValueRange()) {
        if (before.value(path) != time)
            left.append(path);
    }
    return left;
}

// Counts the portal's answers to this program: they go to its connection only.
class PortalAnswers : public QObject
{
    Q_OBJECT
public:
    PortalAnswers()
    {
        QDBusConnection::sessionBus().connect(
            QStringLiteral("org.freedesktop.portal.Desktop"), QString(),
            QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), this,
            SLOT(Response(QDBusMessage)));
    }
    int count = 0;

public Q_SLOTS:
    void Response(const QDBusMessage &) { ++count; }
};

// Takes the text of a message box that shows meanwhile, and answers it.
class BoxAnswerer : public QObject
{
public:
    BoxAnswerer()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                told.append(shown->text());
                shown->accept();
            }
        });
        m_timer.start(20);
    }
    QStringList told;

private:
    QTimer m_timer;
};

} // namespace

class TestDropperDesktops : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // KDE without ~/Pictures, where its portal saves every shot: it answers a Screenshot
    // with a failure, and the desktop's own picker takes the pixel instead.
    void aFailedShotFallsBackToTheDesktopsPicker();
    // GNOME, the permission granted: the frozen image never holds the main window, which
    // the compositor still showed a moment after it was hidden.
    void aPickWithoutMovingTakesTheDesktopNeverTheMainWindow();
    // GNOME tells the witness the shot waits on after the hide of the frames it draws: one
    // that stopped telling would cost every click the wait's whole bound, and the picks
    // would still be right.
    void theCompositorTellsTheWitnessOfItsFrames();
    // GNOME with no permission stored, whose dialog asks whether programs may take
    // screenshots (each case forgets what the one before stored). Esc while it shows gives
    // the wait up at once, and the shot that a late Allow still brings leaves no file; an
    // Allow long after the click still gives the pick, and leaves no file either; a Deny
    // is told as such, and the desktop's own picker then takes the pixel.
    void escapeDuringThePermissionDialogGivesUpAndLeavesNoFile();
    void aLateAllowGivesThePickAndLeavesNoFile();
    void aDenyIsToldAndTheDesktopsPickerTakesThePixel();

private:
    // The main window's client area on the screen, found in an independent screenshot by
    // a strip across its top (the caption 背景色), which nothing else on the desktop shows.
    std::optional<QPoint> mainWindowOnScreen();

    WorkDirectory m_dir;
    std::unique_ptr<Form1> form;
};

void TestDropperDesktops::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString wanted = qEnvironmentVariable("QT_QPA_PLATFORM");
    QVERIFY2(!wanted.isEmpty(), "QT_QPA_PLATFORM names the platform under test");
    QCOMPARE(QGuiApplication::platformName(), wanted);
    // The desktop is one the dropper must ask the portal about, both ways.
    QVERIFY(platform::isWaylandSession());
}

void TestDropperDesktops::init()
{
    QFile::remove(QStringLiteral("pigmora.ini"));
    form = std::make_unique<Form1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->Text2->setText(QStringLiteral("FFFFFF"));
}

void TestDropperDesktops::cleanup()
{
    deleteLeftOverDroppers();
    form.reset();
}

void TestDropperDesktops::aFailedShotFallsBackToTheDesktopsPicker()
{
    // No message box: the failure is no refusal, and the picker still gives the pixel.
    const BoxAnswerer box;
    // The user clicks pixel (410,357) of the gradient in KWin's picker, once it is there
    // (again, should the first click come before it).
    const std::unique_ptr<QProcess> click =
        startDesk({QStringLiteral("input"), QStringLiteral("click"), QStringLiteral("410"),
                   QStringLiteral("357"), QStringLiteral("sleep"), QStringLiteral("1.5"),
                   QStringLiteral("click"), QStringLiteral("410"), QStringLiteral("357")},
                  1.5);
    QVERIFY(click);
    QTest::mouseClick(form->Command6, Qt::LeftButton);
    // The main window is back at once, while the picker runs.
    QVERIFY(form->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(form->Text2->text(), QStringLiteral("285080"), 20000);
    QTRY_VERIFY(!openDropper());
    QCOMPARE(box.told, QStringList());
    // No window of the overlay that was made while the portal was asked is left.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        QVERIFY2(!qobject_cast<tools::FrozenScreen *>(w) && !qobject_cast<tools::LoupeWindow *>(w),
                 qPrintable(w->objectName()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(click->state(), QProcess::NotRunning, 20000);
}

std::optional<QPoint> TestDropperDesktops::mainWindowOnScreen()
{
    const QImage strip =
        form->grab(QRect(0, 2, 160, 16)).toImage().convertToFormat(QImage::Format_RGB32);
    // Only a shot shows what the compositor shows: one shot after another, until one
    // shows the window.
    std::optional<QPoint> at;
    if (!QTest::qWaitFor([&] { return bool(at = findIn(independentShot(), strip)); }, 20000))
        return std::nullopt;
    return *at - QPoint(0, 2);
}

void TestDropperDesktops::aPickWithoutMovingTakesTheDesktopNeverTheMainWindow()
{
    // The desktop with none of this program's windows: only GNOME's top bar, whose clock
    // may change, is more than the wallpaper.
    const QImage strip =
        form->grab(QRect(0, 2, 160, 16)).toImage().convertToFormat(QImage::Format_RGB32);
    form->Hide();
    QImage desktop;
    QTRY_VERIFY_WITH_TIMEOUT(
        (desktop = independentShot(), !desktop.isNull()) && !findIn(desktop, strip), 20000);
    int bar = 0;
    while (bar < desktop.height() && desktop.pixel(1000, bar) != (0xff000000 | Desktop))
        ++bar;
    QVERIFY(bar < 100);
    form->Show();
    // The window came back in most runs of ten rounds of the old code.
    constexpr int Rounds = 20;
    for (int round = 0; round < Rounds; ++round) {
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->Text2->setText(QStringLiteral("FFFFFF"));
        const std::optional<QPoint> client = mainWindowOnScreen();
        QVERIFY2(client, "the main window is not on the screen");
        const QPoint button =
            *client + form->Command6->mapTo(form.get(), form->Command6->rect().center());
        QVERIFY(desk({QStringLiteral("input"), QStringLiteral("click"), QString::number(button.x()),
                      QString::number(button.y())}));
        if (!QTest::qWaitFor([] { return openDropper() && openDropper()->isVisible(); }, 20000)) {
            keepShot(QStringLiteral("no-dropper-%1").arg(round));
            QFAIL(qPrintable(QStringLiteral("round %1: the click at %2,%3 opened no dropper (%4)")
                                 .arg(round)
                                 .arg(button.x())
                                 .arg(button.y())
                                 .arg(openDropper() ? QStringLiteral("one made, not shown")
                                                    : QStringLiteral("none made"))));
        }
        const QImage frozen =
            openDropper()->views().value(0)->screen().image.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(frozen.size(), desktop.size());
        int differ = 0;
        QPoint first;
        for (int y = bar; y < frozen.height(); ++y) {
            for (int x = 0; x < frozen.width(); ++x) {
                if (frozen.pixel(x, y) != desktop.pixel(x, y) && differ++ == 0)
                    first = QPoint(x, y);
            }
        }
        QVERIFY2(differ == 0, qPrintable(QStringLiteral("round %1: %2 pixels of the main window "
                                                        "in the frozen image, the first at %3,%4")
                                             .arg(round)
                                             .arg(differ)
                                             .arg(first.x())
                                             .arg(first.y())));
        // Pressed where the pointer is, on the spot where スポイト was, once the compositor
        // shows the overlay there: until then a press goes to what it showed before. On
        // Xwayland the loupe shows at once beside the pointer; on Qt's Wayland platform the
        // overlay learns where the pointer is only from the press itself, and the sign is
        // its first frame drawn. (Each look at the screen costs seconds on a busy machine:
        // the bound is the clock's.)
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QVERIFY2(
                QTest::qWaitFor(loupeOnScreen, 20000),
                qPrintable(QStringLiteral("round %1: the compositor shows no loupe").arg(round)));
        } else {
            platform::waitForFirstFrame(openDropper());
        }
        QVERIFY(desk({QStringLiteral("input"), QStringLiteral("press")}));
        QTRY_VERIFY2_WITH_TIMEOUT(
            !openDropper() && form->isVisible(),
            qPrintable(QStringLiteral("round %1: the press picked nothing").arg(round)), 20000);
        QCOMPARE(form->Text2->text(), QStringLiteral("3366CC"));
    }
}

void TestDropperDesktops::theCompositorTellsTheWitnessOfItsFrames()
{
    using namespace std::chrono_literals;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        platform::x11::FrameWitness witness;
        QVERIFY(witness.waitForFrames(2, 10s));
        // And again, frames after the first two.
        QVERIFY(witness.waitForFrames(2, 10s));
    } else {
        QVERIFY(platform::waitForCompositorFrames(1, 10s));
    }
}

void TestDropperDesktops::escapeDuringThePermissionDialogGivesUpAndLeavesNoFile()
{
    QVERIFY(desk({QStringLiteral("forget")}));
    QCOMPARE(screenshotPermission(), QByteArrayLiteral("none"));
    const QHash<QString, QDateTime> before = shotFiles();
    const PortalAnswers answers;
    // The user allows after the dropper gave up.
    const std::unique_ptr<QProcess> answer =
        startDesk({QStringLiteral("answer"), QStringLiteral("allow")}, 3);
    QVERIFY(answer);
    // GNOME's dialog holds the compositor's keyboard while it shows: the Esc that reaches
    // this program goes to it here directly.
    QTimer::singleShot(1500, form.get(), [this] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &escape);
    });
    const BoxAnswerer box;
    QTest::mouseClick(form->Command6, Qt::LeftButton);
    // Given up before the dialog was answered: no overlay, no message, the main window
    // back.
    QCOMPARE(answer->state(), QProcess::Running);
    QVERIFY(!openDropper());
    QVERIFY(form->isVisible());
    QCOMPARE(box.told, QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(answer->state(), QProcess::NotRunning, 30000);
    QCOMPARE(answer->exitCode(), 0);
    QCOMPARE(screenshotPermission(), QByteArrayLiteral("yes"));
    // The shot comes all the same, to nobody waiting; its file, which the portal saved
    // before it answered, goes.
    QTRY_VERIFY_WITH_TIMEOUT(answers.count == 1, 10000);
    QStringList left;
    QTRY_VERIFY2_WITH_TIMEOUT((left = shotFilesLeft(before)).isEmpty(),
                              qPrintable(left.join(QLatin1Char(' '))), 10000);
    QVERIFY(!openDropper());
}

void TestDropperDesktops::aLateAllowGivesThePickAndLeavesNoFile()
{
    QVERIFY(desk({QStringLiteral("forget")}));
    QCOMPARE(screenshotPermission(), QByteArrayLiteral("none"));
    const QHash<QString, QDateTime> before = shotFiles();
    // The user takes eight seconds to answer.
    const std::unique_ptr<QProcess> answer =
        startDesk({QStringLiteral("answer"), QStringLiteral("allow")}, 8);
    QVERIFY(answer);
    // A message instead of the overlay is answered, so that the test goes on to fail.
    const BoxAnswerer box;
    QTest::mouseClick(form->Command6, Qt::LeftButton);
    QCOMPARE(box.told, QStringList());
    QVERIFY(openDropper() && openDropper()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(answer->state(), QProcess::NotRunning, 10000);
    QCOMPARE(answer->exitCode(), 0);
    QCOMPARE(screenshotPermission(), QByteArrayLiteral("yes"));
    // Pixel (437,371) of the gradient.
    QVERIFY(desk({QStringLiteral("input"), QStringLiteral("click"), QStringLiteral("437"),
                  QStringLiteral("371")}));
    QTRY_VERIFY_WITH_TIMEOUT(!openDropper() && form->isVisible(), 20000);
    QCOMPARE(form->Text2->text(), QStringLiteral("948880"));
    const QStringList left = shotFilesLeft(before);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

void TestDropperDesktops::aDenyIsToldAndTheDesktopsPickerTakesThePixel()
{
    QVERIFY(desk({QStringLiteral("forget")}));
    QCOMPARE(screenshotPermission(), QByteArrayLiteral("none"));
    const std::unique_ptr<QProcess> answer =
        startDesk({QStringLiteral("answer"), QStringLiteral("deny")});
    QVERIFY(answer);
    // The real message box, answered as a user answers it; then the user clicks pixel
    // (410,357) of the gradient in the desktop's picker, once it is there (again, should
    // the first click come before it).
    QStringList told;
    bool formShown = false;
    std::unique_ptr<QProcess> click;
    QTimer box;
    connect(&box, &QTimer::timeout, this, [&] {
        auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!shown)
            return;
        told.append(shown->text());
        formShown = form->isVisible();
        shown->accept();
        if (!click)
            click =
                startDesk({QStringLiteral("input"), QStringLiteral("click"), QStringLiteral("410"),
                           QStringLiteral("357"), QStringLiteral("sleep"), QStringLiteral("1.5"),
                           QStringLiteral("click"), QStringLiteral("410"), QStringLiteral("357")},
                          1.5);
    });
    box.start(20);
    QTest::mouseClick(form->Command6, Qt::LeftButton);
    QCOMPARE(told, QStringList{platform::screenshotRefusalText()});
    QVERIFY(formShown);
    QCOMPARE(screenshotPermission(), QByteArrayLiteral("no"));
    QTRY_COMPARE_WITH_TIMEOUT(form->Text2->text(), QStringLiteral("285080"), 20000);
    QTRY_VERIFY(!openDropper());
    QCOMPARE(told.size(), 1);
    QVERIFY(click);
    QTRY_COMPARE_WITH_TIMEOUT(click->state(), QProcess::NotRunning, 20000);
}

PIGMORA_TEST_MAIN(TestDropperDesktops)
#include "tst_dropperdesktops.moc"
