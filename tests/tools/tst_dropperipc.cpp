// The dropper with the X server in an IPC namespace of its own, as in a container: the
// server's namespace holds SysV segments with the very ids this process would make, and
// the capture must neither read black through one of them nor write the screen into
// it. Runs under tests/with-xvfb.sh with PIGMORA_XVFB_FOREIGN_SEGMENTS set.
#include "dropperfixture.h"
#include "panel/form1.h"
#include "screen/x11/x11screenaccess.h"
#include "support/dropperstart.h"
#include "support/messagerecorder.h"
#include "support/testmain.h"
#include "support/workdirectory.h"
#include "support/xserver.h"
#include "tools/frozenscreen.h"

#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <memory>

using panel::Form1;

namespace {

constexpr QRgb Blue = 0xff3366cc;
// Where the coloured window lies, in logical pixels.
const QRect Patch(600, 500, 300, 200);

QString helper()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/sysvsegments");
}

// Runs the segment helper in the X server's IPC namespace.
int inServerNamespace(const QStringList &arguments, QString *output = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("nsenter"),
            QStringList{QStringLiteral("--target"), qEnvironmentVariable("PIGMORA_XVFB_PID"),
                        QStringLiteral("--ipc"), QStringLiteral("--"), helper()} +
                arguments);
    if (!p.waitForFinished(10000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// How many SysV segments this process's IPC namespace holds.
int segmentsHere()
{
    QProcess p;
    p.start(helper(), {QStringLiteral("count")});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return -1;
    return p.readAllStandardOutput().trimmed().toInt();
}

} // namespace

class TestDropperIpc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void captureIsRightAndForeignSegmentsUntouched();
    void dropperPicksTheColourOnTheScreen();
    void cleanupTestCase();

private:
    QStringList m_segments;
    WorkDirectory m_dir;
    std::unique_ptr<QWidget> m_patch;
};

void TestDropperIpc::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_segments = qEnvironmentVariable("PIGMORA_FOREIGN_SEGMENTS")
                     .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVERIFY2(!m_segments.isEmpty() && qEnvironmentVariableIsSet("PIGMORA_XVFB_PID"),
             "run under with-xvfb.sh with PIGMORA_XVFB_FOREIGN_SEGMENTS");
    // The segments are there, untouched, in the server's namespace, and this process
    // starts in a namespace of its own with none.
    QString output;
    QCOMPARE(inServerNamespace(QStringList{QStringLiteral("check")} + m_segments, &output), 0);
    QCOMPARE(segmentsHere(), 0);

    m_patch = xserver::solidWindow(Patch, Blue);
    m_patch->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_patch.get()));
    QTRY_VERIFY(xserver::showsWindow(m_patch.get(), Blue));
}

void TestDropperIpc::captureIsRightAndForeignSegmentsUntouched()
{
    const std::optional<platform::ScreenShot> shot = platform::captureScreensBySharedMemory();
    QVERIFY(shot);
    const QImage &image = shot->first().image;
    QCOMPARE(image.size(), QSize(1280, 1024));
    // The coloured window where it is, the root's black around it.
    QCOMPARE(image.pixel(Patch.center()) | 0xff000000, Blue);
    QCOMPARE(image.pixel(Patch.topLeft()) | 0xff000000, Blue);
    QCOMPARE(image.pixel(Patch.bottomRight()) | 0xff000000, Blue);
    QCOMPARE(image.pixel(Patch.topLeft() - QPoint(1, 1)) | 0xff000000, 0xff000000);
    QCOMPARE(image.pixel(QPoint(1279, 1023)) | 0xff000000, 0xff000000);

    // No byte of the server's own segments was written, and no SysV segment was made.
    QString output;
    QCOMPARE(inServerNamespace(QStringList{QStringLiteral("check")} + m_segments, &output), 0);
    QVERIFY2(output.isEmpty(), qPrintable(output));
    QCOMPARE(segmentsHere(), 0);
}

void TestDropperIpc::dropperPicksTheColourOnTheScreen()
{
    QFile::remove(QStringLiteral("pigmora.ini"));
    MessageRecorder recorder;
    Form1 form;
    form.Show();
    form.move(20, 20);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    tools::Form3 *form3 = startDropper(form);
    QVERIFY(form3);
    QTest::mouseClick(form3->windowHandle(), Qt::LeftButton, {}, Patch.center());
    QCOMPARE(form.Text2->Text(), QStringLiteral("3366CC"));
    QVERIFY(recorder.messages.isEmpty());
    QVERIFY(form.isVisible());
    deleteLeftOverDroppers();
    QCOMPARE(inServerNamespace(QStringList{QStringLiteral("check")} + m_segments), 0);
    QCOMPARE(segmentsHere(), 0);
}

void TestDropperIpc::cleanupTestCase()
{
    m_patch.reset();
}

PIGMORA_TEST_MAIN(TestDropperIpc)
#include "tst_dropperipc.moc"
