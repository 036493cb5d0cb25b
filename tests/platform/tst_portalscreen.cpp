// The desktop portal's screenshot as the dropper takes it, against a stand-in portal on
// a private session bus (tests/platform/fakeportal.py) for the answers the real one
// gives rarely: cancelled, failed, never, late, on a path of its own, naming a file that
// is no shot of this desktop. The real portal in a real Wayland session is
// tests/wayland/.
#include "screen/kwin/kwinscreenaccess.h"
#include "screen/portal/portalrequest.h"
#include "screen/portal/portalscreen.h"
#include "screen/portal/portalscreenaccess.h"

#include "fakeportal.h"
#include "support/allocationlimit.h"
#include "support/pngfile.h"
#include "support/portalscreenshot.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr QRgb Azure = 0xff0a10ff, Slate = 0xff123456;
constexpr QSize ShotSize(64, 48);
// One screen of the shot's size.
const platform::DesktopLayout Layout{{QRect(QPoint(), ShotSize)}, {1.0}};

QImage shotImage(QSize size = ShotSize)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Azure);
    image.setPixel(size.width() - 1, size.height() - 1, Slate);
    return image;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "png") ? bytes : QByteArray();
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

QByteArray contents(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, format) ? bytes : QByteArray();
}

// Whether the clock that stamps files has moved on since the file at `path` last changed
// (a file system that keeps whole seconds only stamps the second that began).
bool clockPassedChangeOf(const QString &path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    const time_t second = st.st_ctim.tv_nsec == 0 ? st.st_ctim.tv_sec + 1 : st.st_ctim.tv_sec;
    return now.tv_sec > second || (now.tv_sec == second && now.tv_nsec > st.st_ctim.tv_nsec);
}

// Makes sure that the portal has answered and the answer was handled: a round trip to the
// portal comes back after anything it sent before, and what the session bus brought is
// then handed on by the event loop.
void heardEverythingFromThePortal()
{
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                       QStringLiteral("/org/freedesktop/portal/desktop"),
                                       QStringLiteral("org.freedesktop.DBus.Peer"),
                                       QStringLiteral("Ping")),
        QDBus::Block, 5000);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Whether the thread `tid` of this process waits in open() or openat(), as the kernel
// shows the call a thread waits in.
bool waitsInOpen(pid_t tid)
{
    QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
    if (!call.open(QIODevice::ReadOnly))
        return false;
    const QByteArray number = call.readAll().split(' ').value(0);
    return number == QByteArray::number(SYS_openat) || number == QByteArray::number(SYS_open);
}

} // namespace

class TestPortalScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void requestPathIsNamedAfterTheCallerAndToken();
    void doneGivesTheImageAndDeletesItsFile_data();
    void doneGivesTheImageAndDeletesItsFile();
    void aFileThePortalDidNotMakeForThisRequestIsRefusedAndLeft_data();
    void aFileThePortalDidNotMakeForThisRequestIsRefusedAndLeft();
    void onlyAShotInTheDesktopPortalsOwnPlaceIsTaken_data();
    void onlyAShotInTheDesktopPortalsOwnPlaceIsTaken();
    void aRefusedAnswerGivesNoImageAndLeavesTheFile_data();
    void aRefusedAnswerGivesNoImageAndLeavesTheFile();
    void aPipeTheAnswerNamesIsNotOpened();
    void aShotIsReadOnlyAtASizeTheLayoutTakes_data();
    void aShotIsReadOnlyAtASizeTheLayoutTakes();
    void aPortalAnsweringOnAPathOfItsOwnIsHeard();
    void anAnswerAfterTheTimeThePortalIsGivenIsNeitherReadNorDeleted_data();
    void anAnswerAfterTheTimeThePortalIsGivenIsNeitherReadNorDeleted();
    void aPortalThatNeverAnswersIsLeftInTimeAndClosed();
    void anAnswerAfterAPermissionDialogIsStillTaken();
    void theUserGivesUpTheWaitAndALateShotIsStillDeleted_data();
    void theUserGivesUpTheWaitAndALateShotIsStillDeleted();
    void noPortalOnTheBusGivesNothingAtOnce();
    void theCallersWorkRunsWhileThePortalShoots();
    void kwinIsAskedAgainAtEachStartAfterARefusal();

