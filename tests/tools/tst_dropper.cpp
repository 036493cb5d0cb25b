// The dropper on a real X server: a window of known colours on the screen, the dropper
// started with a click on its button, picks made with the mouse and the keyboard on the
// overlay. Runs at QT_SCALE_FACTOR 1 to 3, also on screens whose device size is no whole
// number of logical pixels; every expectation is worked out in device pixels, from the
// root window's size as the X server gives it.
#include "dropperfixture.h"
#include "panel/form1.h"
#include "screen/qt/qtscreenaccess.h"
#include "screen/x11/x11screenaccess.h"
#include "support/dropperstart.h"
#include "support/mainwindowfixture.h"
#include "support/panelstate.h"
#include "support/testmain.h"
#include "support/xserver.h"
#include "tools/form3.h"
#include "tools/frozenscreen.h"
#include "tools/loupe.h"
#include "tools/loupewindow.h"

#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QRegion>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

using panel::Form1;
using tools::Form3;
using tools::FrozenScreen;

namespace {

using xserver::nativeGeometryOf;
using xserver::rootSize;
using xserver::xdotool;

constexpr QRgb Red = 0xffff0000, Black = 0xff000000, White = 0xffffffff;
constexpr QRgb Slate = 0xff123456, Azure = 0xff0a10ff, Grey = 0xff808080;
// The checkerboard's two colours.
constexpr QRgb Even = 0xffff00ff, Odd = 0xff00ffff;

// The squares of the pattern window, in its logical pixels.
const QRect RedSquare(0, 0, 40, 40), BlackSquare(40, 0, 40, 40), WhiteSquare(80, 0, 40, 40),
    SlateSquare(120, 0, 40, 40), AzureSquare(160, 0, 40, 40);
// From here to the pattern's bottom-right corner, which is the screen's, every device
// pixel alternates with its neighbours: even (x + y) of the screen's device pixels,
// one colour, odd, the other.
constexpr int CheckerboardFrom = 100;
constexpr int PatternSide = 200;

QString codeOf(QRgb rgb)
{
    return QStringLiteral("%1%2%3")
        .arg(qRed(rgb), 2, 16, QLatin1Char('0'))
        .arg(qGreen(rgb), 2, 16, QLatin1Char('0'))
        .arg(qBlue(rgb), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QRgb checkerAt(QPoint devicePixel)
{
    return (devicePixel.x() + devicePixel.y()) % 2 == 0 ? Even : Odd;
}

// A window of known colours in the screen's bottom-right corner, drawn device pixel by
// device pixel. It reaches a little past the screen's edge, so that it covers the last
// device row and column of a screen whose device size is no whole number of logical
// pixels.
class PatternWindow : public QWidget
{
public:
    PatternWindow()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        const QRect s = screen->geometry();
        m_ratio = screen->devicePixelRatio();
        // A top-left corner on a device pixel's edge, so that the pattern's logical
        // squares start on device pixels as the view's logical positions do.
        const QPoint corner(aligned(s.right() + 1 - PatternSide),
                            aligned(s.bottom() + 1 - PatternSide));
        setGeometry(QRect(corner, s.bottomRight() + QPoint(2, 2)));
        paintPattern((QPointF(corner) * m_ratio).toPoint());
    }

    // Once shown: the checkerboard follows the device pixels where the X server put the
    // window.
    void followServer()
    {
        paintPattern(nativeGeometryOf(this).topLeft());
        repaint();
    }

    // The colour the pattern shows at a device pixel of the screen.
    QRgb colourAt(QPoint devicePixel) const { return m_image.pixel(devicePixel - m_deviceOrigin); }
    // The screen position (logical) of a point of the pattern (logical).
    QPoint onScreen(QPoint local) const { return geometry().topLeft() + local; }
    // The device pixels the pattern covers on the screen.
    QRect deviceRect() const
    {
        return QRect(m_deviceOrigin, m_image.size()) & QRect({}, rootSize());
    }
    // Whether the X server shows the pattern, pixel for pixel, wherever the windows over it
    // (`above`, in device pixels) leave it uncovered.
    bool shownOnServer(const QRegion &above = {}) const
    {
        const QRect all = deviceRect();
        const QImage shown = xserver::shownOnScreen(all);
        if (shown.isNull())
            return false;
        for (const QRect &part : QRegion(all) - above) {
            for (int y = part.top(); y <= part.bottom(); ++y) {
                for (int x = part.left(); x <= part.right(); ++x) {
                    if (shown.pixel(QPoint(x, y) - all.topLeft()) != colourAt({x, y}))
                        return false;
                }
            }
        }
        return true;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(QPoint(0, 0), m_image);
    }

private:
    // The nearest logical position at or before `logical` that lies on a device pixel's
    // edge (a ratio of 1.75 puts every fourth logical pixel on one).
    int aligned(int logical) const
    {
        int step = 1;
        while (step < 8 && std::abs(step * m_ratio - std::round(step * m_ratio)) > 1e-9)
            ++step;
        return logical / step * step;
    }

    void paintPattern(QPoint deviceOrigin)
    {
        m_deviceOrigin = deviceOrigin;
        const int side = qRound(std::max(width(), height()) * m_ratio) + 1;
        m_image = QImage(side, side, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(m_ratio);
        QPainter p(&m_image);
        p.fillRect(QRect(QPoint(0, 0), size()), QColor(Grey));
        p.fillRect(RedSquare, QColor(Red));
        p.fillRect(BlackSquare, QColor(Black));
        p.fillRect(WhiteSquare, QColor(White));
        p.fillRect(SlateSquare, QColor(Slate));
        p.fillRect(AzureSquare, QColor(Azure));
        p.end();
        const int from = qRound(CheckerboardFrom * m_ratio);
        for (int y = from; y < side; ++y) {
            for (int x = from; x < side; ++x)
                m_image.setPixel(x, y, checkerAt(m_deviceOrigin + QPoint(x, y)));
        }
    }

    qreal m_ratio = 1;
    QPoint m_deviceOrigin;
    QImage m_image;
};

bool dropperGone()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<Form3 *>(w) || qobject_cast<FrozenScreen *>(w))
            return false;
    }
    return true;
}

