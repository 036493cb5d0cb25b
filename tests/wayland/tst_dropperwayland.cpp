// The dropper in a real Wayland session (tests/wayland/session.sh): sway, whose desktop
// is #3366CC, with the desktop portal. The tool runs through Xwayland (QT_QPA_PLATFORM
// xcb), where the X server's root is black and must not be read, and on Qt's own Wayland
// platform, where the overlay is one full-screen window per screen. Input on Xwayland is
// real X input through xdotool; the headless seat has no input devices, so on the Wayland
// platform the overlay's windows get QtTest's events, as Qt delivers the compositor's,
// but where the compositor's own word on the pointer is tested: there a virtual pointer
// device appears on the seat (tests/wayland/virtualpointer).
#include "dropperfixture.h"
#include "fakeportal.h"
#include "panel/form1.h"
#include "platform/form.h"
#include "platform/pendingframe.h"
#include "platform/waylandsession.h"
#include "screen/capturedscreen.h"
#include "support/dropperstart.h"
#include "support/messageboxanswer.h"
#include "support/panelstate.h"
#include "support/testmain.h"
#include "support/workdirectory.h"
#include "tools/form3.h"
#include "tools/frozenscreen.h"
#include "tools/loupe.h"
#include "tools/loupewindow.h"
#include "tools/pixelmapping.h"
#include "tools/regionframe.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <memory>
#include <thread>

using panel::Form1;
using tools::Form3;
using tools::FrozenScreen;

namespace {

constexpr QRgb Desktop = 0xff3366cc;
// The second screen of a session with two.
constexpr QRgb SecondDesktop = 0xffcc6633;
// Where the wlr portal writes every shot: the session's own /tmp.
const QString PortalFile = QStringLiteral("/tmp/out.png");

bool onXwayland()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Runs xdotool against the session's Xwayland and waits for it to finish.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// A press of the left button at a position of the overlay's window that covers the
// primary screen: real X input on Xwayland, the window's own event elsewhere.
bool pressAt(Form3 *form3, QPoint position)
{
    if (onXwayland()) {
        const QPoint global = form3->mapToGlobal(position);
        return xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                        QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
    }
    QTest::mouseMove(form3->windowHandle(), position);
    QTest::mouseClick(form3->windowHandle(), Qt::LeftButton, {}, position);
    return true;
}

// Where the X server's pointer is, as xdotool reads it.
QPoint xPointer()
{
    QProcess process;
    process.start(QStringLiteral("xdotool"),
                  {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    process.waitForFinished();
    QPoint at(-1, -1);
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("X="))
            at.setX(line.mid(2).toInt());
        else if (line.startsWith("Y="))
            at.setY(line.mid(2).toInt());
    }
    return at;
}

// The last place a window was told the pointer is at, in the window.
class PointerOnWindow : public QObject
{
public:
    explicit PointerOnWindow(QWindow *window) { window->installEventFilter(this); }
    std::optional<QPointF> place;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
            place = static_cast<QSinglePointEvent *>(event)->position();
        return QObject::eventFilter(watched, event);
    }
};

// A pointer device on the session's seat, from the moment it is made until it goes: the
// compositor moves its cursor as this one asks, and tells the windows under it.
class VirtualPointer
{
public:
    VirtualPointer()
    {
        m_process.start(qEnvironmentVariable("PIGMORA_VIRTUAL_POINTER"), QStringList());
        m_ready = answered("ready");
    }
    ~VirtualPointer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    bool ready() const { return m_ready; }
    // To a place of the session's output layout, one 1280x1024 output.
    bool moveTo(QPoint place)
    {
        return ask(QStringLiteral("move %1 %2 1280 1024\n").arg(place.x()).arg(place.y()));
    }
    bool click() { return ask(QStringLiteral("click\n")); }

private:
    bool ask(const QString &command)
    {
        m_process.write(command.toLatin1());
        return answered("ok");
    }
    bool answered(const char *word)
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return false;
        }
        return m_process.readLine().trimmed() == word;
    }

    QProcess m_process;
    bool m_ready = false;
};