private:
    // A shot that the portal makes at `file` for the request, from `bytes`, in the way
    // `how` names (see fakeportal.py).
    FakePortal::Shot madeByThePortal(const QString &file, const QByteArray &bytes,
                                     const QString &how = QStringLiteral("write"));

    std::unique_ptr<QTemporaryDir> m_dir;
    int m_sources = 0;
};

FakePortal::Shot TestPortalScreen::madeByThePortal(const QString &file, const QByteArray &bytes,
                                                   const QString &how)
{
    const QString source = m_dir->filePath(QStringLiteral("source-%1").arg(++m_sources));
    if (!write(source, bytes))
        return {};
    return {source, file, how};
}

void TestPortalScreen::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs on a private session bus");
}

void TestPortalScreen::init()
{
    // A desktop whose portal keeps its shots nowhere in particular, but where a test names
    // one.
    qunsetenv("XDG_CURRENT_DESKTOP");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    allocation::refused = 0;
}

void TestPortalScreen::requestPathIsNamedAfterTheCallerAndToken()
{
    QCOMPARE(platform::PortalRequest::requestPath(QStringLiteral(":1.42"), QStringLiteral("t_1")),
             QStringLiteral("/org/freedesktop/portal/desktop/request/1_42/t_1"));
}

void TestPortalScreen::doneGivesTheImageAndDeletesItsFile_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<bool>("localhost");
    // How the portal makes its file, and whether an old one was there before.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("oldFileThere");
    // What portals write: 8-bit RGB or RGBA.
    QTest::newRow("RGB") << QImage::Format_RGB32 << false << "write" << false;
    QTest::newRow("RGBA") << QImage::Format_ARGB32 << false << "write" << false;
    // The local host named: the same file.
    QTest::newRow("RGB, file://localhost/") << QImage::Format_RGB32 << true << "write" << false;
    // The wlr portal's grim writes into /tmp/out.png whatever file is there: the old
    // file's inode, written anew.
    QTest::newRow("an old file written anew") << QImage::Format_RGB32 << false << "write" << true;
    // A new file renamed over the old one.
    QTest::newRow("an old file replaced") << QImage::Format_RGB32 << false << "replace" << true;
}

void TestPortalScreen::doneGivesTheImageAndDeletesItsFile()
{
    QFETCH(QImage::Format, format);
    QFETCH(bool, localhost);
    QFETCH(QString, how);
    QFETCH(bool, oldFileThere);
    const QString file = m_dir->filePath(QStringLiteral("shot.png"));
    if (oldFileThere) {
        QVERIFY(write(file, png(shotImage().convertToFormat(QImage::Format_Grayscale8))));
        QTRY_VERIFY(clockPassedChangeOf(file));
    }
    QString uri = QUrl::fromLocalFile(file).toString();
    if (localhost)
        uri.replace(QStringLiteral("file://"), QStringLiteral("file://localhost"));
    FakePortal portal(QStringLiteral("done"), uri,
                      madeByThePortal(file, png(shotImage().convertToFormat(format)), how));
    QVERIFY(portal.ready());
    const std::optional<QImage> shot = portalScreenshot(Layout, 5s);
    QVERIFY(shot);
    QCOMPARE(shot->size(), ShotSize);
    QCOMPARE(shot->format(), QImage::Format_RGB32);
    QCOMPARE(shot->pixel(0, 0), Azure);
    QCOMPARE(shot->pixel(63, 47), Slate);
    // Made for this shot only: nothing is left behind.
    QVERIFY(!QFile::exists(file));
}