// Everything a pick may change, and what it must not: the two colour groups and the
// preview's colours.
PanelState stateOf(const Form1 &f)
{
    return PanelState::of(f, PanelState::ColourGroups | PanelState::PreviewColours);
}

// The ways of starting the dropper for one group beside the button's click: the window's
// key, or an entry of the menu that a right click on the button opens.
enum class DropperStart
{
    Key,
    MenuEntry
};

tools::Form3 *startDropperFor(Form1 &form, bool toText, DropperStart how)
{
    if (how == DropperStart::Key) {
        // The window's keys reach it once it is the active window.
        if (!QTest::qWaitForWindowActive(&form))
            return nullptr;
        form.HScroll1->setFocus();
        QTest::keyClick(form.HScroll1, Qt::Key_D,
                        toText ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    } else {
        // A right click delivered as the window system delivers it, to the window: the
        // button may lie beyond the screen's edge at the largest scales.
        QTest::mouseClick(form.windowHandle(), Qt::RightButton, {},
                          form.Command6->mapTo(&form, form.Command6->rect().center()));
        if (!QTest::qWaitFor([&] { return form.DropperMenu->isVisible(); }))
            return nullptr;
        QAction *entry = toText ? form.TextDropperAction : form.BackgroundDropperAction;
        if (!form.DropperMenu->actions().contains(entry))
            return nullptr;
        form.DropperMenu->setActiveAction(entry);
        QTest::keyClick(form.DropperMenu, Qt::Key_Return);
    }
    Form3 *form3 = nullptr;
    if (!QTest::qWaitFor([&] { return (form3 = openDropper()) != nullptr; }))
        return nullptr;
    return QTest::qWaitForWindowExposed(form3) ? form3 : nullptr;
}

// Counts the paints of a widget and where they went.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *w) { w->installEventFilter(this); }
    int count = 0;
    QRegion painted;
    void reset()
    {
        count = 0;
        painted = QRegion();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++count;
            painted += static_cast<QPaintEvent *>(e)->region();
        }
        return false;
    }
};

// A click on the overlay's view, delivered the way the window system delivers it: to
// the window.
void pressOn(FrozenScreen *view, Qt::MouseButton button, Qt::KeyboardModifiers shift,
             QPoint position)
{
    QTest::mouseClick(view->window()->windowHandle(), button, shift,
                      view->mapTo(view->window(), position));
}

// Takes in everything the X server has sent about the overlay's windows (pointer moves,
// exposures) and does every paint still to be done: from here on, what is painted is
// painted for something that happens later.
bool settle(Form3 *form3)
{
    if (!xserver::takeInWhatTheServerSent(form3))
        return false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return true;
}

// Moves the pointer over a position of the overlay, as a user moves it, and waits until
// the overlay has followed. Returns the device pixel the pointer is over.
std::optional<QPoint> pointAt(Form3 *form3, QPoint position)
{
    QTest::mouseMove(form3->views().first(), position);
    const std::optional<QPoint> native =
        platform::ScreenAccess::forSession().nativePointerPosition();
    if (!native || !QTest::qWaitFor([&] { return form3->targetPixel() == *native; }))
        return std::nullopt;
    return native;
}

} // namespace

