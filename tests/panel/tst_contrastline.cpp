// The contrast line of the main window, driven as a user drives the window: codes typed
// into the code boxes, a slider dragged, a font chosen in the real font dialog, a
// proposal taken from the line's menu by the keyboard, the pair copied as CSS.
#include "contrast/contrast.h"
#include "contrast/passingcolour.h"
#include "css/csscolour.h"
#include "panel/form1.h"
#include "platform/commandbutton.h"
#include "platform/label.h"
#include "support/dropperstart.h"
#include "support/fontdialoganswer.h"
#include "support/mainwindowfixture.h"
#include "support/testmain.h"
#include "support/typing.h"
#include "tools/dropperfixture.h"
#include "tools/form3.h"
#include "tools/frozenscreen.h"

#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionSlider>
#include <memory>

using namespace Qt::StringLiterals;

using panel::ContrastLine;
using panel::Form1;
using platform::TextBox;

namespace {

// Select-all and Backspace empty the box before the new code goes in, so the form sees what a
// user's typing would cause: a moment with no code, then each partial code, then the full one.
// Nothing is set directly on the box, and callers judge only the state after the last key.
void typeInto(TextBox *box, const QString &text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    typeText(box, text);
}

// Joins the two captions with a bar so that one comparison covers both halves of the line, as in
// "4.47:1 AA × AAA ×|Lc 71 × (75) 通常の文字". The estimate mark and the copy confirmation have labels
// of their own and are not part of this string; tests that care about them look at those labels.
QString lineOf(const Form1 &form)
{
    return form.ContrastLine1->ratioLabel->Caption() + QLatin1Char('|') +
           form.ContrastLine1->apcaLabel->Caption();
}

// A widget without an accessible interface gives an empty string, so a comparison with the
// expected words fails with a readable message instead of the test crashing on a null pointer.
QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
    return a ? a->text(QAccessible::Name) : QString();
}

// Red, green and blue values in that order, for example "118,118,118", so that three sliders are
// checked in one comparison.
QString sliders(platform::ScrollBar *r, platform::ScrollBar *g, platform::ScrollBar *b)
{
    return QStringLiteral("%1,%2,%3").arg(r->Value()).arg(g->Value()).arg(b->Value());
}

// Finds where the style draws the bar's handle, so that a drag can begin on it. The rectangle is
// in the bar's own coordinates, which is what QTest's mouse functions expect for a widget.
QRect handleOf(QScrollBar *bar)
{
    QStyleOptionSlider option;
    // initFrom fills in only what every widget has, such as its rectangle, palette and state. The
    // range, position and steps must be copied from the bar by hand: the style works out the
    // handle's length and place from them, and defaults would give a rectangle somewhere else.
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                        bar);
}

// Opens the line's menu from the keyboard, as a user who tabbed to the button does.
QMenu *openMenuByKeyboard(Form1 &form)
{
    // Space presses the button only while it has the focus, hence setFocus first. The menu has to
    // be still open when keyClick returns, because the popup is looked up right after it.
    platform::CommandButton *button = form.ContrastLine1->passButton;
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    // Null when no popup is open or when the popup is not a menu; each caller verifies the pointer
    // before using it.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Takes an entry of a submenu by the keyboard: the submenu's entry in the menu, then the
// entry in it.
void chooseInSubmenu(QMenu *menu, QMenu *submenu, const QString &entry)
{
    // Making the submenu's own entry the active one is what gives the Right key something to open.
    menu->setActiveAction(submenu->menuAction());
    QTest::keyClick(menu, Qt::Key_Right);
    // A failing QVERIFY returns from this helper only. The test is marked as failed, but its
    // caller carries on with the next statement.
    QVERIFY(submenu->isVisible());
    // The match is by the start of the entry's text, and the last match wins, so the prefix has to
    // single out one entry, as "rgb" or "#" does among the copy formats.
    QAction *chosen = nullptr;
    for (QAction *a : submenu->actions()) {
        if (a->text().startsWith(entry))
            chosen = a;
    }
    QVERIFY2(chosen, qPrintable(entry));
    submenu->setActiveAction(chosen);
    QTest::keyClick(submenu, Qt::Key_Return);
    // Taking an entry of the submenu closes the whole chain, the outer menu included.
    QVERIFY(!menu->isVisible());
}

// Returns the first match in menu order, or null. The prefix must be long enough to tell
// neighbours apart: "文字色 AA" alone would fit the AA, the AAA and the all-views entries, while "文字色
// AA: #767676" fits one.
QAction *entryStartingWith(QMenu *menu, const QString &start)
{
    for (QAction *a : menu->actions()) {
        if (a->text().startsWith(start))
            return a;
    }
    return nullptr;
}

} // namespace

// The fixture base supplies the window (form), the directory (m_dir) and the functions that open
// and close the window. Qt Test runs the private slots in the order they are declared, and runs
// init and cleanup around every data row, so rows do not build on one another. A slot whose name
// ends in _data fills the table for the slot of the same name without that ending.
class ContrastLineTest : public QObject, public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void theLineSitsUnderTheDesign();
    void typedCodesAreJudged_data();
    void typedCodesAreJudged();
    void theLineFollowsEveryStepOfADrag();
    void theRestoredPairIsJudgedAtStartUp();
    void aDropperPickIsJudged();
    void aDraggedRectangleSetsBothColoursInOneStep_data();
    void aDraggedRectangleSetsBothColoursInOneStep();
    void aFontFromTheRealDialogChangesTheThresholds_data();
    void aFontFromTheRealDialogChangesTheThresholds();
    void aScreenReaderHearsWords();
    void theMenuShowsCodeAndRatioBeforeApplying();
    void applyingAProposalEntersItLikeATypedCode_data();
    void applyingAProposalEntersItLikeATypedCode();
    void copiesThePairAsCss();
    void apcaEntriesReachTheLevelForThePreviewFont_data();
    void apcaEntriesReachTheLevelForThePreviewFont();
    void everyEntryShowsItsColour();
    void everyCopyFormatReadsBackAsTheSameCode_data();
    void everyCopyFormatReadsBackAsTheSameCode();
    void aCopyIsConfirmedOnTheLineAndToAScreenReader();
};

