// The dropper on a real desktop with its own portal (tests/desktops/session.sh), through
// Xwayland (QT_QPA_PLATFORM xcb) and on Qt's own Wayland platform. Each function runs in
// the session its registration names.
#include "dropperfixture.h"
#include "panel/form1.h"
#include "platform/screen/waylandsession.h"
#include "support/panelstate.h"
#include "support/testmain.h"
#include "support/workdirectory.h"
#include "tools/form3.h"
#include "tools/frozenscreen.h"
#include "tools/loupewindow.h"

#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <memory>
#include <optional>

using panel::Form1;

namespace {

constexpr QRgb Desktop = 0x3366CC;

// desk.py (tests/desktops) with these arguments, the event loop running meanwhile: the
// input it sends must reach this program's windows. Its output, or nothing if it failed.
std::optional<QByteArray> desk(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("desk.py"), arguments);
    if (!process.waitForStarted(10000))
        return std::nullopt;
    QDeadlineTimer deadline(30000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    if (process.state() != QProcess::NotRunning) {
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

} // namespace

class TestDropperDesktops : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // KDE without ~/Pictures, where its portal saves every shot: it answers a Screenshot
    // with a failure.
    void aRefusedShotIsToldAndTheMainWindowReturns();
    // GNOME, the permission granted: the frozen image never holds the main window, which
    // the compositor still showed a moment after it was hidden.
    void aPickWithoutMovingTakesTheDesktopNeverTheMainWindow();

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

void TestDropperDesktops::aRefusedShotIsToldAndTheMainWindowReturns()
{
    const PanelState before = PanelState::of(*form);
    // The real message box, answered as a user answers it. It is looked for from a
    // timer, not from inside the click: the dropper runs the event loop while it waits
    // for the portal.
    QString title, text;
    bool formHiddenMeanwhile = true;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer.stop();
        title = box->windowTitle();
        text = box->text();
        formHiddenMeanwhile = !form->isVisible();
        box->accept();
    });
    answer.start(20);
    QTest::mouseClick(form->Command6, Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("pigmora"));
    QCOMPARE(text, QStringLiteral("画面を読み取れません"));
    // The main window is back before the box shows, and nothing was picked.
    QVERIFY(!formHiddenMeanwhile);
    QVERIFY(form->isVisible());
    QVERIFY(!openDropper());
    // No window of the overlay that was made while the portal was asked is left.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        QVERIFY2(!qobject_cast<tools::Form3 *>(w) && !qobject_cast<tools::FrozenScreen *>(w) &&
                     !qobject_cast<tools::LoupeWindow *>(w),
                 qPrintable(w->objectName()));
    }
    QCOMPARE(PanelState::of(*form), before);
}

std::optional<QPoint> TestDropperDesktops::mainWindowOnScreen()
{
    const QImage strip =
        form->grab(QRect(0, 2, 160, 16)).toImage().convertToFormat(QImage::Format_RGB32);
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (const std::optional<QPoint> at = findIn(independentShot(), strip))
            return *at - QPoint(0, 2);
        QTest::qWait(100);
    }
    return std::nullopt;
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
        QTRY_VERIFY_WITH_TIMEOUT(openDropper() && openDropper()->isVisible(), 20000);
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
        // Pressed where the pointer is: on the spot where スポイト was.
        QVERIFY(desk({QStringLiteral("input"), QStringLiteral("press")}));
        QTRY_VERIFY_WITH_TIMEOUT(!openDropper() && form->isVisible(), 20000);
        QCOMPARE(form->Text2->text(), QStringLiteral("3366CC"));
    }
}

PIGMORA_TEST_MAIN(TestDropperDesktops)
#include "tst_dropperdesktops.moc"
