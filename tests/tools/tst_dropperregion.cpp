// A rectangle dragged over text in the dropper on a real X server: a window of text in
// known colours, the pointer and keys from xdotool as a user's, both colour groups set
// in one undo step; Esc while dragging, the keyboard's rectangle, and a press that hardly
// moves staying a click.
#include "dropperfixture.h"
#include "panel/form1.h"
#include "support/dropperstart.h"
#include "support/mainwindowfixture.h"
#include "support/testmain.h"
#include "support/xserver.h"
#include "tools/form3.h"
#include "tools/frozenscreen.h"
#include "tools/loupewindow.h"
#include "tools/regionframe.h"

#include <QFile>
#include <QPainter>
#include <QScreen>
#include <memory>

using panel::Form1;
using tools::Form3;
using xserver::xdotool;

namespace {

const QColor Ink(0x1a, 0x23, 0x7e), Paper(0xff, 0xf8, 0xe1);

// Lines of navy text on cream, with a red square in its top-left corner for the click.
class TextWindow : public QWidget
{
public:
    TextWindow()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    {
        setGeometry(400, 300, 600, 300);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Paper);
        painter.fillRect(0, 0, 20, 20, Qt::red);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(18);
        painter.setFont(font);
        painter.setPen(Ink);
        for (int y = 60; y < 290; y += 28)
            painter.drawText(30, y, QStringLiteral("Is the text on my screen readable?"));
    }
};

QString codeOf(const QColor &c)
{
    return c.name(QColor::HexRgb).mid(1).toUpper();
}

bool move(QPoint to)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
}

} // namespace

class TestDropperRegion : public QObject, public MainWindowFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void dragSetsBothColoursInOneStep();
    void escapeWhileDraggingKeepsTheDropperOpen();
    void keyboardFramesARectangle();
    void aPressThatHardlyMovesIsAClick();

private:
    std::unique_ptr<TextWindow> m_text;
};

void TestDropperRegion::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_text = std::make_unique<TextWindow>();
    m_text->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_text.get()));
}

void TestDropperRegion::init()
{
    QVERIFY(openMainWindow(Shown::Exposed, QPoint(20, 20)));
}

void TestDropperRegion::cleanup()
{
    deleteLeftOverDroppers();
    closeMainWindow();
}

void TestDropperRegion::dragSetsBothColoursInOneStep()
{
    const QString background = form->Text2->Text(), text = form->Text4->Text();
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    QVERIFY(move({420, 330}));
    QTRY_COMPARE(form3->targetPixel(), QPoint(420, 330));
    QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    QVERIFY(move({600, 420}));
    QVERIFY(move({819, 529}));
    QTRY_COMPARE(form3->region(), std::optional<QRect>(QRect(420, 330, 400, 200)));
    // The frame around it, and the size where the loupe's code was.
    QVERIFY(form3->regionFrame());
    QTRY_VERIFY(form3->regionFrame()->isVisible());
    QCOMPARE(form3->regionFrame()->area(), QRect(420, 330, 400, 200));
    QVERIFY(form3->views().first()->loupeWindow());
    QTRY_COMPARE(form3->views().first()->loupeWindow()->caption(), QStringLiteral("400 × 200"));
    // A pause of the caller's length, for a screenshot of the frame to be taken from outside.
    if (qEnvironmentVariableIsSet("PIGMORA_SHOT_PAUSE"))
        QTest::qWait(qEnvironmentVariableIntValue("PIGMORA_SHOT_PAUSE"));
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QTRY_VERIFY(form->isVisible());
    QCOMPARE(form->Text4->Text(), codeOf(Ink));
    QCOMPARE(form->Text2->Text(), codeOf(Paper));
    QVERIFY(!form->ContrastLine1->isEstimate());
    QVERIFY(form->ContrastLine1->ratioLabel->Caption().startsWith(QStringLiteral("12.")));
    // One undo takes both back.
    form->UndoAction->trigger();
    QCOMPARE(form->Text2->Text(), background);
    QCOMPARE(form->Text4->Text(), text);
    form->RedoAction->trigger();
    QCOMPARE(form->Text4->Text(), codeOf(Ink));
    QCOMPARE(form->Text2->Text(), codeOf(Paper));
}

void TestDropperRegion::escapeWhileDraggingKeepsTheDropperOpen()
{
    const QString background = form->Text2->Text(), text = form->Text4->Text();
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    QVERIFY(move({450, 350}));
    QTRY_COMPARE(form3->targetPixel(), QPoint(450, 350));
    QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    QVERIFY(move({700, 500}));
    QTRY_VERIFY(form3->region().has_value());
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_VERIFY(!form3->region().has_value());
    QTRY_VERIFY(!form3->regionFrame()->isVisible());
    // The release that ends the dropped drag takes nothing; the dropper stays, its loupe
    // showing a code again.
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QTRY_VERIFY(form3->views().first()->loupeWindow()->caption().startsWith(QLatin1Char('#')));
    QVERIFY(form3->isLoaded());
    QVERIFY(!form->isVisible());
    QCOMPARE(form->Text2->Text(), background);
    QCOMPARE(form->Text4->Text(), text);
    // A click then picks one pixel, as ever: the red square's.
    QVERIFY(move({405, 305}));
    QTRY_COMPARE(form3->targetPixel(), QPoint(405, 305));
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_VERIFY(form->isVisible());
    QCOMPARE(form->Text2->Text(), QStringLiteral("FF0000"));
    QCOMPARE(form->Text4->Text(), text);
}

void TestDropperRegion::keyboardFramesARectangle()
{
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    QVERIFY(move({420, 330}));
    QTRY_COMPARE(form3->targetPixel(), QPoint(420, 330));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+Return")}));
    QTRY_COMPARE(form3->region(), std::optional<QRect>(QRect(420, 330, 1, 1)));
    // Esc drops the corner and keeps the dropper; Shift+Enter places it again.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_VERIFY(!form3->region().has_value());
    QVERIFY(form3->isLoaded());
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+Return")}));
    QTRY_COMPARE(form3->region(), std::optional<QRect>(QRect(420, 330, 1, 1)));
    // Shift makes a step ten pixels.
    QStringList keys{QStringLiteral("key")};
    for (int i = 0; i < 30; ++i)
        keys << QStringLiteral("shift+Right");
    for (int i = 0; i < 15; ++i)
        keys << QStringLiteral("shift+Down");
    keys << QStringLiteral("Right") << QStringLiteral("Down");
    QVERIFY(xdotool(keys));
    QTRY_COMPARE(form3->region(), std::optional<QRect>(QRect(420, 330, 302, 152)));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    QTRY_VERIFY(form->isVisible());
    QCOMPARE(form->Text4->Text(), codeOf(Ink));
    QCOMPARE(form->Text2->Text(), codeOf(Paper));
}

void TestDropperRegion::aPressThatHardlyMovesIsAClick()
{
    const QString text = form->Text4->Text();
    Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    QVERIFY(move({405, 305}));
    QTRY_COMPARE(form3->targetPixel(), QPoint(405, 305));
    QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    QVERIFY(move({405 + Form3::DragDistance - 1, 305}));
    QTRY_COMPARE(form3->targetPixel(), QPoint(405 + Form3::DragDistance - 1, 305));
    QVERIFY(!form3->region());
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QTRY_VERIFY(form->isVisible());
    // The pixel pressed on, not the one released over.
    QCOMPARE(form->Text2->Text(), QStringLiteral("FF0000"));
    QCOMPARE(form->Text4->Text(), text);
}

PIGMORA_TEST_MAIN(TestDropperRegion)
#include "tst_dropperregion.moc"