void ContrastLineTest::initTestCase()
{
    // Checked once, before a window is opened. A failure here makes Qt Test skip all the test
    // functions rather than report each of them as broken.
    QVERIFY(m_dir.isValid());
}

void ContrastLineTest::init()
{
    // The tests send keys and compare the focus widget, which needs an active window and not
    // merely a visible one. If this fails, the body of the test is not run for that row.
    QVERIFY(openMainWindow(Shown::Active));
}

void ContrastLineTest::cleanup()
{
    // cleanup runs after a failed test as well, so the window is closed either way. The list that
    // comes back must be empty, and anything in it is printed by the comparison.
    QCOMPARE(closeMainWindow(), QStringList());
}

void ContrastLineTest::theLineSitsUnderTheDesign()
{
    // The design's client area is 160 x 474; the line takes the whole width below it,
    // 40 pixels high, and the window grows by that and no more.
    const QRect line = form->ContrastLine1->geometry();
    // The line starts at 474, where the design ends, and 474 + 40 gives the height of 514 checked
    // next.
    QCOMPARE(line, QRect(0, 474, 160, 40));
    QCOMPARE(form->size(), QSize(160, 514));
    // The casts give the two labels and the button one common pointer type for the list. Inside
    // the loop the button is told apart by its pointer, because its caption is read as a button's
    // text and the others' as a QLabel's.
    for (QWidget *w : {static_cast<QWidget *>(form->ContrastLine1->ratioLabel),
                       static_cast<QWidget *>(form->ContrastLine1->apcaLabel),
                       static_cast<QWidget *>(form->ContrastLine1->passButton)}) {
        // A child's geometry counts from its parent's corner, so it is held against a rectangle at
        // 0,0 of the line's size, not against the line's own rectangle at y 474.
        QVERIFY(QRect(QPoint(0, 0), line.size()).contains(w->geometry()));
        // Each caption fits on its one line.
        QVERIFY2(w->fontMetrics().horizontalAdvance(w == form->ContrastLine1->passButton
                                                        ? form->ContrastLine1->passButton->text()
                                                        : static_cast<QLabel *>(w)->text()) <=
                     w->width(),
                 qPrintable(QStringLiteral("%1 %2 > %3")
                                .arg(w->objectName())
                                .arg(w->fontMetrics().horizontalAdvance(
                                    w == form->ContrastLine1->passButton
                                        ? form->ContrastLine1->passButton->text()
                                        : static_cast<QLabel *>(w)->text()))
                                .arg(w->width())));
    }
    // The button comes after the last button of the design in the focus order.
    form->Command4->setFocus();
    QTest::keyClick(form->Command4, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->ContrastLine1->passButton);
}

void ContrastLineTest::typedCodesAreJudged_data()
{
    // The third column is in the format of lineOf. In its second half the number in brackets is
    // the least Lc the preview font needs, and the tick says whether the size of the Lc, sign left
    // out, reaches it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("line");
    QTest::newRow("black on white") << "000000"
                                    << "FFFFFF"
                                    << "21.00:1 AA ✓ AAA ✓|Lc 106 ✓ (75) 通常の文字";
    // 4.478 is cut to 4.47, never rounded, and fails AA for normal text.
    QTest::newRow("777777 on white") << "777777"
                                     << "FFFFFF"
                                     << "4.47:1 AA × AAA ×|Lc 71 × (75) 通常の文字";
    // One step darker than the row above crosses 4.5 and turns the AA mark, while the APCA half
    // stays as it was. The two measures are judged independently.
    QTest::newRow("767676 on white") << "767676"
                                     << "ffffff"
                                     << "4.54:1 AA ✓ AAA ×|Lc 71 × (75) 通常の文字";
    // Light text on a darker ground gives a negative Lc. It passes here because 84, the size
    // without the sign, is at least 75.
    QTest::newRow("white on 336699") << "FFFFFF"
                                     << "336699"
                                     << "5.99:1 AA ✓ AAA ×|Lc -84 ✓ (75) 通常の文字";
    // The same colour in two spellings: the case of the letters must not matter, and equal colours
    // give the lowest possible ratio, 1.00, and an Lc of 0.
    QTest::newRow("equal colours") << "abcdef"
                                   << "ABCDEF"
                                   << "1.00:1 AA × AAA ×|Lc 0 × (75) 通常の文字";
    // A hundred-billionth below 4.5: the line must neither show 4.50 nor pass.
    QTest::newRow("294DC7 on 9ED9DC") << "294DC7"
                                      << "9ED9DC"
                                      << "4.49:1 AA × AAA ×|Lc 55 × (75) 通常の文字";
    // Together with the row before it this pins both sides of the limit: what is shown as 4.50
    // passes, and what does not pass is shown as 4.49.
    QTest::newRow("480B1D on BE64DB, a hair above 4.5")
        << "480B1D"
        << "BE64DB"
        << "4.50:1 AA ✓ AAA ×|Lc 37 × (75) 通常の文字";
    QTest::newRow("black on 555555") << "000000"
                                     << "555555"
                                     << "2.81:1 AA × AAA ×|Lc 18 × (75) 通常の文字";
}

void ContrastLineTest::typedCodesAreJudged()
{
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(QString, line);
    typeInto(form->Text4, text);
    typeInto(form->Text2, background);
    QCOMPARE(lineOf(*form), line);
    // Typing the background first gives the same line.
    typeInto(form->Text2, QStringLiteral("123456"));
    // With 654321 on 123456 in between, both halves of the pair change, so the second comparison
    // cannot succeed on a line left over from the first.
    typeInto(form->Text4, QStringLiteral("654321"));
    typeInto(form->Text2, background);
    typeInto(form->Text4, text);
    QCOMPARE(lineOf(*form), line);
}