class TestDropper : public QObject, public MainWindowFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void pressTakesThePixelUnderThePointer_data();
    void pressTakesThePixelUnderThePointer();
    void arrowKeysMoveOneDevicePixelAndEnterPicks_data();
    void arrowKeysMoveOneDevicePixelAndEnterPicks();
    void lastRowAndColumnOfTheScreenArePicked();
    void escapeLeavesEverythingAsItWas();
    void theHeldCodeLetterForLetterMovesNothing();
    void lowerCaseWhiteBecomesNamedWhite();
    void captureLeavesOutTheMainWindow();
    void realPointerAndKeysPickTheDevicePixel();
    void realEscapeReachesTheOverlay();
    void loupeShowsTheMagnifiedPixelsBesideThePointer();
    void overlayRepaintsOnlyTheLoupeAndNothingWhenIdle();
    void bothCaptureRoutesReadTheSamePixels();
    void windowSystemPaintsTheFrozenScreenItself();
    void theTextDropperTakesThePixelAsTheTextColour_data();
    void theTextDropperTakesThePixelAsTheTextColour();
    void ctrlDAndTheMenuStartTheBackgroundDropper_data();
    void ctrlDAndTheMenuStartTheBackgroundDropper();
    void escapeFromTheTextDropperLeavesEverythingAsItWas();
    void aPickIsOneStepOfUndo();

private:
    // Where a device pixel of the screen is, as a position of the overlay's view.
    QPoint viewPositionOf(QPoint local) const { return m_pattern->onScreen(local); }
    qreal ratio() const { return QGuiApplication::primaryScreen()->devicePixelRatio(); }
    QPoint devicePixelOf(QPoint logical) const
    {
        return QPoint(int(std::floor(logical.x() * ratio() + 1e-6)),
                      int(std::floor(logical.y() * ratio() + 1e-6)));
    }

    std::unique_ptr<PatternWindow> m_pattern;
};

void TestDropper::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_pattern = std::make_unique<PatternWindow>();
    m_pattern->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pattern.get()));
    m_pattern->followServer();
}

void TestDropper::init()
{
    // Clear of the pattern window, on every scale the test runs at.
    QVERIFY(openMainWindow(Shown::Exposed, QPoint(20, 20)));
    // The pattern repaints what the main window's first placement covered.
    QTRY_VERIFY(m_pattern->shownOnServer(nativeGeometryOf(form.get())));
}

void TestDropper::cleanup()
{
    deleteLeftOverDroppers();
    closeMainWindow();
}

void TestDropper::cleanupTestCase()
{
    m_pattern.reset();
}

void TestDropper::pressTakesThePixelUnderThePointer_data()
{
    QTest::addColumn<QPoint>("local");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("shift");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");

    QTest::newRow("pure red") << RedSquare.center() << Qt::LeftButton << Qt::KeyboardModifiers()
                              << "FF0000"
                              << "RED";
    QTest::newRow("right button picks too")
        << RedSquare.center() << Qt::RightButton << Qt::KeyboardModifiers() << "FF0000"
        << "RED";
    QTest::newRow("black, middle button with shift")
        << BlackSquare.center() << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << "000000"
        << "BLACK";
    QTest::newRow("white, with control") << WhiteSquare.center() << Qt::LeftButton
                                         << Qt::KeyboardModifiers(Qt::ControlModifier) << "FFFFFF"
                                         << "WHITE";
    QTest::newRow("unnamed colour")
        << SlateSquare.center() << Qt::LeftButton << Qt::KeyboardModifiers() << "123456"
        << "123456";
    QTest::newRow("red low, blue high") << AzureSquare.topLeft() << Qt::RightButton
                                        << Qt::KeyboardModifiers(Qt::AltModifier) << "0A10FF"
                                        << "0A10FF";
    QTest::newRow("last pixel of a square")
        << RedSquare.bottomRight() << Qt::LeftButton << Qt::KeyboardModifiers() << "FF0000"
        << "RED";
    QTest::newRow("first pixel after a square")
        << QPoint(40, 39) << Qt::LeftButton << Qt::KeyboardModifiers() << "000000"
        << "BLACK";
}

