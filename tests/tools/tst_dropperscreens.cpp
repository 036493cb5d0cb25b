// The dropper on a desktop of several screens: one left of and above the others at a
// negative origin, one to the right, with device pixel ratios 1, 2 and 1.5 (Qt's offscreen
// platform, laid out by screens.json). That platform's screen grab composites this
// program's own windows at logical size, and reads every screen as if it began at the
// desktop's origin: each screen's image shows the pattern window that covers the middle
// screen, from its top-left corner on.
#include "dropperfixture.h"
#include "panel/form1.h"
#include "support/dropperstart.h"
#include "support/mainwindowfixture.h"
#include "support/testmain.h"
#include "tools/form3.h"
#include "tools/frozenscreen.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <memory>

using panel::Form1;
using tools::Form3;
using tools::FrozenScreen;

namespace {

// Covers the middle screen: a red top-left square on a slate field, a white last row and
// column, and one pixel each where the other two screens' images end.
class PatternWindow : public QWidget
{
public:
    explicit PatternWindow(const QRect &geometry) : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x12, 0x34, 0x56));
        p.fillRect(QRect(0, 0, 100, 100), Qt::red);
        p.fillRect(QRect(width() - 1, 0, 1, height()), Qt::white);
        p.fillRect(QRect(0, height() - 1, width(), 1), Qt::white);
        p.fillRect(QRect(639, 479, 1, 1), Qt::green);
        p.fillRect(QRect(399, 299, 1, 1), Qt::yellow);
    }
};

int screenIndex(const QString &name)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        if (screens[i]->name() == name)
            return i;
    }
    return -1;
}

// A pointer move straight to a view's window, as the window system sends it: the
// offscreen platform would send a moved cursor's event to whichever window it lists
// first, and QTest takes the position 0,0 for "the middle".
void moveOver(FrozenScreen *view, QPoint position)
{
    QWindow *window = view->window()->windowHandle();
    const QPointF at(view->mapTo(view->window(), position));
    QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
}

bool dropperGone()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<Form3 *>(w) || qobject_cast<FrozenScreen *>(w))
            return false;
    }
    return true;
}

} // namespace

class TestDropperScreens : public QObject, public MainWindowFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void overlayCoversEveryScreen();
    void pickReadsTheScreenUnderThePointer_data();
    void pickReadsTheScreenUnderThePointer();
    void arrowKeysCrossIntoTheNeighbouringScreen();
    void loupeStaysOnTheScreenAtItsCorners();
    void closingTheOverlayReturnsToTheMainWindow();

private:
    FrozenScreen *viewOn(Form3 *form3, const QString &screen)
    {
        return form3->views().value(screenIndex(screen));
    }

    std::unique_ptr<PatternWindow> m_pattern;
};

void TestDropperScreens::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(QGuiApplication::screens().size(), 3);
    QVERIFY(screenIndex(QStringLiteral("middle")) >= 0);
    m_pattern = std::make_unique<PatternWindow>(QRect(0, 0, 800, 600));
    m_pattern->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pattern.get()));
}

void TestDropperScreens::init()
{
    QVERIFY(openMainWindow());
    // Out of every screen's image: this platform grabs a window that was hidden a moment
    // ago, since it learns of the hiding later.
    form->move(900, 100);
    form->Text2->setText(QStringLiteral("336699"));
}

void TestDropperScreens::cleanup()
{
    deleteLeftOverDroppers();
    closeMainWindow();
}

void TestDropperScreens::cleanupTestCase()
{
    m_pattern.reset();
}

void TestDropperScreens::overlayCoversEveryScreen()
{
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    QCOMPARE(form3->windowTitle(), QStringLiteral("Form3"));
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(form3->views().size(), screens.size());
    for (int i = 0; i < screens.size(); ++i) {
        FrozenScreen *view = form3->views()[i];
        QWidget *window = view->window();
        QCOMPARE(view->screen().name, screens[i]->name());
        QCOMPARE(window->geometry(), screens[i]->geometry());
        QCOMPARE(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()), screens[i]->geometry());
        QCOMPARE(window->screen(), screens[i]);
        QVERIFY(window->isVisible());
        // Borderless, above the rest, out of the taskbar and out of the window manager's
        // hands, so it cannot be moved.
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::X11BypassWindowManagerHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(window->windowType(), Qt::Tool);
    }
    // Form3 itself covers the primary screen.
    QCOMPARE(form3->geometry(), QGuiApplication::primaryScreen()->geometry());
    QTest::keyClick(form3, Qt::Key_Escape);
    QVERIFY(dropperGone());
    QVERIFY(form->isVisible());
}