void TestPortalScreen::aFileThePortalDidNotMakeForThisRequestIsRefusedAndLeft_data()
{
    // What the file holds; whether it is there before the request; how the portal makes
    // it then (see fakeportal.py: "" for not at all); how the uri names it.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("before");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("form");

    const QByteArray shot = png(shotImage());
    // A picture of the user's own, of the screen's size, made before the request.
    QTest::newRow("an old PNG of the screen's size") << shot << true << ""
                                                     << "plain";
    QTest::newRow("an old PNG, file://localhost/") << shot << true << ""
                                                   << "localhost";
    QTest::newRow("an old PNG, a letter %-escaped") << shot << true << ""
                                                    << "escaped";
    QTest::newRow("an old PNG, through /proc/self/cwd/..") << shot << true << ""
                                                           << "proc";
    QTest::newRow("an old PNG of half the screen's size")
        << png(shotImage(ShotSize / 2)) << true << ""
        << "plain";
    QTest::newRow("an old palette PNG")
        << png(shotImage().convertToFormat(QImage::Format_Indexed8, QList<QRgb>{Azure, Slate}))
        << true << ""
        << "plain";
    // An old file under a new name, which changes the file's change time but not the time
    // its content was written.
    QTest::newRow("an old PNG renamed to the answer's name after the request")
        << shot << true << "move"
        << "plain";
    QTest::newRow("an old PNG linked under the answer's name after the request")
        << shot << true << "link"
        << "plain";
    // Made for the request, but no PNG of the kind a portal writes: Qt's other readers
    // never see it (an SVG's drawing takes as long as its paths make it, and a damaged
    // JPEG reads as grey).
    QTest::newRow("a new palette PNG")
        << png(shotImage().convertToFormat(QImage::Format_Indexed8, QList<QRgb>{Azure, Slate}))
        << false << "write"
        << "plain";
    QTest::newRow("a new JPEG") << encoded(shotImage(), "jpg") << false << "write"
                                << "plain";
    // Cut short in its image data, which Qt's reader fills in grey.
    const QByteArray jpeg = encoded(shotImage(QSize(64, 48)), "jpg");
    QTest::newRow("a new damaged JPEG") << jpeg.left(jpeg.size() - 40) << false << "write"
                                        << "plain";
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='48'>";
    for (int i = 0; i < 20000; ++i)
        svg += "<path d='M0 0 C 64 48 0 48 64 0 S 0 48 64 48 Z' fill='#0a10ff' opacity='0.5'/>";
    svg += "</svg>";
    QTest::newRow("a new SVG of 20,000 paths") << svg << false << "write"
                                               << "plain";
    // The PNG decoder's report of damage: data that do not inflate to the whole image.
    QByteArray damaged = shot;
    const qsizetype data = damaged.indexOf("IDAT") + 4;
    damaged[data + 10] = char(damaged[data + 10] ^ 0x55);
    QTest::newRow("a new PNG with damaged data") << damaged << false << "write"
                                                 << "plain";
}

