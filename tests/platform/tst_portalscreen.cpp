// The desktop portal's screenshot as the dropper takes it, against a stand-in portal on
// a private session bus (tests/platform/fakeportal.py) for the answers the real one
// gives rarely: cancelled, failed, never, late, on a path of its own, naming a file that
// is no shot of this desktop. The real portal in a real Wayland session is
// tests/wayland/.
#include "platform/screen/portalrequest.h"
#include "platform/screen/portalscreen.h"
#include "platform/screen/portalscreenaccess.h"

#include "fakeportal.h"
#include "support/allocationlimit.h"
#include "support/pngfile.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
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
#include <chrono>
#include <memory>
#include <sys/stat.h>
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
    void aRefusedAnswerGivesNoImageAndLeavesTheFile_data();
    void aRefusedAnswerGivesNoImageAndLeavesTheFile();
    void aShotIsReadOnlyAtASizeTheLayoutTakes_data();
    void aShotIsReadOnlyAtASizeTheLayoutTakes();
    void aPortalAnsweringOnAPathOfItsOwnIsHeard();
    void aLateShotIsStillDeletedAndNothingElse_data();
    void aLateShotIsStillDeletedAndNothingElse();
    void aPortalThatNeverAnswersIsLeftInTimeAndClosed();
    void anAnswerAfterAPermissionDialogIsStillTaken();
    void theUserGivesUpTheWaitAndALateShotIsStillDeleted_data();
    void theUserGivesUpTheWaitAndALateShotIsStillDeleted();
    void noPortalOnTheBusGivesNothingAtOnce();
    void theCallersWorkRunsWhileThePortalShoots();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPortalScreen::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs on a private session bus");
}

void TestPortalScreen::init()
{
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
    // What portals write, read by the tool's own decoder, and others, read by Qt's.
    QTest::newRow("RGB") << QImage::Format_RGB32 << false;
    QTest::newRow("RGBA") << QImage::Format_ARGB32 << false;
    QTest::newRow("palette") << QImage::Format_Indexed8 << false;
    // The local host named: the same file.
    QTest::newRow("RGB, file://localhost/") << QImage::Format_RGB32 << true;
}

void TestPortalScreen::doneGivesTheImageAndDeletesItsFile()
{
    QFETCH(QImage::Format, format);
    QFETCH(bool, localhost);
    const QImage image = shotImage();
    const QString file = m_dir->filePath(QStringLiteral("shot.png"));
    const QImage written = format == QImage::Format_Indexed8
                               ? image.convertToFormat(format, QList<QRgb>{Azure, Slate})
                               : image.convertToFormat(format);
    QVERIFY(written.save(file));

    QString uri = QUrl::fromLocalFile(file).toString();
    if (localhost)
        uri.replace(QStringLiteral("file://"), QStringLiteral("file://localhost"));
    FakePortal portal(QStringLiteral("done"), uri);
    QVERIFY(portal.ready());
    const std::optional<QImage> shot = platform::portalScreenshot(Layout, 5s);
    QVERIFY(shot);
    QCOMPARE(shot->size(), ShotSize);
    QCOMPARE(shot->format(), QImage::Format_RGB32);
    QCOMPARE(shot->pixel(0, 0), Azure);
    QCOMPARE(shot->pixel(63, 47), Slate);
    // Made for this shot only: nothing is left behind.
    QVERIFY(!QFile::exists(file));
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
    FakePortal portal(mode, uri);
    QVERIFY(portal.ready());
    QElapsedTimer clock;
    clock.start();
    const std::optional<QImage> image = platform::portalScreenshot(Layout, 5s);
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
    QVERIFY(write(path, file));
    QList<QSize> asked;
    const std::optional<QImage> image = platform::readPortalScreenshot(
        QUrl::fromLocalFile(path).toString(), layout, [&asked](QSize size) -> QImage * {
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
    QVERIFY(shotImage().save(file));
    FakePortal portal(QStringLiteral("own"), QUrl::fromLocalFile(file).toString());
    QVERIFY(portal.ready());
    QElapsedTimer clock;
    clock.start();
    const std::optional<QImage> shot = platform::portalScreenshot(Layout, 5s);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(shot);
    QCOMPARE(shot->pixel(63, 47), Slate);
    QVERIFY(!QFile::exists(file));
}

void TestPortalScreen::aLateShotIsStillDeletedAndNothingElse_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("a shot") << png(shotImage()) << true;
    QTest::newRow("a file that is no image") << QByteArray("not a picture") << false;
}

void TestPortalScreen::aLateShotIsStillDeletedAndNothingElse()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, deleted);
    const QString file = m_dir->filePath(QStringLiteral("late.png"));
    QVERIFY(write(file, content));
    // Answers a second after the call, after the tool has given up.
    FakePortal portal(QStringLiteral("late"), QUrl::fromLocalFile(file).toString());
    QVERIFY(portal.ready());
    QVERIFY(!platform::portalScreenshot(Layout, 300ms));
    QVERIFY(QFile::exists(file));
    QByteArray printed;
    QTRY_VERIFY((printed += portal.output()).contains("sent "));
    // The answer is handled by the event loop, as it comes.
    if (deleted) {
        QTRY_VERIFY(!QFile::exists(file));
    } else {
        QTest::qWait(300);
        QCOMPARE(contents(file), content);
    }
}

void TestPortalScreen::aPortalThatNeverAnswersIsLeftInTimeAndClosed()
{
    FakePortal portal(QStringLiteral("silent"));
    QVERIFY(portal.ready());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!platform::portalScreenshot(Layout, 300ms));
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
    QVERIFY(shotImage().save(file));
    FakePortal portal(QStringLiteral("slow"), QUrl::fromLocalFile(file).toString());
    QVERIFY(portal.ready());
    const std::optional<QImage> shot = platform::portalScreenshot(Layout);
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
    QVERIFY(shotImage().save(file));
    // Answers a second after the call; Esc comes before that.
    FakePortal portal(QStringLiteral("late"), QUrl::fromLocalFile(file).toString());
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
    QVERIFY(!platform::portalScreenshot(Layout, 10s));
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
    QVERIFY(!platform::portalScreenshot(Layout, 5s));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

void TestPortalScreen::theCallersWorkRunsWhileThePortalShoots()
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QString file = m_dir->filePath(QStringLiteral("shot.png"));
    QVERIFY(shotImage(screen).save(file));
    FakePortal portal(QStringLiteral("done"), QUrl::fromLocalFile(file).toString());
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

// With screens (Qt's offscreen one), for the shot the dropper takes of them.
QTEST_MAIN(TestPortalScreen)
#include "tst_portalscreen.moc"