void TestDropperScreens::pickReadsTheScreenUnderThePointer_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("code");
    QTest::newRow("middle, red square") << "middle" << QPoint(50, 50) << "FF0000";
    QTest::newRow("middle, slate field") << "middle" << QPoint(500, 300) << "123456";
    QTest::newRow("middle, last row and column") << "middle" << QPoint(799, 599) << "FFFFFF";
    QTest::newRow("middle, next to the last column") << "middle" << QPoint(798, 300) << "123456";
    // Read from the view's own position: the desktop position there lies left of and
    // above everything, and would read the red corner.
    QTest::newRow("above-left, negative origin") << "above-left" << QPoint(250, 150) << "123456";
    QTest::newRow("above-left, last row and column")
        << "above-left" << QPoint(639, 479) << "00FF00";
    QTest::newRow("right, ratio 1.5") << "right" << QPoint(200, 150) << "123456";
    QTest::newRow("right, last row and column") << "right" << QPoint(399, 299) << "FFFF00";
}

void TestDropperScreens::pickReadsTheScreenUnderThePointer()
{
    QFETCH(QString, screen);
    QFETCH(QPoint, position);
    QFETCH(QString, code);
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    FrozenScreen *view = viewOn(form3, screen);
    QVERIFY(view);
    QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, {},
                      view->mapTo(view->window(), position));
    QCOMPARE(form->Text2->Text(), code);
    QVERIFY(form->isVisible());
    QVERIFY(dropperGone());
}

void TestDropperScreens::arrowKeysCrossIntoTheNeighbouringScreen()
{
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    const int middle = screenIndex(QStringLiteral("middle"));
    const int right = screenIndex(QStringLiteral("right"));
    const int aboveLeft = screenIndex(QStringLiteral("above-left"));

    moveOver(form3->views()[middle], QPoint(799, 10));
    QCOMPARE(form3->targetScreen(), middle);
    QCOMPARE(form3->targetPixel(), QPoint(799, 10));
    QTest::keyClick(form3, Qt::Key_Right);
    QCOMPARE(form3->targetScreen(), right);
    QCOMPARE(form3->targetPixel(), QPoint(0, 10));
    QVERIFY(form3->views()[right]->loupeRect());
    QVERIFY(!form3->views()[middle]->loupeRect());
    QTest::keyClick(form3, Qt::Key_Left);
    QCOMPARE(form3->targetScreen(), middle);
    QCOMPARE(form3->targetPixel(), QPoint(799, 10));

    // Nothing lies above the middle screen's top-left pixel nor left of it at row 10:
    // the screen above-left ends a row higher.
    moveOver(form3->views()[middle], QPoint(0, 0));
    QTest::keyClick(form3, Qt::Key_Up);
    QTest::keyClick(form3, Qt::Key_Left);
    QCOMPARE(form3->targetScreen(), middle);
    QCOMPARE(form3->targetPixel(), QPoint(0, 0));

    moveOver(form3->views()[aboveLeft], QPoint(639, 479));
    QTest::keyClick(form3, Qt::Key_Right);
    QTest::keyClick(form3, Qt::Key_Down);
    QCOMPARE(form3->targetScreen(), aboveLeft);
    QCOMPARE(form3->targetPixel(), QPoint(639, 479));

    moveOver(form3->views()[middle], QPoint(798, 50));
    QTest::keyClick(form3, Qt::Key_Right);
    QTest::keyClick(form3, Qt::Key_Return);
    QCOMPARE(form->Text2->Text(), QStringLiteral("FFFFFF"));
    QVERIFY(dropperGone());
}

void TestDropperScreens::loupeStaysOnTheScreenAtItsCorners()
{
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    for (FrozenScreen *view : form3->views()) {
        const QRect r = view->rect();
        for (const QPoint corner :
             {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), r.center()}) {
            moveOver(view, corner);
            const std::optional<QRect> loupe = view->loupeRect();
            QVERIFY(loupe);
            QVERIFY2(r.contains(*loupe), qPrintable(view->screen().name));
            QVERIFY(!loupe->contains(corner));
            for (FrozenScreen *other : form3->views()) {
                if (other != view)
                    QVERIFY(!other->loupeRect());
            }
        }
    }
    QTest::keyClick(form3, Qt::Key_Escape);
}

void TestDropperScreens::closingTheOverlayReturnsToTheMainWindow()
{
    const QString before = form->Text2->Text();
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    // Closed by the window system rather than left with Esc: the main window must not
    // stay hidden with nothing left on the screen.
    QVERIFY(form3->close());
    QVERIFY(form->isVisible());
    QVERIFY(dropperGone());
    QCOMPARE(form->Text2->Text(), before);
    QCOMPARE(platform::Form::loadedCount(), 1);
}

PIGMORA_TEST_MAIN(TestDropperScreens)
#include "tst_dropperscreens.moc"