void ContrastLineTest::theLineFollowsEveryStepOfADrag()
{
    // Text 000000 on FFFFFF; the text's green slider is dragged to the right, and the
    // line reads the pair the sliders hold after every move of the mouse.
    platform::ScrollBar *bar = form->HScroll5;
    // Taken before the press, because the handle moves with the mouse. All later positions are
    // offsets from this fixed point.
    const QPoint start = handleOf(bar).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    QString previous = lineOf(*form);
    // Counts the moves after which the line read differently from the move before.
    int changes = 0;
    // Thirty moves of two pixels each, ending 60 pixels to the right of the start.
    for (int dx = 2; dx <= 60; dx += 2) {
        QTest::mouseMove(bar, start + QPoint(dx, 0));
        // The expected ratio is worked out from the values the sliders hold now, not from the
        // distance dragged, so the test does not depend on how many pixels the style gives to one
        // step of the value.
        const contrast::Srgb8 text{form->HScroll4->Value(), form->HScroll5->Value(),
                                   form->HScroll6->Value()};
        // The ratio as a whole number of hundredths; 447 becomes "4.47" after the division and the
        // formatting. Taking the digits from this function keeps the test to the same cut as the
        // line, where formatting the bare ratio could round up.
        const int hundredths = contrast::ratioInHundredths(text, {255, 255, 255});
        const QString shown = QString::number(hundredths / 100.0, 'f', 2);
        // Only the start of the caption is compared, since the AA and AAA marks follow the ratio.
        QVERIFY2(
            form->ContrastLine1->ratioLabel->Caption().startsWith(shown + QStringLiteral(":1")),
            qPrintable(lineOf(*form) + QStringLiteral(" at green ") + QString::number(text.green)));
        changes += lineOf(*form) != previous;
        previous = lineOf(*form);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(60, 0));
    // Guards against a drag that never took hold. If the press missed the handle, the line would
    // still agree with the unmoved sliders at each step, so the value must have passed 50 and the
    // line must have changed more than ten times.
    QVERIFY(form->HScroll5->Value() > 50);
    QVERIFY(changes > 10);
}

