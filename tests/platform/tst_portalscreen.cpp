// The desktop portal's screenshot as the dropper takes it, against a stand-in portal on
// a private session bus (tests/platform/fakeportal.py) for the answers the real one
// gives rarely: cancelled, failed, never, an image that cannot be read. The real portal
// in a real Wayland session is tests/wayland/.
#include "platform/portalrequest.h"
#include "platform/portalscreen.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr QRgb Azure = 0xff0a10ff, Slate = 0xff123456;

// The stand-in portal, started for one test and stopped after it.
class FakePortal
{
public:
    FakePortal(const QString &mode, const QString &uri = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's own Python, which has the D-Bus bindings.
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(PIGMORA_FAKE_PORTAL), mode, uri});
        m_ready = m_process.waitForReadyRead(10000) &&
                  m_process.readLine().trimmed() == QByteArrayLiteral("ready");
    }
    ~FakePortal()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool ready() const { return m_ready; }
    // What it printed since it was ready.
    QByteArray output()
    {
        m_process.waitForReadyRead(500);
        return m_process.readAll();
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

} // namespace

class TestPortalScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void requestPathIsNamedAfterTheCallerAndToken();
    void doneGivesTheImageAndDeletesItsFile_data();
    void doneGivesTheImageAndDeletesItsFile();
    void noImageUnlessThePortalGivesAReadableFile_data();
    void noImageUnlessThePortalGivesAReadableFile();
    void aPortalThatNeverAnswersIsLeftInTimeAndClosed();
    void noPortalOnTheBusGivesNothingAtOnce();

private:
    QTemporaryDir m_dir;
};

void TestPortalScreen::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs on a private session bus");
}

void TestPortalScreen::requestPathIsNamedAfterTheCallerAndToken()
{
    QCOMPARE(platform::PortalRequest::requestPath(QStringLiteral(":1.42"), QStringLiteral("t_1")),
             QStringLiteral("/org/freedesktop/portal/desktop/request/1_42/t_1"));
}

void TestPortalScreen::doneGivesTheImageAndDeletesItsFile_data()
{
    QTest::addColumn<QImage::Format>("format");
    // What portals write, read by the tool's own decoder, and others, read by Qt's.
    QTest::newRow("RGB") << QImage::Format_RGB32;
    QTest::newRow("RGBA") << QImage::Format_ARGB32;
    QTest::newRow("palette") << QImage::Format_Indexed8;
}

void TestPortalScreen::doneGivesTheImageAndDeletesItsFile()
{
    QFETCH(QImage::Format, format);
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Azure);
    image.setPixel(63, 47, Slate);
    const QString file = m_dir.filePath(QStringLiteral("shot.png"));
    const QImage written = format == QImage::Format_Indexed8
                               ? image.convertToFormat(format, QList<QRgb>{Azure, Slate})
                               : image.convertToFormat(format);
    QVERIFY(written.save(file));

    FakePortal portal(QStringLiteral("done"), QUrl::fromLocalFile(file).toString());
    QVERIFY(portal.ready());
    const std::optional<QImage> shot = platform::portalScreenshot(5s);
    QVERIFY(shot);
    QCOMPARE(shot->size(), QSize(64, 48));
    QCOMPARE(shot->format(), QImage::Format_RGB32);
    QCOMPARE(shot->pixel(0, 0), Azure);
    QCOMPARE(shot->pixel(63, 47), Slate);
    // Made for this shot only: nothing is left behind.
    QVERIFY(!QFile::exists(file));
}

void TestPortalScreen::noImageUnlessThePortalGivesAReadableFile_data()
{
    QTest::addColumn<QString>("mode");
    // What the file holds; no file at all where null.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("local");

    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x05\0", 20);
    QTest::newRow("cancelled by the user") << "cancel" << QByteArray() << true;
    QTest::newRow("failed") << "fail" << QByteArray() << true;
    QTest::newRow("a file that is no image") << "done" << QByteArray("not a picture") << true;
    QTest::newRow("a PNG cut short") << "done" << png << true;
    QTest::newRow("an empty file") << "done" << QByteArray("") << true;
    QTest::newRow("no file at all") << "done" << QByteArray() << true;
    QTest::newRow("not a local file") << "done" << QByteArray() << false;
}

void TestPortalScreen::noImageUnlessThePortalGivesAReadableFile()
{
    QFETCH(QString, mode);
    QFETCH(QByteArray, content);
    QFETCH(bool, local);

    const QString file = m_dir.filePath(QStringLiteral("answer.png"));
    if (!content.isNull()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    const QString uri = local ? QUrl::fromLocalFile(file).toString()
                              : QStringLiteral("https://example.org/answer.png");
    FakePortal portal(mode, uri);
    QVERIFY(portal.ready());
    QVERIFY(!platform::portalScreenshot(5s));
    if (mode == QLatin1String("done") && local)
        QVERIFY(!QFile::exists(file));
    QFile::remove(file);
}

void TestPortalScreen::aPortalThatNeverAnswersIsLeftInTimeAndClosed()
{
    FakePortal portal(QStringLiteral("silent"));
    QVERIFY(portal.ready());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!platform::portalScreenshot(300ms));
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

void TestPortalScreen::noPortalOnTheBusGivesNothingAtOnce()
{
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.portal.Desktop")));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!platform::portalScreenshot(5s));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(TestPortalScreen)
#include "tst_portalscreen.moc"