// The code of a pixel of the session's gradient desktop (session.sh --gradient).
QString gradientCodeAt(QPoint pixel)
{
    return QStringLiteral("%1%2%3")
        .arg(pixel.x() % 256, 2, 16, QLatin1Char('0'))
        .arg(pixel.y() % 256, 2, 16, QLatin1Char('0'))
        .arg(16 * (pixel.x() / 256) + pixel.y() / 256, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// A key on whichever window of the overlay has the keyboard.
bool keyOnOverlay(Form3 *form3, Qt::Key key, const char *xName)
{
    if (onXwayland())
        return xdotool({QStringLiteral("key"), QLatin1String(xName)});
    QTest::keyClick(form3->windowHandle(), key);
    return true;
}

// Moves a new pointer to a place beside `place` and back, over and over, until a window has
// heard of both moves: Qt binds the seat's new pointer as it reads the compositor's news,
// and hears of no move before. Leaves the pointer at `place`, the window told so.
bool moveUntilHeard(VirtualPointer &pointer, PointerOnWindow &seen, QPoint place)
{
    return QTest::qWaitFor(
        [&] {
            seen.place.reset();
            if (!pointer.moveTo(place + QPoint(1, 0)) ||
                !QTest::qWaitFor([&] { return seen.place.has_value(); }, 200))
                return false;
            const QPointF beside = *seen.place;
            return pointer.moveTo(place) &&
                   QTest::qWaitFor(
                       [&] { return seen.place && *seen.place == beside - QPointF(1, 0); }, 5000);
        },
        15000);
}

} // namespace

class TestDropperWayland : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void frozenImageIsTheDesktopWithoutTheMainWindow();
    void pressPicksTheDesktopBackground();
    void arrowKeysAndEnterPick();
    void escapeLeavesEverythingAsItWas();
    void aDragTakesBothColoursInOneStep();
    void aSecondStartWhileTheFirstWaitsBringsNoSecondOverlay();
    // Run on a gradient desktop, with a pointer the test makes.
    void nothingIsPickedBeforeTheCompositorTellsWhereThePointerIs();
    void enterWithoutMovingPicksThePixelUnderThePointer();
    // Run in a session whose bus has no portal.
    void withoutAPortalTheUserIsTold();
    void aFileThatIsNoShotIsLeftAndTheUserIsTold_data();
    void aFileThatIsNoShotIsLeftAndTheUserIsTold();
    // Run in a session with two screens.
    void eachScreenShowsItsOwnPartAndPicksFromIt();
    // Run in any session.
    void windowsThatGoRightAfterTheyPaintLeaveNothingBehind();
    void theWaitForALastFrameHandsOnNothingElse();

private:
    void dropperTellsTheUserTheScreenCannotBeRead();

    WorkDirectory m_dir;
    std::unique_ptr<Form1> form;
};

void TestDropperWayland::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString wanted = qEnvironmentVariable("QT_QPA_PLATFORM");
    QVERIFY2(!wanted.isEmpty(), "QT_QPA_PLATFORM names the platform under test");
    QCOMPARE(QGuiApplication::platformName(), wanted);
    // Seen as a Wayland session both ways: by Qt's platform, or by the X server.
    QVERIFY(platform::isWaylandSession());
    QCOMPARE(platform::windowsCanBePlaced(), onXwayland());
}

void TestDropperWayland::init()
{
    QFile::remove(QStringLiteral("pigmora.ini"));
    form = std::make_unique<Form1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // A code the desktop's colour is not, so that a pick changes the box.
    form->Text2->setText(QStringLiteral("FFFFFF"));
}

void TestDropperWayland::cleanup()
{
    deleteLeftOverDroppers();
    form.reset();
}

void TestDropperWayland::frozenImageIsTheDesktopWithoutTheMainWindow()
{
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    QVERIFY(!form->isVisible());
    // The portal's file was made for this shot only.
    QVERIFY(!QFile::exists(PortalFile));
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(form3->views().size(), screens.size());
    for (FrozenScreen *view : form3->views()) {
        const platform::CapturedScreen &shot = view->screen();
        // On Xwayland the X server holds the image too, and paints it as the overlay's
        // background when it maps it.
        QCOMPARE(bool(shot.serverPixels), onXwayland());
        // The whole output, device pixel for device pixel: 1280x1024 at a scale of 1.
        QCOMPARE(shot.image.size(), QSize(1280, 1024));
        QCOMPARE(shot.ratio(), 1.0);
        // Every pixel is the desktop's: none of the main window, and not the black of
        // the Xwayland root.
        const QImage image = shot.image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (line[x] != Desktop)
                    QFAIL(qPrintable(
                        QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(line[x], 8, 16)));
            }
        }
    }
    // The overlay covers the screen, wherever the compositor put it.
    QCOMPARE(form3->size(), screens.first()->geometry().size());
    // On Wayland each window of the overlay is full screen once the compositor says so.
    if (!onXwayland())
        QTRY_VERIFY(form3->isFullScreen());
    else
        QVERIFY(!form3->isFullScreen());
}