void ContrastLineTest::theRestoredPairIsJudgedAtStartUp()
{
    // Start-up happens only when a Form1 is made, so the window opened by init is destroyed first,
    // then the file is written, and only then is a new window built to read it.
    form.reset();
    // Text 777777 on white, as the closing of an earlier run left it.
    QFile file(QStringLiteral("pigmora.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Six numbers come first, red, green and blue of the background and then of the text, followed
    // by the two codes and the two names in the same order. 119 is 77 in hexadecimal, so numbers
    // and codes name the same pair.
    file.write(" 255 \r\n 255 \r\n 255 \r\n 119 \r\n 119 \r\n 119 \r\n"
               "FFFFFF\r\n777777\r\nWHITE\r\n777777\r\n");
    // Closing writes out what is still buffered. Without it the new window could read an empty or
    // partial file.
    file.close();
    form = std::make_unique<Form1>();
    form->Show();
    // Nothing has been typed or dragged in this window, so the line can only have got the pair
    // from start-up.
    QCOMPARE(lineOf(*form), QStringLiteral("4.47:1 AA × AAA ×|Lc 71 × (75) 通常の文字"));
}

void ContrastLineTest::aDropperPickIsJudged()
{
    // White text; the dropper takes the background from a grey window. Qt's offscreen
    // platform composites this program's own windows into its screen image, so the main
    // window moves off the one screen first.
    typeInto(form->Text4, QStringLiteral("FFFFFF"));
    // Without a frame the grey starts right at the window's corner and covers the 800 x 600 area
    // from the origin.
    QWidget grey(nullptr, Qt::FramelessWindowHint);
    grey.setGeometry(0, 0, 800, 600);
    grey.setAutoFillBackground(true);
    QPalette palette = grey.palette();
    palette.setColor(QPalette::Window, QColor(0x77, 0x77, 0x77));
    grey.setPalette(palette);
    grey.show();
    // The window must really be on the screen before the dropper starts, or the picture it works
    // on would not contain the grey.
    QVERIFY(QTest::qWaitForWindowExposed(&grey));
    // An x of 900 lies beyond the 800 pixels covered by the grey window.
    form->move(900, 100);

    tools::Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    // value(0) gives null for an empty list, which the next check reports; indexing would not be
    // safe to do on an empty list.
    tools::FrozenScreen *view = form3->views().value(0);
    QVERIFY(view);
    // The click goes to the native window and not to the widget, so the point inside the view has
    // to be translated to the coordinates of its top-level window first.
    QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, {},
                      view->mapTo(view->window(), QPoint(100, 100)));
    // Done before the comparisons, because a failing comparison leaves the function at once and
    // would skip it.
    deleteLeftOverDroppers();
    QCOMPARE(form->Text2->Text(), QStringLiteral("777777"));
    // The same two greys as 777777 on white, with the roles exchanged. The ratio has no direction
    // and stays 4.47, but APCA has one: Lc -76 reaches 75 where Lc 71 did not.
    QCOMPARE(lineOf(*form), QStringLiteral("4.47:1 AA × AAA ×|Lc -76 ✓ (75) 通常の文字"));
}

void ContrastLineTest::aDraggedRectangleSetsBothColoursInOneStep_data()
{
    QTest::addColumn<bool>("gradient");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::addColumn<bool>("estimate");
    QTest::newRow("text on a flat background") << false << "1A237E"
                                               << "FFF8E1" << false;
    // Only marked: neither colour is sure.
    QTest::newRow("text on a gradient") << true << ""
                                        << "" << true;
}

void ContrastLineTest::aDraggedRectangleSetsBothColoursInOneStep()
{
    QFETCH(bool, gradient);
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(bool, estimate);
    // Navy text on cream (or on a gradient) fills the one screen; the main window moves
    // off it first, as above.
    class Page : public QWidget
    {
    public:
        // A class inside a function cannot use that function's local variables, so the fetched
        // flag is handed over through this member before the page is shown.
        bool gradient = false;

    protected:
        void paintEvent(QPaintEvent *) override
        {
            // The flat fill and the pen are the very colours expected by the flat row: FFF8E1
            // behind 1A237E. The gradient begins with the same cream on the left and turns to a
            // light blue at the right edge.
            QPainter painter(this);
            QLinearGradient shade(0, 0, width(), 0);
            shade.setColorAt(0, QColor(0xff, 0xf8, 0xe1));
            shade.setColorAt(1, QColor(0xb0, 0xd0, 0xff));
            if (gradient)
                painter.fillRect(rect(), shade);
            else
                painter.fillRect(rect(), QColor(0xff, 0xf8, 0xe1));
            // A size in pixels keeps the letters equally large whatever the screen's resolution,
            // so the dragged rectangle always takes in the same text.
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(24);
            painter.setFont(font);
            painter.setPen(QColor(0x1a, 0x23, 0x7e));
            // Seven lines, with baselines from 80 to 296 in steps of 36, which fall inside the
            // rectangle dragged below.
            for (int y = 80; y < 300; y += 36)
                painter.drawText(60, y, QStringLiteral("Readable text on the page"));
        }
    } page;
    page.gradient = gradient;
    page.setWindowFlags(Qt::FramelessWindowHint);
    page.setGeometry(0, 0, 800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    form->move(900, 100);
    // A pair unlike the page's colours, so that both the change and its undoing can be seen. The
    // line is kept in "before" for the comparison after the undo.
    typeInto(form->Text2, QStringLiteral("000000"));
    typeInto(form->Text4, QStringLiteral("FFFFFF"));
    const QString before = lineOf(*form);

    tools::Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    tools::FrozenScreen *view = form3->views().value(0);
    QVERIFY(view);
    QWindow *window = view->window()->windowHandle();
    // The positions go to the window directly, without mapping. The press is one corner of the
    // rectangle, and the moves pull the opposite corner along.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(window, QPoint(200, 120));
    QTest::mouseMove(window, QPoint(450, 300));
    // Both end pixels belong to the region: 450 - 50 + 1 = 401 wide and 300 - 50 + 1 = 251 high.
    // It is read before the release, while the dragging is still going on.
    QCOMPARE(form3->region(), QRect(50, 50, 401, 251));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(450, 300));
    deleteLeftOverDroppers();
    // An empty text colour skips both code comparisons; the mark and the undo are still checked
    // for such a row.
    if (!text.isEmpty()) {
        QCOMPARE(form->Text4->Text(), text);
        QCOMPARE(form->Text2->Text(), background);
    }
    QCOMPARE(form->ContrastLine1->isEstimate(), estimate);
    // The mark leads the second line, which keeps its figures; the first is unchanged.
    QCOMPARE(form->ContrastLine1->estimateLabel->isVisible(), estimate);
    QVERIFY(!form->ContrastLine1->ratioLabel->Caption().contains(QStringLiteral("推定")));
    if (estimate) {
        QCOMPARE(form->ContrastLine1->estimateLabel->Caption(), QStringLiteral("推定"));
        QVERIFY(form->ContrastLine1->estimateLabel->toolTip().contains(
            QStringLiteral("背景が一色ではありません")));
        // The figures must begin to the right of the mark, so the two labels do not overlap.
        QVERIFY(form->ContrastLine1->apcaLabel->geometry().left() >
                form->ContrastLine1->estimateLabel->geometry().right());
    }
    // One step undoes both colours, and the mark goes with the pair.
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    // A single Ctrl+Z was sent. Had the drag been recorded as two steps, one of the boxes would
    // still hold the picked colour here.
    QCOMPARE(form->Text2->Text(), QStringLiteral("000000"));
    QCOMPARE(form->Text4->Text(), QStringLiteral("FFFFFF"));
    QCOMPARE(lineOf(*form), before);
    QVERIFY(!form->ContrastLine1->isEstimate());
    QVERIFY(!form->ContrastLine1->estimateLabel->isVisible());
}

void ContrastLineTest::aFontFromTheRealDialogChangesTheThresholds_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("line");
    // All rows judge 777777 on white, so only the font moves the marks. WCAG counts text as large
    // from 18 pt, or from 14 pt in bold, and then asks 3:1 for AA and 4.5:1 for AAA; 4.47
    // therefore passes the first and misses the second.
    QTest::newRow("20 pt") << "Regular" << 20 << "4.47:1 AA ✓ AAA ×|Lc 71 ✓ (60) 大きい文字";
    QTest::newRow("14 pt bold") << "Bold" << 14 << "4.47:1 AA ✓ AAA ×|Lc 71 ✓ (60) 大きい文字";
    QTest::newRow("18 pt bold") << "Bold" << 18 << "4.47:1 AA ✓ AAA ×|Lc 71 ✓ (45) 大きい文字";
    // The two measures draw their limits in different places: at 13 pt bold the text is still
    // normal for WCAG, yet APCA already asks only 60 instead of 75.
    QTest::newRow("13 pt bold") << "Bold" << 13 << "4.47:1 AA × AAA ×|Lc 71 ✓ (60) 通常の文字";
    QTest::newRow("17 pt") << "Regular" << 17 << "4.47:1 AA × AAA ×|Lc 71 × (75) 通常の文字";
}

void ContrastLineTest::aFontFromTheRealDialogChangesTheThresholds()
{
    QFETCH(QString, style);
    QFETCH(int, size);
    QFETCH(QString, line);
    // The Japanese face the test command installs; without it the run fails.
    const QString family = QStringLiteral("Noto Sans CJK JP");
    QVERIFY2(QFontDatabase::styles(family).contains(style), "fonts-noto-cjk is not installed");
    typeInto(form->Text4, QStringLiteral("777777"));

    // Set up before the click, because the click is what opens the dialog and the test goes on
    // only once the dialog has been answered.
    ModalAnswer answer([&](QFontDialog *dialog) {
        dialog->setCurrentFont(styledFont(family, style, size));
        clickButton(dialog, QDialogButtonBox::Ok);
    });
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    // Proves that the dialog came up and the lambda ran. Without this check a click that opened
    // nothing would show only as a puzzling wrong line.
    QVERIFY(answer.answered);
    QCOMPARE(form->Text3->font().pointSize(), size);
    QCOMPARE(lineOf(*form), line);

    // A cancel leaves the line as the font left it.
    ModalAnswer cancel([&](QFontDialog *dialog) {
        // A 9 pt face is normal text, so if a cancelled choice got through, the rows for large
        // text would lose their 大きい文字 here.
        dialog->setCurrentFont(styledFont(family, QStringLiteral("Regular"), 9));
        clickButton(dialog, QDialogButtonBox::Cancel);
    });
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QVERIFY(cancel.answered);
    QCOMPARE(lineOf(*form), line);
}