void TestPortalScreen::aFileThePortalDidNotMakeForThisRequestIsRefusedAndLeft()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, before);
    QFETCH(QString, how);
    QFETCH(QString, form);

    const QString folder = m_dir->filePath(QStringLiteral("user"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/answer.png");
    FakePortal::Shot made;
    if (how.isEmpty()) {
        QVERIFY(write(file, content));
        QTRY_VERIFY(clockPassedChangeOf(file));
    } else if (before) {
        const QString old = m_dir->filePath(QStringLiteral("picture.png"));
        QVERIFY(write(old, content));
        QTRY_VERIFY(clockPassedChangeOf(old));
        made = {old, file, how};
    } else {
        made = madeByThePortal(file, content, how);
    }
    // The user's picture, and the file's only name after a move.
    const QString left = how == QLatin1String("move") ? file : made.source;

    QString uri = QUrl::fromLocalFile(file).toString();
    if (form == QLatin1String("localhost"))
        uri.replace(QStringLiteral("file://"), QStringLiteral("file://localhost"));
    else if (form == QLatin1String("escaped"))
        uri.replace(QStringLiteral("answer.png"), QStringLiteral("%61nswer.png"));
    else if (form == QLatin1String("proc"))
        uri = QStringLiteral("file:///proc/self/cwd/../user/answer.png");
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path() + QStringLiteral("/user")));
    FakePortal portal(QStringLiteral("done"), uri, made);
    QVERIFY(portal.ready());
    QElapsedTimer clock;
    clock.start();
    const std::optional<QImage> image = portalScreenshot(Layout, 5s);
    QDir::setCurrent(current);
    QVERIFY(!image);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(contents(file), content);
    if (!left.isEmpty())
        QCOMPARE(contents(left), content);
}

void TestPortalScreen::onlyAShotInTheDesktopPortalsOwnPlaceIsTaken_data()
{
    QTest::addColumn<QByteArray>("desktop");
    // Where the portal's file is, under the home folder.
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("taken");

    // GNOME's shell saves in the pictures folder, or else in the home folder.
    QTest::newRow("GNOME, ~/Pictures") << QByteArray("GNOME") << "Pictures/Screenshot.png" << true;
    QTest::newRow("GNOME, ~") << QByteArray("GNOME") << "Screenshot.png" << true;
    QTest::newRow("ubuntu:GNOME, ~/Pictures")
        << QByteArray("ubuntu:GNOME") << "Pictures/Screenshot-1.png" << true;
    QTest::newRow("GNOME, ~/Documents")
        << QByteArray("GNOME") << "Documents/Screenshot.png" << false;
    QTest::newRow("GNOME, ~/Pictures/Screenshots")
        << QByteArray("GNOME") << "Pictures/Screenshots/Screenshot.png" << false;
    // KDE's portal, in the pictures folder.
    QTest::newRow("KDE, ~/Pictures") << QByteArray("KDE") << "Pictures/Screenshot_1.png" << true;
    QTest::newRow("KDE, ~") << QByteArray("KDE") << "Screenshot_1.png" << false;
    // The wlr portal, in /tmp/out.png only.
    QTest::newRow("sway, ~/out.png") << QByteArray("sway") << "out.png" << false;
    // A portal whose place is not known: only the rest of the rules.
    QTest::newRow("elsewhere, ~/Documents")
        << QByteArray("Elsewhere") << "Documents/Screenshot.png" << true;
}

void TestPortalScreen::onlyAShotInTheDesktopPortalsOwnPlaceIsTaken()
{
    QFETCH(QByteArray, desktop);
    QFETCH(QString, place);
    QFETCH(bool, taken);
    const QString home = m_dir->filePath(QStringLiteral("home"));
    const QString file = home + QLatin1Char('/') + place;
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home));
    // No user-dirs.dirs: the pictures folder is ~/Pictures.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_CURRENT_DESKTOP", desktop);
    const QByteArray content = png(shotImage());
    FakePortal portal(QStringLiteral("done"), QUrl::fromLocalFile(file).toString(),
                      madeByThePortal(file, content));
    QVERIFY(portal.ready());
    const std::optional<QImage> shot = portalScreenshot(Layout, 5s);
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(bool(shot), taken);
    if (taken)
        QVERIFY(!QFile::exists(file));
    else
        QCOMPARE(contents(file), content);
}