void TestDropper::pressTakesThePixelUnderThePointer()
{
    QFETCH(QPoint, local);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, shift);
    QFETCH(QString, code);
    QFETCH(QString, name);

    // A code that none of the picks holds, so that each pick changes the box.
    form->Text2->setText(QStringLiteral("336699"));
    const PanelState before = stateOf(*form);
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    QVERIFY(!form->isVisible());
    pressOn(form3->views().first(), button, shift, viewPositionOf(local));

    QCOMPARE(form->Text2->Text(), code);
    const QColor c(QStringLiteral("#") + code);
    QCOMPARE(form->HScroll1->Value(), c.red());
    QCOMPARE(form->HScroll2->Value(), c.green());
    QCOMPARE(form->HScroll3->Value(), c.blue());
    QCOMPARE(form->Label7->Caption(), name);
    QCOMPARE(form->Text3->BackColor(), platform::valueFromColour(c));
    // The text colour group is never touched.
    const PanelState after = stateOf(*form);
    QCOMPARE(after.Text4, before.Text4);
    QCOMPARE(after.Label8, before.Label8);
    QCOMPARE(after.sliders.mid(3), before.sliders.mid(3));
    QCOMPARE(after.previewFore, before.previewFore);

    QVERIFY(form->isVisible());
    QVERIFY(dropperGone());
    QCOMPARE(platform::Form::loadedCount(), 1);
    QVERIFY(recorder->messages.isEmpty());
}

void TestDropper::arrowKeysMoveOneDevicePixelAndEnterPicks_data()
{
    QTest::addColumn<QPoint>("local");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QPoint>("step");

    const QPoint inBoard(150, 150);
    QTest::newRow("none") << inBoard << QList<int>{} << QPoint(0, 0);
    QTest::newRow("right") << inBoard << QList<int>{Qt::Key_Right} << QPoint(1, 0);
    QTest::newRow("left") << inBoard << QList<int>{Qt::Key_Left} << QPoint(-1, 0);
    QTest::newRow("down") << inBoard << QList<int>{Qt::Key_Down} << QPoint(0, 1);
    QTest::newRow("up, up") << inBoard << QList<int>{Qt::Key_Up, Qt::Key_Up} << QPoint(0, -2);
    QTest::newRow("right, down") << inBoard << QList<int>{Qt::Key_Right, Qt::Key_Down}
                                 << QPoint(1, 1);
    QTest::newRow("three right") << inBoard
                                 << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
                                 << QPoint(3, 0);
    // Out of the red square by one device pixel, into the black one.
    QTest::newRow("red to black") << RedSquare.topRight() << QList<int>{Qt::Key_Right}
                                  << QPoint(1, 0);
}

void TestDropper::arrowKeysMoveOneDevicePixelAndEnterPicks()
{
    QFETCH(QPoint, local);
    QFETCH(QList<int>, keys);
    QFETCH(QPoint, step);

    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    const std::optional<QPoint> start = pointAt(form3, viewPositionOf(local));
    QVERIFY(start);
    for (int key : keys)
        QTest::keyClick(form3, Qt::Key(key));
    const QPoint target = *start + step;
    QCOMPARE(form3->targetPixel(), target);
    if (!keys.isEmpty()) {
        // The pointer itself went there, in device pixels.
        QCOMPARE(platform::ScreenAccess::forSession().nativePointerPosition(),
                 std::optional<QPoint>(target));
    }
    // The window system reports the moves back; they leave the target where it is.
    QVERIFY(xserver::takeInWhatTheServerSent(form3));
    QCOMPARE(form3->targetPixel(), target);

    QTest::keyClick(form3, Qt::Key_Return);
    QCOMPARE(form->Text2->Text(), codeOf(m_pattern->colourAt(target)));
    QVERIFY(form->isVisible());
    QVERIFY(dropperGone());
}

void TestDropper::lastRowAndColumnOfTheScreenArePicked()
{
    const QSize logical = QGuiApplication::primaryScreen()->geometry().size();
    const QSize device = rootSize();
    const QPoint last(device.width() - 1, device.height() - 1);

    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    FrozenScreen *view = form3->views().first();
    QCOMPARE(view->screen().image.size(), device);
    // The overlay covers the screen's every device pixel, on the X server itself.
    QCOMPARE(nativeGeometryOf(form3), QRect(QPoint(0, 0), device));
    // The last logical pixel holds the last device pixels but for the part of one that
    // a logical size rounded down leaves out.
    const std::optional<QPoint> start =
        pointAt(form3, QPoint(logical.width() - 1, logical.height() - 1));
    QVERIFY(start);
    QVERIFY(start->x() >= device.width() - 2 * std::ceil(ratio()));
    QVERIFY(start->y() >= device.height() - 2 * std::ceil(ratio()));
    // The keys reach the very last device pixel and go no further.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(form3, Qt::Key_Right);
        QTest::keyClick(form3, Qt::Key_Down);
    }
    QCOMPARE(form3->targetPixel(), last);
    const std::optional<QRect> loupe = view->loupeRect();
    QVERIFY(loupe);
    QVERIFY(view->rect().contains(*loupe));

    QTest::keyClick(form3, Qt::Key_Enter);
    QCOMPARE(form->Text2->Text(), codeOf(checkerAt(last)));
    QVERIFY(dropperGone());
}