void ContrastLineTest::aScreenReaderHearsWords()
{
    typeInto(form->Text4, QStringLiteral("777777"));
    // Both names are read while the pair is 777777 on white, before the next code is typed.
    const QString ratio = accessibleName(form->ContrastLine1->ratioLabel);
    const QString apca = accessibleName(form->ContrastLine1->apcaLabel);
    // The signs of the caption are spelled out: the colon becomes 対 and the cross becomes 不合格, so
    // nothing depends on how a reader pronounces symbols.
    QCOMPARE(ratio, QStringLiteral("コントラスト比 4.47 対 1、AA 不合格、AAA 不合格"));
    QCOMPARE(apca, QStringLiteral("APCA コントラスト Lc 71、基準 75 に不合格、通常の文字"));
    typeInto(form->Text4, QStringLiteral("000000"));
    // The second pair shows that the name is renewed with the colours and not set once when the
    // window is made.
    QCOMPARE(accessibleName(form->ContrastLine1->ratioLabel),
             QStringLiteral("コントラスト比 21.00 対 1、AA 合格、AAA 合格"));
    QCOMPARE(accessibleName(form->ContrastLine1->passButton), QStringLiteral("合格する色の提案"));
    QCOMPARE(accessibleName(form->ContrastLine1), QStringLiteral("コントラスト"));
}

void ContrastLineTest::theMenuShowsCodeAndRatioBeforeApplying()
{
    typeInto(form->Text4, QStringLiteral("777777"));
    QMenu *menu = openMenuByKeyboard(*form);
    QVERIFY(menu);
    QStringList entries;
    // Disabled entries get a suffix, so the one list comparison below checks wording, order and
    // enabled state together. Separators have no wording to compare and are left out.
    for (QAction *a : menu->actions()) {
        if (!a->isSeparator())
            entries << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" [off]"));
    }
    // Against 777777 the white background passes nothing more; black reaches 4.68 only.
    QCOMPARE(entries, QStringList({
                          QStringLiteral("文字色 AA: #767676 (4.54:1)"),
                          QStringLiteral("文字色 AAA: #595959 (7.00:1)"),
                          QStringLiteral("文字色 APCA: #6E6E6E (Lc 75)"),
                          QStringLiteral("文字色 AA（すべての見え方）: #767676 (4.54:1)"),
                          QStringLiteral("背景色 AA: #060606 (4.52:1)"),
                          QStringLiteral("背景色 AAA: この色相では届きません [off]"),
                          QStringLiteral("背景色 APCA: この色相では届きません [off]"),
                          QStringLiteral("背景色 AA（すべての見え方）: #060606 (4.52:1)"),
                          QStringLiteral("見え方"),
                          QStringLiteral("文字色をコピー"),
                          QStringLiteral("背景色をコピー"),
                          QStringLiteral("CSS としてコピー"),
                          QStringLiteral("色を貼り付け"),
                          QStringLiteral("文字色と背景色を入れ替え"),
                          QStringLiteral("キー操作"),
                      }));
    // Nothing is applied by opening the menu.
    QCOMPARE(form->Text4->Text(), QStringLiteral("777777"));
    // Closed before the next round, so that the popup found by the second openMenuByKeyboard is
    // one opened for the new pair.
    menu->close();

    typeInto(form->Text4, QStringLiteral("000000"));
    menu = openMenuByKeyboard(*form);
    QVERIFY(menu);
    // Black on white stands at 21.00, so there is nothing to propose: the entry stays in its
    // place, says so and cannot be chosen.
    QAction *passed = entryStartingWith(menu, QStringLiteral("文字色 AAA"));
    QVERIFY(passed);
    QCOMPARE(passed->text(), QStringLiteral("文字色 AAA: 合格済み"));
    QVERIFY(!passed->isEnabled());
}

void ContrastLineTest::applyingAProposalEntersItLikeATypedCode_data()
{
    // "entry" does double duty: it is the prefix that finds the menu entry, and its last six
    // characters are the code expected afterwards. "onText" says which side must change; the other
    // must keep the code typed for it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("onText");
    QTest::addColumn<QString>("sliders");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    // 76 in hexadecimal is 118, hence the three slider values.
    QTest::newRow("text, AA") << "777777"
                              << "FFFFFF"
                              << "文字色 AA: #767676" << true << "118,118,118"
                              << "767676"
                              << "4.54:1 AA ✓ AAA ×|Lc 71 × (75) 通常の文字";
    QTest::newRow("text, AAA") << "777777"
                               << "FFFFFF"
                               << "文字色 AAA: #595959" << true << "89,89,89"
                               << "595959"
                               << "7.00:1 AA ✓ AAA ✓|Lc 84 ✓ (75) 通常の文字";
    // Light text on the darkened background.
    QTest::newRow("background, AA") << "777777"
                                    << "FFFFFF"
                                    << "背景色 AA: #060606" << false << "6,6,6"
                                    << "060606"
                                    << "4.52:1 AA ✓ AAA ×|Lc -30 × (75) 通常の文字";
}