void TestDropperWayland::pressPicksTheDesktopBackground()
{
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    QVERIFY(pressAt(form3, QPoint(300, 200)));
    QTRY_VERIFY(form->isVisible());
    QVERIFY(!openDropper());
    QCOMPARE(form->HScroll1->Value(), 51);
    QCOMPARE(form->HScroll2->Value(), 102);
    QCOMPARE(form->HScroll3->Value(), 204);
    QCOMPARE(form->Text2->Text(), QStringLiteral("3366CC"));
}

void TestDropperWayland::arrowKeysAndEnterPick()
{
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    QTest::mouseMove(form3->windowHandle(), QPoint(640, 512));
    QVERIFY(keyOnOverlay(form3, Qt::Key_Left, "Left"));
    QVERIFY(keyOnOverlay(form3, Qt::Key_Up, "Up"));
    QVERIFY(keyOnOverlay(form3, Qt::Key_Return, "Return"));
    QTRY_VERIFY(form->isVisible());
    QVERIFY(!openDropper());
    QCOMPARE(form->Text2->Text(), QStringLiteral("3366CC"));
    QCOMPARE(form->HScroll3->Value(), 204);
}

void TestDropperWayland::escapeLeavesEverythingAsItWas()
{
    const PanelState before = PanelState::of(*form);
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    QVERIFY(keyOnOverlay(form3, Qt::Key_Escape, "Escape"));
    QTRY_VERIFY(form->isVisible());
    QVERIFY(!openDropper());
    QCOMPARE(PanelState::of(*form), before);
}

void TestDropperWayland::aDragTakesBothColoursInOneStep()
{
    // Over the desktop's one colour: both groups take it, in one step, as an estimate
    // (there is no text). The rectangle is framed while it is dragged: by windows of its
    // own on Xwayland, by the view itself on Qt's Wayland platform.
    form->Text4->setText(QStringLiteral("000000"));
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    const QPoint from(300, 200), to(500, 300);
    if (onXwayland()) {
        const QPoint a = form3->mapToGlobal(from), b = form3->mapToGlobal(to);
        QVERIFY(
            xdotool({QStringLiteral("mousemove"), QString::number(a.x()), QString::number(a.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                     QString::number(b.x()), QString::number(b.y())}));
        QTRY_VERIFY(form3->region().has_value());
        QTRY_VERIFY(form3->regionFrame() && form3->regionFrame()->isVisible());
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    } else {
        QTest::mouseMove(form3->windowHandle(), from);
        QTest::mousePress(form3->windowHandle(), Qt::LeftButton, {}, from);
        QTest::mouseMove(form3->windowHandle(), to);
        QTRY_VERIFY(form3->region().has_value());
        QVERIFY(form3->views().first()->frameRect().has_value());
        QTest::mouseRelease(form3->windowHandle(), Qt::LeftButton, {}, to);
    }
    QTRY_VERIFY(form->isVisible());
    QVERIFY(!openDropper());
    QCOMPARE(form->Text2->Text(), QStringLiteral("3366CC"));
    QCOMPARE(form->Text4->Text(), QStringLiteral("3366CC"));
    QVERIFY(form->ContrastLine1->isEstimate());
    form->UndoAction->trigger();
    QCOMPARE(form->Text2->Text(), QStringLiteral("FFFFFF"));
    QCOMPARE(form->Text4->Text(), QStringLiteral("000000"));
    QVERIFY(!form->ContrastLine1->isEstimate());
}

void TestDropperWayland::aSecondStartWhileTheFirstWaitsBringsNoSecondOverlay()
{
    // Handled by the first of the start's waits that runs the event loop (the frame after
    // the hide, or the portal's answer): the button clicked again and its menu's entry
    // chosen while the real portal shoots.
    bool again = false;
    QTimer::singleShot(0, form.get(), [this, &again] {
        QTest::mouseClick(form->Command6, Qt::LeftButton);
        form->TextDropperAction->trigger();
        again = true;
    });
    Form3 *form3 = startDropper(*form);
    QVERIFY(again);
    QVERIFY(form3);
    int overlays = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *other = qobject_cast<Form3 *>(w); other && other->isLoaded())
            ++overlays;
    }
    QCOMPARE(overlays, 1);
    // The one overlay picks as any.
    QVERIFY(pressAt(form3, QPoint(300, 200)));
    QTRY_VERIFY(form->isVisible());
    QVERIFY(!openDropper());
    QCOMPARE(form->Text2->Text(), QStringLiteral("3366CC"));
}