void TestDropper::escapeLeavesEverythingAsItWas()
{
    form->Text2->setText(QStringLiteral("336699"));
    const PanelState before = stateOf(*form);
    QSignalSpy text2(form->Text2, &platform::TextBox::Change);

    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    QVERIFY(pointAt(form3, viewPositionOf(RedSquare.center())));
    QTest::keyClick(form3, Qt::Key_Left);
    QTest::keyClick(form3, Qt::Key_Escape);

    QVERIFY(form->isVisible());
    QVERIFY(dropperGone());
    QCOMPARE(stateOf(*form), before);
    QCOMPARE(text2.count(), 0);
    QVERIFY(recorder->messages.isEmpty());
}

void TestDropper::theHeldCodeLetterForLetterMovesNothing()
{
    form->Text2->setText(QStringLiteral("FF0000"));
    // Marks that show whether the name label is refreshed and the preview recoloured.
    form->Label7->setCaption(QStringLiteral("unchanged"));
    form->Text3->setBackColor(0x00FF00);
    QSignalSpy red(form->HScroll1, &platform::ScrollBar::Change);
    QSignalSpy green(form->HScroll2, &platform::ScrollBar::Change);
    QSignalSpy blue(form->HScroll3, &platform::ScrollBar::Change);
    QSignalSpy text2(form->Text2, &platform::TextBox::Change);

    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    pressOn(form3->views().first(), Qt::LeftButton, {}, viewPositionOf(RedSquare.center()));

    QCOMPARE(form->Text2->Text(), QStringLiteral("FF0000"));
    QCOMPARE(text2.count(), 0);
    QCOMPARE(red.count() + green.count() + blue.count(), 0);
    QCOMPARE(form->Label7->Caption(), QStringLiteral("unchanged"));
    // The preview takes the picked colour all the same.
    QCOMPARE(form->Text3->BackColor(), platform::ColourValue(0x0000FF));
    QVERIFY(dropperGone());
}

void TestDropper::lowerCaseWhiteBecomesNamedWhite()
{
    form->Text2->setText(QStringLiteral("ffffff"));
    QCOMPARE(form->Label7->Caption(), QStringLiteral("ffffff"));

    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    pressOn(form3->views().first(), Qt::LeftButton, {}, viewPositionOf(WhiteSquare.center()));

    QCOMPARE(form->Text2->Text(), QStringLiteral("FFFFFF"));
    QCOMPARE(form->Label7->Caption(), QStringLiteral("WHITE"));
    QCOMPARE(form->HScroll1->Value(), 255);
    QVERIFY(dropperGone());
}

void TestDropper::captureLeavesOutTheMainWindow()
{
    // A colour the main window shows, and nothing under it does.
    form->Text2->setText(QStringLiteral("0C2238"));
    const QPoint preview = form->Text3->mapToGlobal(form->Text3->rect().center());
    // The preview is drawn in it on the server, wherever it lies on the screen.
    const QRect previewOnScreen =
        QRect(devicePixelOf(form->Text3->mapToGlobal(QPoint(0, 0))),
              devicePixelOf(form->Text3->mapToGlobal(form->Text3->rect().bottomRight()))) &
        QRect({}, rootSize());
    QTRY_VERIFY(previewOnScreen.isEmpty() || [&] {
        const QImage shown = xserver::shownOnScreen(previewOnScreen);
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) == 0xff0c2238)
                    return true;
            }
        }
        return false;
    }());

    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    pressOn(form3->views().first(), Qt::LeftButton, {}, preview);
    // The main window was away before the screen was read: what lies under it is the
    // root window, black on this X server.
    QCOMPARE(form->Text2->Text(), QStringLiteral("000000"));
    QVERIFY(dropperGone());
}

void TestDropper::realPointerAndKeysPickTheDevicePixel()
{
    // A device pixel of the checkerboard whose neighbours all have the other colour:
    // a pointer rounded to logical pixels would often land on one of them.
    const QPoint odd = devicePixelOf(m_pattern->onScreen({150, 150})) + QPoint(1, 0);
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    QVERIFY(
        xdotool({QStringLiteral("mousemove"), QString::number(odd.x()), QString::number(odd.y())}));
    QTRY_COMPARE(form3->targetPixel(), odd);
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
    QTRY_VERIFY(form->isVisible());
    QCOMPARE(form->Text2->Text(), codeOf(checkerAt(odd)));
    QVERIFY(dropperGone());

    // The keyboard as a user types on it: one device pixel down, then Enter.
    form3 = startDropper(*form);
    QVERIFY(form3);
    QVERIFY(
        xdotool({QStringLiteral("mousemove"), QString::number(odd.x()), QString::number(odd.y())}));
    QTRY_COMPARE(form3->targetPixel(), odd);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")}));
    QTRY_VERIFY(form->isVisible());
    QCOMPARE(form->Text2->Text(), codeOf(checkerAt(odd + QPoint(0, 1))));
    QVERIFY(dropperGone());

    // The screen's very last device pixel: on a scaled screen Qt rounds its position to
    // the logical pixel just past the screen's edge.
    const QPoint last = QPoint(rootSize().width(), rootSize().height()) - QPoint(1, 1);
    form3 = startDropper(*form);
    QVERIFY(form3);
    QVERIFY(xdotool(
        {QStringLiteral("mousemove"), QString::number(last.x()), QString::number(last.y())}));
    QTRY_COMPARE(form3->targetPixel(), last);
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_VERIFY(form->isVisible());
    QCOMPARE(form->Text2->Text(), codeOf(checkerAt(last)));
    QVERIFY(dropperGone());
}