void ContrastLineTest::applyingAProposalEntersItLikeATypedCode()
{
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(QString, entry);
    QFETCH(bool, onText);
    QFETCH(QString, sliders);
    QFETCH(QString, name);
    QFETCH(QString, line);
    typeInto(form->Text4, text);
    typeInto(form->Text2, background);

    QMenu *menu = openMenuByKeyboard(*form);
    QVERIFY(menu);
    QAction *proposal = entryStartingWith(menu, entry);
    QVERIFY2(proposal, qPrintable(entry));
    menu->setActiveAction(proposal);
    QTest::keyClick(menu, Qt::Key_Return);
    QVERIFY(!menu->isVisible());

    // For example "文字色 AA: #767676" gives "767676".
    const QString code = entry.right(6);
    if (onText) {
        // The leading :: is needed because the fetched string of the same name hides the helper
        // function.
        QCOMPARE(::sliders(form->HScroll4, form->HScroll5, form->HScroll6), sliders);
        QCOMPARE(form->Text4->Text(), code);
        QCOMPARE(form->Label8->Caption(), name);
        // The proposal may touch one side only, so the other box must still read exactly what was
        // typed.
        QCOMPARE(form->Text2->Text(), background);
    } else {
        QCOMPARE(::sliders(form->HScroll1, form->HScroll2, form->HScroll3), sliders);
        QCOMPARE(form->Text2->Text(), code);
        QCOMPARE(form->Label7->Caption(), name);
        QCOMPARE(form->Text4->Text(), text);
    }
    QCOMPARE(lineOf(*form), line);
}

void ContrastLineTest::copiesThePairAsCss()
{
    // Codes as typed, in lower case; the copy writes upper case.
    typeInto(form->Text4, QStringLiteral("1a2b3c"));
    typeInto(form->Text2, QStringLiteral("fafafa"));
    // The expected text holds both codes in upper case, each behind a #, with the text colour
    // first.
    const QString css = QStringLiteral("color: #1A2B3C; background-color: #FAFAFA;");

    // Emptied before each of the three copies, so that a copy that does nothing cannot pass on the
    // text of the one before.
    QApplication::clipboard()->clear();
    // From a text box that has the focus, Ctrl+C stays the box's own copy.
    form->Text1->setFocus();
    // With Shift added the keys must reach the window's copy even though a text box has the focus.
    QTest::keyClick(form->Text1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), css);

    QApplication::clipboard()->clear();
    // A slider takes no part in text copying, so this covers the shortcut from a control of
    // another kind.
    form->HScroll1->setFocus();
    QTest::keyClick(form->HScroll1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), css);

    // And from the menu.
    QApplication::clipboard()->clear();
    QMenu *menu = openMenuByKeyboard(*form);
    QVERIFY(menu);
    QAction *copy = entryStartingWith(menu, QStringLiteral("CSS"));
    QVERIFY(copy);
    // The menu entry has to show the very key combination that was pressed above.
    QCOMPARE(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    menu->setActiveAction(copy);
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(QApplication::clipboard()->text(), css);
}

void ContrastLineTest::everyCopyFormatReadsBackAsTheSameCode_data()
{
    QTest::addColumn<bool>("onText");
    QTest::addColumn<QString>("code");
    // Used twice: as the prefix of the entry in the submenu and as the prefix that the copied text
    // must have.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("copied");
    // Every row is made once for each side, 24 rows from the 12 calls below. The side in front of
    // the name keeps the row names distinct.
    for (bool onText : {true, false}) {
        const char *side = onText ? "text " : "background ";
        auto row = [&](const char *name, const QString &code, const QString &format,
                       const QString &copied) {
            // The joined name is a temporary that lives until the end of the statement; newRow
            // takes its own copy of it.
            QTest::newRow(QByteArray(side + QByteArray(name)).constData())
                << onText << code << format << copied;
        };
        row("red hex", u"ff0000"_s, u"#"_s, u"#FF0000"_s);
        row("red rgb", u"ff0000"_s, u"rgb"_s, u"rgb(255 0 0)"_s);
        row("red hsl", u"ff0000"_s, u"hsl"_s, u"hsl(0 100% 50%)"_s);
        // Three decimals for the chroma and one for the hue are enough for red, whereas blue below
        // needs four and two.
        row("red oklch", u"ff0000"_s, u"oklch"_s, u"oklch(62.8% 0.258 29.2)"_s);
        // Colours whose rounded forms need a decimal more to read back as themselves.
        row("grey hsl", u"777777"_s, u"hsl"_s, u"hsl(0 0% 46.7%)"_s);
        row("blue oklch", u"0000FF"_s, u"oklch"_s, u"oklch(45.2% 0.3132 264.05)"_s);
        row("dark teal hex", u"0c2238"_s, u"#"_s, u"#0C2238"_s);
        // 0C, 22 and 38 in hexadecimal are 12, 34 and 56.
        row("dark teal rgb", u"0C2238"_s, u"rgb"_s, u"rgb(12 34 56)"_s);
        row("dark teal hsl", u"0C2238"_s, u"hsl"_s, {});
        row("dark teal oklch", u"0C2238"_s, u"oklch"_s, {});
        row("light hsl", u"FAEBD7"_s, u"hsl"_s, {});
        row("light oklch", u"FAEBD7"_s, u"oklch"_s, {});
    }
}

void ContrastLineTest::everyCopyFormatReadsBackAsTheSameCode()
{
    QFETCH(bool, onText);
    QFETCH(QString, code);
    QFETCH(QString, format);
    QFETCH(QString, copied);
    // The other side holds a colour of its own, so that a copy of the wrong side shows.
    typeInto(onText ? form->Text2 : form->Text4, QStringLiteral("808000"));
    typeInto(onText ? form->Text4 : form->Text2, code);
    QApplication::clipboard()->clear();

    QMenu *menu = openMenuByKeyboard(*form);
    QVERIFY(menu);
    // The two copy menus offer the same formats, so the side is decided by the submenu and not by
    // the wording of the entry.
    QMenu *submenu =
        onText ? form->ContrastLine1->copyTextMenu : form->ContrastLine1->copyBackgroundMenu;
    chooseInSubmenu(menu, submenu, format);

    const QString clip = QApplication::clipboard()->text();
    // An empty "copied" skips the exact comparison; such a row rests on the prefix and on reading
    // the colour back.
    if (!copied.isEmpty())
        QCOMPARE(clip, copied);
    QVERIFY2(clip.startsWith(format), qPrintable(clip));
    // The round trip: the copied text is parsed as CSS and brought back to 8 bits per channel,
    // where it must land on the code that was typed. A form rounded too coarsely would end up a
    // step away.
    const css::ColourParse back = css::parseColour(clip);
    QVERIFY2(back.ok(), qPrintable(clip));
    // No format may bring in transparency.
    QCOMPARE(back.colour->alpha, 1.0);
    const contrast::Srgb8 c = back.colour->srgb8();
    // Each channel is written with two digits and a leading zero. Without the padding a red of 12
    // would give "C" and the code would be one digit short.
    QCOMPARE(QStringLiteral("%1%2%3")
                 .arg(c.red, 2, 16, QLatin1Char('0'))
                 .arg(c.green, 2, 16, QLatin1Char('0'))
                 .arg(c.blue, 2, 16, QLatin1Char('0'))
                 .toUpper(),
             code.toUpper());
}