void TestDropperWayland::nothingIsPickedBeforeTheCompositorTellsWhereThePointerIs()
{
    // Qt last saw the pointer on the dropper button, in the main window, and the seat has
    // no pointer: the compositor tells the overlay nothing, and so nothing is known.
    QTest::mouseMove(form->windowHandle(),
                     form->Command6->mapTo(form.get(), form->Command6->rect().center()));
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    QTRY_VERIFY(form3->isFullScreen());
    FrozenScreen *view = form3->views().first();
    QCOMPARE(form3->targetScreen(), -1);
    QVERIFY(!view->loupeRect());
    const std::pair<Qt::Key, const char *> keys[] = {{Qt::Key_Left, "Left"},
                                                     {Qt::Key_Down, "Down"},
                                                     {Qt::Key_Return, "Return"},
                                                     {Qt::Key_Enter, "KP_Enter"}};
    for (const auto &[key, name] : keys) {
        QVERIFY(keyOnOverlay(form3, key, name));
        // A span in which the key may start nothing, not a wait for something.
        QTest::qWait(50);
        QVERIFY2(openDropper() == form3, name);
        QVERIFY2(!form->isVisible(), name);
        QCOMPARE(form3->targetScreen(), -1);
        QVERIFY2(!view->loupeRect(), name);
    }
    QCOMPARE(form->Text2->Text(), QStringLiteral("FFFFFF"));

    // A pointer appears and moves: the compositor says where it is, on the overlay.
    VirtualPointer pointer;
    QVERIFY(pointer.ready());
    PointerOnWindow seen(form3->windowHandle());
    const QPoint place(705, 437);
    QVERIFY(moveUntilHeard(pointer, seen, place));
    QTRY_COMPARE(form3->targetPixel(), place);
    QCOMPARE(form3->targetScreen(), 0);
    QCOMPARE(view->loupeRect(),
             tools::Loupe::place(tools::pointerOverPixel(place, 1.0), view->rect()));
    QVERIFY(keyOnOverlay(form3, Qt::Key_Return, "Return"));
    QTRY_VERIFY(form->isVisible());
    QVERIFY(!openDropper());
    // The frozen image was taken with no pointer on the screen: the desktop's own pixel.
    QCOMPARE(form->Text2->Text(), gradientCodeAt(place));
}

void TestDropperWayland::enterWithoutMovingPicksThePixelUnderThePointer()
{
    // The dropper button's middle, in the main window, and on the screen where the
    // compositor put the window: the X server's word on Xwayland, sway's on Wayland.
    const QPoint inForm = form->Command6->mapTo(form.get(), form->Command6->rect().center());
    std::unique_ptr<VirtualPointer> pointer;
    QPoint place;
    if (onXwayland()) {
        QVERIFY(
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                     QString::number(form->winId()), QString::number(inForm.x()),
                     QString::number(inForm.y()), QStringLiteral("click"), QStringLiteral("1")}));
        place = xPointer();
    } else {
        // Qt's Wayland platform knows no place of its windows on the screen: the window
        // learns it from the compositor's pointer. sway puts the window in the middle.
        pointer = std::make_unique<VirtualPointer>();
        QVERIFY(pointer->ready());
        PointerOnWindow seen(form->windowHandle());
        const QPoint middle(640, 512);
        QVERIFY(moveUntilHeard(*pointer, seen, middle));
        place = middle - seen.place->toPoint() + inForm;
        QVERIFY(pointer->moveTo(place));
        QVERIFY(pointer->click());
    }
    QTRY_VERIFY(openDropper());
    Form3 *form3 = openDropper();
    QVERIFY(QTest::qWaitForWindowExposed(form3));
    // Without a move: from the X server at once on Xwayland, from the compositor's entry
    // on Wayland.
    if (onXwayland())
        QCOMPARE(form3->targetPixel(), place);
    else
        QTRY_COMPARE(form3->targetPixel(), place);
    QCOMPARE(form3->targetScreen(), 0);
    FrozenScreen *view = form3->views().first();
    QCOMPARE(view->loupeRect(),
             tools::Loupe::place(tools::pointerOverPixel(place, 1.0), view->rect()));
    if (onXwayland())
        QTRY_VERIFY(view->loupeWindow()->isVisible());
    // Where sway's own pointer is, sway draws its cursor into its frames, and so into the
    // portal's shot: the pick is that pixel of the frozen image, whatever it shows. The X
    // server's pointer is not sway's, and leaves the desktop's pixel.
    const QRgb under = view->screen().image.pixel(place);
    const QString code =
        QStringLiteral("%1").arg(under & 0xffffff, 6, 16, QLatin1Char('0')).toUpper();
    if (onXwayland())
        QCOMPARE(code, gradientCodeAt(place));
    QVERIFY(keyOnOverlay(form3, Qt::Key_Return, "Return"));
    QTRY_VERIFY(form->isVisible());
    QVERIFY(!openDropper());
    QCOMPARE(form->Text2->Text(), code);
}