void TestDropper::realEscapeReachesTheOverlay()
{
    const PanelState before = stateOf(*form);
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_VERIFY(form->isVisible());
    QVERIFY(dropperGone());
    QCOMPARE(stateOf(*form), before);
}

void TestDropper::loupeShowsTheMagnifiedPixelsBesideThePointer()
{
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    FrozenScreen *view = form3->views().first();
    // The pointer on the red square's last device pixel: the black square begins to its
    // right.
    const QPoint pointer = viewPositionOf(RedSquare.bottomRight());
    QVERIFY(pointAt(form3, pointer));
    const QPoint lastRed =
        devicePixelOf(m_pattern->onScreen(RedSquare.bottomRight() + QPoint(1, 1))) - QPoint(1, 1);
    while (form3->targetPixel().x() < lastRed.x())
        QTest::keyClick(form3, Qt::Key_Right);
    while (form3->targetPixel().y() < lastRed.y())
        QTest::keyClick(form3, Qt::Key_Down);
    const QPoint target = form3->targetPixel();
    QCOMPARE(target, lastRed);
    // The window system has reported the keys' pointer moves back.
    QVERIFY(xserver::takeInWhatTheServerSent(form3));
    const std::optional<QRect> loupe = view->loupeRect();
    QVERIFY(loupe);
    QVERIFY(view->rect().contains(*loupe));
    QVERIFY(!loupe->contains(pointer));

    // What the screen shows, read back from the X server once the loupe is drawn there
    // around the picked pixel.
    const int half = tools::Loupe::Cells / 2, cell = tools::Loupe::CellSize;
    const QPoint middle =
        loupe->topLeft() + QPoint(1 + half * cell + cell / 2, 1 + half * cell + cell / 2);
    QImage screen;
    auto shownAt = [&](QPoint logical) {
        return screen.pixel(devicePixelOf(logical)) | 0xff000000;
    };
    QTRY_VERIFY([&] {
        const std::optional<platform::ScreenShot> shown = platform::captureScreensBySharedMemory();
        screen = shown ? shown->first().image : QImage();
        return !screen.isNull() && shownAt(middle) == Red &&
               shownAt(middle + QPoint(cell, 0)) == Black;
    }());
    // The frozen image is there, uncovered under the pointer.
    QCOMPARE(shownAt(pointer), Red);
    // Each cell shows its pixel: the middle one the picked pixel, its right-hand and lower
    // neighbours the black square and the grey around the squares.
    QCOMPARE(shownAt(middle), Red);
    QCOMPARE(shownAt(middle + QPoint(cell, 0)), Black);
    QCOMPARE(shownAt(middle + QPoint(0, cell)), Grey);
    for (const QPoint offset : {QPoint(-7, -7), QPoint(-3, 2), QPoint(5, -6), QPoint(7, 7)})
        QCOMPARE(shownAt(middle + offset * cell), m_pattern->colourAt(target + offset));
}

void TestDropper::overlayRepaintsOnlyTheLoupeAndNothingWhenIdle()
{
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    FrozenScreen *view = form3->views().first();
    // The X server paints the frozen screen itself: the view paints nothing at all, its
    // first frame included, and the loupe is all that is painted.
    QVERIFY(view->paintedByWindowSystem());
    PaintWatch watch(view);
    PaintWatch loupe(view->loupeWindow());
    QVERIFY(pointAt(form3, QPoint(300, 200)));
    QTRY_VERIFY(view->loupeWindow()->isVisible());
    // The loupe drawn where it first showed, and whatever the window system said of its
    // window taken in.
    QVERIFY(settle(form3));
    QVERIFY(loupe.count > 0);
    watch.reset();
    loupe.reset();

    QVERIFY(pointAt(form3, QPoint(340, 230)));
    QVERIFY(settle(form3));
    QVERIFY(loupe.count > 0);
    QCOMPARE(watch.count, 0);
    // The loupe's window went with the loupe.
    QCOMPARE(view->loupeWindow()->geometry(),
             QRect(view->mapToGlobal(view->loupeRect()->topLeft()), view->loupeRect()->size()));

    // Idle, with the pointer still: no paint at all.
    watch.reset();
    loupe.reset();
    // A span of time in which nothing may be painted, not a wait for something.
    QTest::qWait(300);
    QCOMPARE(watch.count, 0);
    QCOMPARE(loupe.count, 0);
    QTest::keyClick(form3, Qt::Key_Escape);
    QVERIFY(!view->loupeWindow()->isVisible());
}