void TestPortalScreen::aRefusedAnswerGivesNoImageAndLeavesTheFile_data()
{
    QTest::addColumn<QString>("mode");
    // What the portal names (see the test), and how its uri is written.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("form");

    const QString plain = QStringLiteral("file:///");
    QTest::newRow("cancelled by the user") << "cancel"
                                           << "shot" << plain;
    QTest::newRow("failed") << "fail"
                            << "shot" << plain;
    QTest::newRow("a text file of the user's") << "done"
                                               << "notes" << plain;
    QTest::newRow("a PNG cut short") << "done"
                                     << "cut" << plain;
    QTest::newRow("an empty file") << "done"
                                   << "empty" << plain;
    QTest::newRow("no file at all") << "done"
                                    << "none" << plain;
    QTest::newRow("a named pipe") << "done"
                                  << "fifo" << plain;
    QTest::newRow("a file larger than any shot") << "done"
                                                 << "huge" << plain;
    QTest::newRow("a link to a shot") << "done"
                                      << "link" << plain;
    QTest::newRow("a shot of another user") << "done"
                                            << "foreign" << plain;
    QTest::newRow("a shot of another size") << "done"
                                            << "onepixel" << plain;
    // Relative: the tool's own settings file, in the folder it runs in.
    QTest::newRow("file:NAME") << "done"
                               << "settings"
                               << "file:";
    // Another host, which names /tmp/... as file://tmp/...
    QTest::newRow("file://HOST/PATH") << "done"
                                      << "shot"
                                      << "file://";
    QTest::newRow("file:/PATH") << "done"
                                << "shot"
                                << "file:/";
    QTest::newRow("not a file") << "done"
                                << "shot"
                                << "https://example.org/";
}

void TestPortalScreen::aRefusedAnswerGivesNoImageAndLeavesTheFile()
{
    QFETCH(QString, mode);
    QFETCH(QString, kind);
    QFETCH(QString, form);

    const QString home = m_dir->filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    QString file = m_dir->filePath(QStringLiteral("answer.png"));
    const QByteArray shot = png(shotImage());
    QByteArray content = shot;
    // Another file that must stay as it is: a link's target.
    QString target;
    if (kind == QLatin1String("notes")) {
        file = home + QStringLiteral("/notes.txt");
        content = "Things to do\n";
    } else if (kind == QLatin1String("cut")) {
        content = shot.left(40);
    } else if (kind == QLatin1String("empty")) {
        content = "";
    } else if (kind == QLatin1String("onepixel")) {
        content = png(shotImage(QSize(1, 1)));
    } else if (kind == QLatin1String("settings")) {
        file = m_dir->filePath(QStringLiteral("pigmora.ini"));
        content = "FFFFFF\n000000\n";
    }
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (kind == QLatin1String("link")) {
        target = m_dir->filePath(QStringLiteral("target.png"));
        QVERIFY(write(target, content));
        QVERIFY(QFile::link(target, file));
    } else if (kind != QLatin1String("none")) {
        QVERIFY(write(file, content));
    }
    if (kind == QLatin1String("huge")) {
        // A shot's beginning in 1.1 GB that take no room.
        QVERIFY(QFile::resize(file, qint64(1100) << 20));
    } else if (kind == QLatin1String("foreign")) {
        // The test command runs this test as root (as-root.sh).
        QVERIFY2(::geteuid() == 0, "only root may give a file away: run through as-root.sh");
        QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
    }

    // The path without its leading slash after the form.
    QString uri = form + file.mid(1);
    if (form.startsWith(QLatin1String("https")))
        uri = form + QStringLiteral("answer.png");
    else if (form == QLatin1String("file:"))
        uri = form + QFileInfo(file).fileName();
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // Each file counts as made for the request, so that only what else it is refuses it.
    FakePortal portal(mode, uri, {file, file, QStringLiteral("touch")});
    QVERIFY(portal.ready());
    QElapsedTimer clock;
    clock.start();
    const std::optional<QImage> image = portalScreenshot(Layout, 5s);
    QDir::setCurrent(before);
    QVERIFY(!image);
    // Refused at once, a pipe with nobody writing to it too.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    if (kind == QLatin1String("none"))
        return;
    QVERIFY2(QFileInfo(file).exists() || QFileInfo(file).isSymLink(), qPrintable(file));
    if (kind == QLatin1String("huge"))
        QCOMPARE(QFileInfo(file).size(), qint64(1100) << 20);
    else if (kind == QLatin1String("link"))
        QCOMPARE(contents(target), content);
    else if (kind != QLatin1String("fifo"))
        QCOMPARE(contents(file), content);
}