void ContrastLineTest::aCopyIsConfirmedOnTheLineAndToAScreenReader()
{
    typeInto(form->Text4, QStringLiteral("1A2B3C"));
    ContrastLine *line = form->ContrastLine1;
    // Kept to show at the end that the confirmation only covered the figures and did not alter
    // them.
    const QString apca = line->apcaLabel->Caption();
    QVERIFY(!line->copiedLabel->isVisible());
    QVERIFY(line->apcaLabel->isVisible());

    // The focus goes to a slider so that the shortcut is not sent to a box where a code was just
    // typed.
    form->HScroll1->setFocus();
    QTest::keyClick(form->HScroll1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(line->copiedLabel->isVisible());
    QVERIFY(!line->apcaLabel->isVisible());
    QCOMPARE(line->copiedLabel->Caption(), QStringLiteral("コピーしました"));
    // The confirmation stands exactly where the APCA figures were, so the layout does not shift
    // while one replaces the other.
    QCOMPARE(line->copiedLabel->geometry(), line->apcaLabel->geometry());
    // Within the line's width.
    QVERIFY(line->copiedLabel->sizeHint().width() <= line->copiedLabel->width());
    // The visible label has room only for the short message; the accessible name carries the
    // copied text as well.
    QCOMPARE(accessibleName(line->copiedLabel),
             QStringLiteral("color: #1A2B3C; background-color: #FFFFFF; をコピーしました"));
    // A notification, which a screen reader presents as it appears (panel_copiednotice
    // hears it on the accessibility bus).
    QCOMPARE(QAccessible::queryAccessibleInterface(line->copiedLabel)->role(),
             QAccessible::Notification);

    // A moment later the line is back as it was.
    QTRY_VERIFY_WITH_TIMEOUT(!line->copiedLabel->isVisible(), ContrastLine::CopiedMilliseconds * 3);
    QVERIFY(line->apcaLabel->isVisible());
    QCOMPARE(line->apcaLabel->Caption(), apca);

    // A copy from a submenu is confirmed too; a new pair ends the confirmation at once, so
    // that the line never stands beside a pair it does not judge.
    QMenu *menu = openMenuByKeyboard(*form);
    QVERIFY(menu);
    chooseInSubmenu(menu, line->copyTextMenu, QStringLiteral("rgb"));
    QVERIFY(line->copiedLabel->isVisible());
    // 1A, 2B and 3C in hexadecimal are 26, 43 and 60.
    QCOMPARE(accessibleName(line->copiedLabel), QStringLiteral("rgb(26 43 60) をコピーしました"));
    typeInto(form->Text4, QStringLiteral("000000"));
    // Checked directly after typing, without waiting, so the end of the confirmation must come
    // from the new pair and not from the passing of time.
    QVERIFY(!line->copiedLabel->isVisible());
    QVERIFY(line->apcaLabel->isVisible());
}

void ContrastLineTest::apcaEntriesReachTheLevelForThePreviewFont_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    // Zero keeps the font the window starts with; any other value is chosen through the font
    // dialog.
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("onText");
    QTest::addColumn<QString>("entry");
    // This row names the full code. The others stop at the #, and their colour is checked against
    // the contrast module in the test itself.
    QTest::newRow("text, body text") << "777777"
                                     << "FFFFFF" << 0 << true << "文字色 APCA: #6E6E6E";
    // At 20 pt WCAG passes already, APCA does not: Lc 32 against the 60 that size needs.
    QTest::newRow("background, 20 pt") << "000000"
                                       << "777777" << 20 << false << "背景色 APCA: #";
    QTest::newRow("text, 20 pt, light on dark") << "405060"
                                                << "203040" << 20 << true << "文字色 APCA: #";
    QTest::newRow("background, body text, light on dark")
        << "FFFFFF"
        << "909090" << 0 << false << "背景色 APCA: #";
}