void TestDropper::bothCaptureRoutesReadTheSamePixels()
{
    const std::optional<platform::ScreenShot> shm = platform::captureScreensBySharedMemory();
    const std::optional<platform::ScreenShot> qt = platform::captureScreensByQt();
    QVERIFY(shm);
    QVERIFY(qt);
    QCOMPARE(shm->size(), qt->size());
    const platform::CapturedScreen &a = shm->first();
    const platform::CapturedScreen &b = qt->first();
    QCOMPARE(a.geometry, b.geometry);
    QCOMPARE(a.nativeOrigin, b.nativeOrigin);
    QCOMPARE(a.image.size(), b.image.size());
    QCOMPARE(a.ratio(), b.ratio());
    QCOMPARE(a.ratio(), ratio());
    // Every device pixel of the screen, both ways.
    QCOMPARE(a.image.size(), rootSize());
    // The pattern, pixel for pixel, both ways, to the screen's last row and column.
    const QRect pattern = m_pattern->deviceRect();
    QCOMPARE(pattern.bottomRight(), QPoint(rootSize().width() - 1, rootSize().height() - 1));
    for (int y = pattern.top(); y <= pattern.bottom(); ++y) {
        for (int x = pattern.left(); x <= pattern.right(); ++x) {
            const QRgb expected = m_pattern->colourAt({x, y});
            if ((a.image.pixel(x, y) | 0xff000000) != expected ||
                (b.image.pixel(x, y) | 0xff000000) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
        }
    }
}

void TestDropper::windowSystemPaintsTheFrozenScreenItself()
{
    const std::optional<platform::ScreenShot> frozen =
        platform::ScreenAccess::forSession().frozenScreens();
    QVERIFY(frozen);
    const platform::CapturedScreen &screen = frozen->first();
    // Then the screen changes: the pattern goes, the root's black shows there.
    m_pattern->hide();
    QTRY_VERIFY(xserver::shows(m_pattern->deviceRect(), Black));
    const QPoint inPattern = devicePixelOf(m_pattern->onScreen(RedSquare.center()));

    // A window over the screen, shown and read back before this program paints it.
    QWidget cover(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    cover.setGeometry(screen.geometry);
    QVERIFY(platform::ScreenAccess::forSession().showAsBackground(&cover, screen));
    cover.show();
    const std::optional<platform::ScreenShot> shown = platform::captureScreensBySharedMemory();
    QVERIFY(shown);
    QCOMPARE(shown->first().image.pixel(inPattern) | 0xff000000, Red);
    cover.hide();

    // A window over a part of the screen gets that part, as a screen of several does.
    platform::CapturedScreen part = screen;
    part.geometry = m_pattern->geometry();
    part.serverPart = m_pattern->deviceRect();
    QWidget partCover(nullptr,
                      Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    partCover.setGeometry(part.geometry);
    QVERIFY(platform::ScreenAccess::forSession().showAsBackground(&partCover, part));
    partCover.show();
    const std::optional<platform::ScreenShot> partShown = platform::captureScreensBySharedMemory();
    QVERIFY(partShown);
    const QImage &image = partShown->first().image;
    for (const QPoint local : {QPoint(0, 0), RedSquare.center(), BlackSquare.topLeft(),
                               SlateSquare.center(), QPoint(150, 150), QPoint(199, 199)}) {
        const QPoint device = devicePixelOf(m_pattern->onScreen(local));
        QCOMPARE(image.pixel(device) | 0xff000000, m_pattern->colourAt(device));
    }
    partCover.hide();

    m_pattern->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pattern.get()));
    m_pattern->followServer();
    QTRY_VERIFY(m_pattern->shownOnServer(nativeGeometryOf(form.get())));
}

void TestDropper::theTextDropperTakesThePixelAsTheTextColour_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<QPoint>("local");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("Ctrl+Shift+D, red") << false << RedSquare.center() << "FF0000"
                                       << "RED";
    QTest::newRow("Ctrl+Shift+D, slate") << false << SlateSquare.center() << "123456"
                                         << "123456";
    QTest::newRow("menu, white") << true << WhiteSquare.center() << "FFFFFF"
                                 << "WHITE";
}