void TestPortalScreen::aPipeTheAnswerNamesIsNotOpened()
{
    // A program that writes into a named pipe of the user's waits until something opens
    // the pipe for reading; opening it only to find it is no shot would let that program
    // go, to write into a reader that is gone.
    const QString fifo = m_dir->filePath(QStringLiteral("answer.png"));
    const QByteArray path = QFile::encodeName(fifo);
    QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    // A signal without SA_RESTART ends the writer's wait where no reader came.
    struct sigaction wake = {};
    wake.sa_handler = [](int) {};
    struct sigaction old = {};
    QCOMPARE(::sigaction(SIGUSR1, &wake, &old), 0);
    std::atomic<pid_t> tid{0};
    int opened = -2, error = 0;
    std::thread writer([&] {
        tid = pid_t(::syscall(SYS_gettid));
        opened = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
        error = errno;
    });
    QTRY_VERIFY(tid != 0 && waitsInOpen(tid));

    // Counts as made for the request, so that only its being a pipe refuses it.
    FakePortal portal(QStringLiteral("done"), QUrl::fromLocalFile(fifo).toString(),
                      {fifo, fifo, QStringLiteral("touch")});
    const bool ready = portal.ready();
    const bool refused = ready && !portalScreenshot(Layout, 5s);
    // A reader's open, once made, lets the writer go whatever comes after.
    ::pthread_kill(writer.native_handle(), SIGUSR1);
    writer.join();
    ::sigaction(SIGUSR1, &old, nullptr);
    if (opened >= 0)
        ::close(opened);
    QVERIFY(ready);
    QVERIFY(refused);
    QCOMPARE(opened, -1);
    QCOMPARE(error, EINTR);
}

void TestPortalScreen::aShotIsReadOnlyAtASizeTheLayoutTakes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("taken");

    // One 1280x1024 screen at a ratio of 1.
    QTest::newRow("the screen's size") << png(shotImage(QSize(1280, 1024))) << true;
    QTest::newRow("twice the screen's size, as Xwayland at a scale of 2")
        << png(shotImage(QSize(2560, 2048))) << true;
    QTest::newRow("one pixel") << png(shotImage(QSize(1, 1))) << false;
    QTest::newRow("a tenth of the screen's size") << png(shotImage(QSize(128, 102))) << false;
    // 68 bytes that declare 3.2 GB of pixels.
    QTest::newRow("32767x32767 in 68 bytes")
        << pngfile::declaring(32767, 32767, QByteArray(11, '\0')) << false;
    // Data enough to inflate to the 2.4 GB declared: only the layout refuses it.
    QTest::newRow("25 times the screen's size")
        << pngfile::declaring(32000, 25600, QByteArray(2400000, '\0')) << false;
}

void TestPortalScreen::aShotIsReadOnlyAtASizeTheLayoutTakes()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, taken);
    const platform::DesktopLayout layout{{QRect(0, 0, 1280, 1024)}, {1.0}};
    const QString path = m_dir->filePath(QStringLiteral("shot.png"));
    const platform::PortalShotRequest request = platform::PortalShotRequest::now();
    QVERIFY(write(path, file));
    QList<QSize> asked;
    const std::optional<QImage> image = platform::readPortalScreenshot(
        QUrl::fromLocalFile(path).toString(), layout, request, [&asked](QSize size) -> QImage * {
            asked.append(size);
            return nullptr;
        });
    QCOMPARE(bool(image), taken);
    // Nothing was allocated for a size the layout does not take: not memory to decode
    // into, nor the decoder's own.
    QCOMPARE(allocation::refused.load(), 0);
    if (taken) {
        QCOMPARE(image->pixel(0, 0), Azure);
        QCOMPARE(asked, QList<QSize>{image->size()});
    } else {
        QVERIFY(asked.isEmpty());
    }
    QCOMPARE(QFile::exists(path), !taken);
}