void ContrastLineTest::apcaEntriesReachTheLevelForThePreviewFont()
{
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(int, points);
    QFETCH(bool, onText);
    QFETCH(QString, entry);
    typeInto(form->Text4, text);
    typeInto(form->Text2, background);
    // The font is set before the pair is judged and before the menu opens, since the level to
    // reach depends on it.
    if (points) {
        ModalAnswer answer([&](QFontDialog *dialog) {
            dialog->setCurrentFont(
                styledFont(QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Regular"), points));
            clickButton(dialog, QDialogButtonBox::Ok);
        });
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QVERIFY(answer.answered);
    }
    // Reads the sliders anew at every call, text first and background second, so the same lambda
    // gives the pair before and after the proposal is applied.
    const auto pair = [&] {
        return std::pair{contrast::Srgb8{form->HScroll4->Value(), form->HScroll5->Value(),
                                         form->HScroll6->Value()},
                         contrast::Srgb8{form->HScroll1->Value(), form->HScroll2->Value(),
                                         form->HScroll3->Value()}};
    };
    // Uses the line's own conversion from the preview font, so test and line judge by the same
    // text size.
    const contrast::TextSize size = ContrastLine::textSizeOf(form->Text3->font());
    const contrast::Judgement before = contrast::judge(pair().first, pair().second, size);
    // A precondition of every row: were APCA passed already, the menu would have no colour to
    // propose.
    QVERIFY(!before.meetsApca);

    QMenu *menu = openMenuByKeyboard(*form);
    QVERIFY(menu);
    // "Passes already" is said of the measures that pass, and only of them.
    for (QAction *a : menu->actions()) {
        // The searches below include the space in front and the colon behind: " AA:" fits neither
        // the AAA entry nor the all-views entry, whose AA is followed by a bracket.
        const bool passes = a->text().endsWith(QStringLiteral("合格済み"));
        if (a->text().contains(QStringLiteral(" AA:")))
            QCOMPARE(passes, before.meetsAA);
        if (a->text().contains(QStringLiteral(" AAA:")))
            QCOMPARE(passes, before.meetsAAA);
        if (a->text().contains(QStringLiteral(" APCA:")))
            QVERIFY(!passes);
    }
    QAction *proposal = entryStartingWith(menu, entry);
    QVERIFY2(proposal && proposal->isEnabled(), qPrintable(entry));
    // Copied before Return is pressed, so the checks below need only this string and not the entry
    // of a menu that has closed.
    const QString shown = proposal->text();
    menu->setActiveAction(proposal);
    QTest::keyClick(menu, Qt::Key_Return);

    // The code shown went into the side's code box, and the pair now reaches the level,
    // judged by the module as the line judges it, with the Lc the entry said.
    const QString code = shown.mid(shown.indexOf(u'#') + 1, 6);
    QCOMPARE((onText ? form->Text4 : form->Text2)->Text(), code);
    QCOMPARE((onText ? form->Text2 : form->Text4)->Text(), onText ? background : text);
    const contrast::Judgement after = contrast::judge(pair().first, pair().second, size);
    QVERIFY(after.meetsApca);
    QVERIFY(std::abs(after.lc) >= after.lcMinimum);
    // The Lc is cut towards zero, sign kept: 75.9 would read 75 and -60.8 would read -60. The
    // entry thus never claims more contrast than there is.
    QVERIFY2(shown.endsWith(QStringLiteral("(Lc %1)").arg(int(std::trunc(after.lc)))),
             qPrintable(shown));
    // The line must show the tick followed by the least Lc for this font, for example " ✓ (75)".
    QVERIFY2(lineOf(*form).contains(QStringLiteral(" ✓ (%1)").arg(int(after.lcMinimum))),
             qPrintable(lineOf(*form)));
    // What the module proposes from the colour as it was, and one step less along the
    // walk would not have reached the level.
    const QColor was(QLatin1Char('#') + (onText ? text : background));
    const contrast::Srgb8 original{was.red(), was.green(), was.blue()};
    // The side that was not changed, read from the sliders after the proposal was applied.
    const contrast::Srgb8 other = onText ? pair().second : pair().first;
    const contrast::Side side = onText ? contrast::Side::Text : contrast::Side::Background;
    const auto p = contrast::nearestApcaColour(original, side, other, after.lcMinimum);
    QVERIFY(p);
    QCOMPARE(p->colour, onText ? pair().first : pair().second);
    // The same walk from the original colour in the same direction, stopped one step early. Its
    // falling short shows that the proposal is the nearest colour on that walk and not merely one
    // that passes.
    const contrast::Srgb8 short1 = contrast::lightnessStep(original, p->direction, p->steps - 1);
    // apcaLc takes the text first and the background second, and the order matters, so the
    // shortened colour goes in on the side it belongs to.
    const double lcShort =
        onText ? contrast::apcaLc(short1, other) : contrast::apcaLc(other, short1);
    // The size without the sign is compared, because the light-on-dark rows give a negative Lc.
    QVERIFY(std::abs(lcShort) < after.lcMinimum);
}

void ContrastLineTest::everyEntryShowsItsColour()
{
    typeInto(form->Text4, QStringLiteral("777777"));
    QMenu *menu = openMenuByKeyboard(*form);
    QVERIFY(menu);
    for (QAction *a : menu->actions()) {
        // Separators, submenus, the CSS copy and the window's own actions do not stand for one
        // single colour, so they have no swatch to check here.
        if (a->isSeparator() || a->menu() || a == form->ContrastLine1->copyCssAction ||
            form->ContrastLine1->windowActions.contains(a))
            continue;
        const bool unreachable = a->text().endsWith(QStringLiteral("この色相では届きません"));
        // Works both ways: an entry that cannot be reached has no icon, and every other entry left
        // by the filter must have one.
        QCOMPARE(a->icon().isNull(), unreachable);
        if (unreachable)
            continue;
        // The swatch's inside is the entry's colour: the code it names, or the current one.
        const QImage image = a->icon().pixmap(QSize(12, 12)).toImage();
        // The middle is taken from the image's real size, which can be larger than 12 x 12 on a
        // screen with a higher pixel ratio, and it stays clear of any border of the swatch.
        const QColor inside = image.pixelColor(image.width() / 2, image.height() / 2);
        // An entry that names no code, such as one that has passed already, shows the present
        // colour of its side, recognised by whether its wording begins with 文字色.
        const qsizetype hash = a->text().indexOf(u'#');
        const QString code = hash >= 0 ? a->text().mid(hash + 1, 6)
                             : a->text().startsWith(QStringLiteral("文字色")) ? form->Text4->Text()
                                                                              : form->Text2->Text();
        QCOMPARE(inside, QColor(QLatin1Char('#') + code));
    }
    // The copy entries too, each in the colour it copies.
    for (QMenu *sub :
         {form->ContrastLine1->copyTextMenu, form->ContrastLine1->copyBackgroundMenu}) {
        // Only the text was typed in this test; the background is the white that the window starts
        // with. Letter case is of no account, because the code is compared as a QColor.
        const QString code = sub == form->ContrastLine1->copyTextMenu ? QStringLiteral("777777")
                                                                      : QStringLiteral("ffffff");
        // One entry for each format: hex, rgb, hsl and oklch.
        QCOMPARE(sub->actions().size(), 4);
        for (QAction *a : sub->actions()) {
            const QImage image = a->icon().pixmap(QSize(12, 12)).toImage();
            QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2),
                     QColor(QLatin1Char('#') + code));
        }
    }
}

// The class has Q_OBJECT inside a .cpp file, so the output of moc must be included at the end of
// that same file, where the class is already defined.
PIGMORA_TEST_MAIN(ContrastLineTest)
#include "tst_contrastline.moc"