void TestDropper::theTextDropperTakesThePixelAsTheTextColour()
{
    QFETCH(bool, byMenu);
    const DropperStart how = byMenu ? DropperStart::MenuEntry : DropperStart::Key;
    QFETCH(QPoint, local);
    QFETCH(QString, code);
    QFETCH(QString, name);
    form->Text4->setText(QStringLiteral("336699"));
    const PanelState before = stateOf(*form);
    Form3 *form3 = startDropperFor(*form, true, how);
    QVERIFY(form3);
    QVERIFY(!form->isVisible());
    pressOn(form3->views().first(), Qt::LeftButton, {}, viewPositionOf(local));

    QVERIFY(form->isVisible());
    QVERIFY(dropperGone());
    const QColor c(QStringLiteral("#") + code);
    QCOMPARE(form->Text4->Text(), code);
    QCOMPARE(form->Label8->Caption(), name);
    QCOMPARE(form->HScroll4->Value(), c.red());
    QCOMPARE(form->HScroll5->Value(), c.green());
    QCOMPARE(form->HScroll6->Value(), c.blue());
    QCOMPARE(form->Text3->ForeColor(), platform::valueFromColour(c));
    // The background group is never touched.
    const PanelState after = stateOf(*form);
    QCOMPARE(after.Text2, before.Text2);
    QCOMPARE(after.Label7, before.Label7);
    QCOMPARE(after.sliders.mid(0, 3), before.sliders.mid(0, 3));
    QCOMPARE(after.previewBack, before.previewBack);
    QVERIFY(recorder->messages.isEmpty());
}

void TestDropper::ctrlDAndTheMenuStartTheBackgroundDropper_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("Ctrl+D") << false;
    QTest::newRow("menu") << true;
}

void TestDropper::ctrlDAndTheMenuStartTheBackgroundDropper()
{
    QFETCH(bool, byMenu);
    const DropperStart how = byMenu ? DropperStart::MenuEntry : DropperStart::Key;
    const PanelState before = stateOf(*form);
    Form3 *form3 = startDropperFor(*form, false, how);
    QVERIFY(form3);
    pressOn(form3->views().first(), Qt::LeftButton, {}, viewPositionOf(AzureSquare.center()));
    QVERIFY(dropperGone());
    QCOMPARE(form->Text2->Text(), QStringLiteral("0A10FF"));
    QCOMPARE(form->HScroll3->Value(), 255);
    const PanelState after = stateOf(*form);
    QCOMPARE(after.Text4, before.Text4);
    QCOMPARE(after.Label8, before.Label8);
    QCOMPARE(after.sliders.mid(3), before.sliders.mid(3));
}

void TestDropper::escapeFromTheTextDropperLeavesEverythingAsItWas()
{
    form->Text4->setText(QStringLiteral("336699"));
    const PanelState before = stateOf(*form);
    QSignalSpy text4(form->Text4, &platform::TextBox::Change);
    Form3 *form3 = startDropperFor(*form, true, DropperStart::Key);
    QVERIFY(form3);
    QVERIFY(pointAt(form3, viewPositionOf(RedSquare.center())));
    QTest::keyClick(form3, Qt::Key_Escape);
    QVERIFY(form->isVisible());
    QVERIFY(dropperGone());
    QCOMPARE(stateOf(*form), before);
    QCOMPARE(text4.count(), 0);
}

void TestDropper::aPickIsOneStepOfUndo()
{
    form->Text4->setText(QStringLiteral("336699"));
    const PanelState before = PanelState::of(*form);
    Form3 *form3 = startDropperFor(*form, true, DropperStart::Key);
    QVERIFY(form3);
    pressOn(form3->views().first(), Qt::LeftButton, {}, viewPositionOf(RedSquare.center()));
    QVERIFY(dropperGone());
    QCOMPARE(form->Text4->Text(), QStringLiteral("FF0000"));
    const PanelState picked = PanelState::of(*form);
    // The window's keys reach it once it is active again.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->HScroll1->setFocus();
    QTest::keyClick(form->HScroll1, Qt::Key_Z, Qt::ControlModifier);
    const PanelState undone = PanelState::of(*form);
    QCOMPARE(undone.sliders, before.sliders);
    QCOMPARE(undone.Text4, before.Text4);
    QCOMPARE(undone.Label8, before.Label8);
    QCOMPARE(form->Text3->ForeColor(), platform::ColourValue(0x996633));
    QTest::keyClick(form->HScroll1, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(PanelState::of(*form), picked);
}

PIGMORA_TEST_MAIN(TestDropper)
#include "tst_dropper.moc"