// The first pixel of an image that is not of a colour, if any.
static std::optional<QPoint> firstPixelNotOf(const QImage &image, QRgb colour)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] != colour)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

void TestDropperWayland::eachScreenShowsItsOwnPartAndPicksFromIt()
{
    // Two outputs side by side: 1280x1024 of #3366CC, then 800x600 of #CC6633.
    QTRY_COMPARE(QGuiApplication::screens().size(), 2);
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    QCOMPARE(form3->views().size(), 2);
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < 2; ++i) {
        FrozenScreen *view = form3->views()[i];
        const bool first = screens[i]->geometry().x() == 0;
        const platform::CapturedScreen &shot = view->screen();
        QCOMPARE(shot.image.size(), first ? QSize(1280, 1024) : QSize(800, 600));
        QCOMPARE(shot.nativeOrigin, first ? QPoint(0, 0) : QPoint(1280, 0));
        const std::optional<QPoint> other =
            firstPixelNotOf(shot.image, first ? Desktop : SecondDesktop);
        QVERIFY2(
            !other,
            qPrintable(
                QStringLiteral("screen %1, pixel %2,%3").arg(i).arg(other->x()).arg(other->y())));
        // Each view covers its own screen.
        QTRY_COMPARE(view->window()->windowHandle()->screen(), screens[i]);
    }
    // A press on the second screen takes its colour.
    const int second = screens[0]->geometry().x() == 0 ? 1 : 0;
    FrozenScreen *view = form3->views()[second];
    QTRY_VERIFY(view->isVisible());
    if (onXwayland()) {
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("1400"), QStringLiteral("300"),
                         QStringLiteral("click"), QStringLiteral("1")}));
    } else {
        QTest::mouseMove(view->window()->windowHandle(), QPoint(120, 300));
        QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, {}, QPoint(120, 300));
    }
    QTRY_VERIFY(form->isVisible());
    QVERIFY(!openDropper());
    QCOMPARE(form->HScroll1->Value(), 204);
    QCOMPARE(form->HScroll2->Value(), 102);
    QCOMPARE(form->HScroll3->Value(), 51);
    QCOMPARE(form->Text2->Text(), QStringLiteral("CC6633"));
}

void TestDropperWayland::dropperTellsTheUserTheScreenCannotBeRead()
{
    const PanelState before = PanelState::of(*form);
    // The real message box, answered as a user answers it, while the dropper may still
    // be running the event loop as it waits for the portal.
    bool formHiddenMeanwhile = true;
    MessageBoxAnswer answer([&](QMessageBox *box) {
        formHiddenMeanwhile = !form->isVisible();
        box->accept();
    });
    QTest::mouseClick(form->Command6, Qt::LeftButton);
    // Once the desktop's own picker has failed too: there is none here.
    QTRY_COMPARE(answer.title, QStringLiteral("pigmora"));
    QCOMPARE(answer.text, QStringLiteral("画面を読み取れません"));
    // The main window is back before the box is shown, and nothing was picked.
    QVERIFY(!formHiddenMeanwhile);
    QVERIFY(form->isVisible());
    QTRY_VERIFY(!openDropper());
    // Nor is an overlay made while the portal was asked left behind, nor any of its
    // windows.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        QVERIFY2(!qobject_cast<tools::Form3 *>(w) && !qobject_cast<tools::FrozenScreen *>(w) &&
                     !qobject_cast<tools::LoupeWindow *>(w),
                 qPrintable(w->objectName()));
    }
    QCOMPARE(PanelState::of(*form), before);
}