void TestPortalScreen::aPortalAnsweringOnAPathOfItsOwnIsHeard()
{
    const QString file = m_dir->filePath(QStringLiteral("shot.png"));
    FakePortal portal(QStringLiteral("own"), QUrl::fromLocalFile(file).toString(),
                      madeByThePortal(file, png(shotImage())));
    QVERIFY(portal.ready());
    QElapsedTimer clock;
    clock.start();
    const std::optional<QImage> shot = portalScreenshot(Layout, 5s);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(shot);
    QCOMPARE(shot->pixel(63, 47), Slate);
    QVERIFY(!QFile::exists(file));
}

void TestPortalScreen::anAnswerAfterTheTimeThePortalIsGivenIsNeitherReadNorDeleted_data()
{
    QTest::addColumn<bool>("escaped");
    // The wait ends when the time is up.
    QTest::newRow("the time up") << false;
    // The user gave the wait up before that; the portal answers after it.
    QTest::newRow("Esc, and the time up") << true;
}

void TestPortalScreen::anAnswerAfterTheTimeThePortalIsGivenIsNeitherReadNorDeleted()
{
    QFETCH(bool, escaped);
    const QString file = m_dir->filePath(QStringLiteral("late.png"));
    const QByteArray content = png(shotImage());
    // Answers a second after the call, with a shot made then.
    FakePortal portal(QStringLiteral("late"), QUrl::fromLocalFile(file).toString(),
                      madeByThePortal(file, content));
    QVERIFY(portal.ready());
    QWindow window;
    if (escaped) {
        window.resize(40, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTimer::singleShot(100ms, &window, [&window] { QTest::keyClick(&window, Qt::Key_Escape); });
    }
    QVERIFY(!portalScreenshot(Layout, 500ms));
    QByteArray printed;
    QTRY_VERIFY((printed += portal.output()).contains("sent "));
    heardEverythingFromThePortal();
    // Long after the request, a file of that name may be anything.
    QCOMPARE(contents(file), content);
}

void TestPortalScreen::aPortalThatNeverAnswersIsLeftInTimeAndClosed()
{
    FakePortal portal(QStringLiteral("silent"));
    QVERIFY(portal.ready());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!portalScreenshot(Layout, 300ms));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    // The request is closed, so that the portal can forget it.
    QString caller = QDBusConnection::sessionBus().baseService().mid(1);
    caller.replace(QLatin1Char('.'), QLatin1Char('_'));
    QByteArray printed;
    QTRY_VERIFY((printed += portal.output())
                    .contains(QStringLiteral("closed /org/freedesktop/portal/desktop/request/%1/")
                                  .arg(caller)
                                  .toUtf8()));
}

void TestPortalScreen::anAnswerAfterAPermissionDialogIsStillTaken()
{
    // GNOME asks the user the first time, and answers once the user has: here after six
    // seconds.
    const QString file = m_dir->filePath(QStringLiteral("slow.png"));
    FakePortal portal(QStringLiteral("slow"), QUrl::fromLocalFile(file).toString(),
                      madeByThePortal(file, png(shotImage())));
    QVERIFY(portal.ready());
    const std::optional<QImage> shot = portalScreenshot(Layout);
    QVERIFY(shot);
    QCOMPARE(shot->pixel(0, 0), Azure);
    QVERIFY(!QFile::exists(file));
}

void TestPortalScreen::theUserGivesUpTheWaitAndALateShotIsStillDeleted_data()
{
    QTest::addColumn<bool>("byClosing");
    QTest::newRow("Esc") << false;
    // The window system's close, as its title bar's button asks for it.
    QTest::newRow("a window closed") << true;
}