void TestDropperWayland::withoutAPortalTheUserIsTold()
{
    dropperTellsTheUserTheScreenCannotBeRead();
}

void TestDropperWayland::aFileThatIsNoShotIsLeftAndTheUserIsTold_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QByteArray>("content");

    // A portal that names a file of the user's (a stand-in on this session's bus).
    const QString notes = QDir::home().filePath(QStringLiteral("notes.txt"));
    QTest::newRow("~/notes.txt") << notes << QUrl::fromLocalFile(notes).toString()
                                 << QByteArray("Things to do\n");
    // Relative: the tool's own settings file, in the folder it runs in.
    QTest::newRow("file:pigmora.ini")
        << QStringLiteral("pigmora.ini") << QStringLiteral("file:pigmora.ini")
        << QByteArray("FFFFFF\n000000\n");
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Desktop);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixel.save(&buffer, "png");
    const QString shot = m_dir.filePath(QStringLiteral("pixel.png"));
    QTest::newRow("a 1x1 shot of a 1280x1024 screen")
        << shot << QUrl::fromLocalFile(shot).toString() << png;
}

void TestDropperWayland::aFileThatIsNoShotIsLeftAndTheUserIsTold()
{
    QFETCH(QString, file);
    QFETCH(QString, uri);
    QFETCH(QByteArray, content);
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(content), content.size());
    }
    FakePortal portal(QStringLiteral("done"), uri);
    QVERIFY(portal.ready());
    dropperTellsTheUserTheScreenCannotBeRead();
    QFile in(file);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(file));
    QCOMPARE(in.readAll(), content);
    in.remove();
}

namespace {

// Counts the paints of the widget it watches.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

void TestDropperWayland::windowsThatGoRightAfterTheyPaintLeaveNothingBehind()
{
    // Each window goes just after it has committed a frame, while the compositor may be
    // answering that frame: closed as its close box closes it, then deleted, or deleted
    // while shown. Either used to abort in the platform or deadlock it, now and then.
    form.reset();
    for (int i = 0; i < 150; ++i) {
        auto window = std::make_unique<platform::Form>();
        window->resize(160, 90);
        PaintCounter counter;
        window->installEventFilter(&counter);
        window->Show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const int painted = counter.paints;
        window->update();
        QTRY_VERIFY(counter.paints > painted);
        if (i % 2 == 0)
            window->close();
        window.reset();
    }
    // The platform still answers.
    form = std::make_unique<Form1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestDropperWayland::theWaitForALastFrameHandsOnNothingElse()
{
    // A window that has just committed a frame, waited for as it goes, while calls are
    // queued for another object, from this thread before the wait and from another one
    // during it: the wait wakes for them and delivers none; the event loop does, after.
    platform::Form window;
    window.resize(160, 90);
    PaintCounter counter;
    window.installEventFilter(&counter);
    window.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int painted = counter.paints;
    window.update();
    QTRY_VERIFY(counter.paints > painted);

    QObject other;
    int delivered = 0;
    QMetaObject::invokeMethod(
        &other, [&delivered] { ++delivered; }, Qt::QueuedConnection);
    constexpr int FromTheThread = 20;
    std::atomic<bool> waiting = false;
    std::thread poster([&] {
        while (!waiting)
            std::this_thread::yield();
        for (int i = 0; i < FromTheThread; ++i)
            QMetaObject::invokeMethod(
                &other, [&delivered] { ++delivered; }, Qt::QueuedConnection);
    });
    waiting = true;
    const int paintsBefore = counter.paints;
    platform::waitForPendingFrame(&window);
    const int deliveredInTheWait = delivered;
    const int paintedInTheWait = counter.paints - paintsBefore;
    poster.join();
    QCOMPARE(deliveredInTheWait, 0);
    QCOMPARE(paintedInTheWait, 0);
    QTRY_COMPARE(delivered, 1 + FromTheThread);
}

PIGMORA_TEST_MAIN(TestDropperWayland)
#include "tst_dropperwayland.moc"