void TestPortalScreen::theUserGivesUpTheWaitAndALateShotIsStillDeleted()
{
    QFETCH(bool, byClosing);
    const QString file = m_dir->filePath(QStringLiteral("late.png"));
    // Answers a second after the call, within the time it is given; Esc comes before that.
    FakePortal portal(QStringLiteral("late"), QUrl::fromLocalFile(file).toString(),
                      madeByThePortal(file, png(shotImage())));
    QVERIFY(portal.ready());
    QWindow window;
    window.resize(40, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTimer::singleShot(200ms, &window, [&window, byClosing] {
        if (byClosing)
            window.close();
        else
            QTest::keyClick(&window, Qt::Key_Escape);
    });
    // No image, from a portal that gives one a second after the call: the wait was given
    // up before that, and the request closed.
    QVERIFY(!portalScreenshot(Layout, 10s));
    QByteArray printed;
    QTRY_VERIFY((printed += portal.output()).contains("closed "));
    // The portal answers all the same (a stand-in for one that wrote its file before it
    // heard of the close), and its file goes.
    QTRY_VERIFY((printed += portal.output()).contains("sent "));
    QTRY_VERIFY(!QFile::exists(file));
    QVERIFY(window.isVisible());
}

void TestPortalScreen::noPortalOnTheBusGivesNothingAtOnce()
{
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.portal.Desktop")));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!portalScreenshot(Layout, 5s));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

void TestPortalScreen::theCallersWorkRunsWhileThePortalShoots()
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QString file = m_dir->filePath(QStringLiteral("shot.png"));
    FakePortal portal(QStringLiteral("done"), QUrl::fromLocalFile(file).toString(),
                      madeByThePortal(file, png(shotImage(screen))));
    QVERIFY(portal.ready());
    platform::PortalScreenAccess access(nullptr);
    int ran = 0;
    const std::optional<platform::ScreenShot> shot = access.frozenScreens([&ran] { ++ran; });
    QCOMPARE(ran, 1);
    QVERIFY(shot);
    QCOMPARE(shot->size(), 1);
    QCOMPARE(shot->first().image.size(), screen);
    QCOMPARE(shot->first().image.pixel(0, 0), Azure);
    // No X server keeps a copy here.
    QVERIFY(!shot->first().serverPixels);
    QVERIFY(!QFile::exists(file));
}

void TestPortalScreen::kwinIsAskedAgainAtEachStartAfterARefusal()
{
    // KWin refuses the first shot, as it refuses a program started right after its desktop
    // file was installed, and shoots every later one.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QString file = m_dir->filePath(QStringLiteral("shot.png"));
    FakePortal portal(QStringLiteral("kwin-once:%1x%2").arg(screen.width()).arg(screen.height()),
                      QUrl::fromLocalFile(file).toString(),
                      madeByThePortal(file, png(shotImage(screen))));
    QVERIFY(portal.ready());
    platform::KWinScreenAccess access(std::make_unique<platform::PortalScreenAccess>(nullptr));
    // The portal's shot, this once.
    const std::optional<platform::ScreenShot> first = access.frozenScreens({});
    QVERIFY(first);
    QCOMPARE(first->first().image.pixel(0, 0), Azure);
    QVERIFY(!QFile::exists(file));
    // KWin's, from the next start on.
    for (int start = 0; start < 2; ++start) {
        const std::optional<platform::ScreenShot> later = access.frozenScreens({});
        QVERIFY(later);
        QCOMPARE(later->first().image.pixel(0, 0), qRgb(0xcc, 0x66, 0x33));
    }
    QByteArray printed;
    QTRY_VERIFY((printed += portal.output()).contains("kwin asked 3"));
}

// With screens (Qt's offscreen one), for the shot the dropper takes of them.
QTEST_MAIN(TestPortalScreen)
#include "tst_portalscreen.moc"
