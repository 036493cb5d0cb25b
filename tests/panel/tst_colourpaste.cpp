// Colours pasted into the main window with Ctrl+Shift+V, as a web designer copies them
// from a style sheet: every CSS form, pairs of declarations in either order, alpha, colours
// outside sRGB and text that holds no colour. Each is read back from the window: the
// sliders, the code boxes and the name labels.
#include "panel/form1.h"
#include "support/mainwindowfixture.h"
#include "support/panelstate.h"
#include "support/testmain.h"
#include "support/typing.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <memory>

using namespace Qt::StringLiterals;

using panel::Form1;

namespace {

QString groupOf(platform::ScrollBar *r, platform::ScrollBar *g, platform::ScrollBar *b,
                platform::TextBox *box, platform::Label *name)
{
    return QStringLiteral("%1,%2,%3 %4 %5")
        .arg(r->Value())
        .arg(g->Value())
        .arg(b->Value())
        .arg(box->Text(), name->Caption());
}

QString background(const Form1 &f)
{
    return groupOf(f.HScroll1, f.HScroll2, f.HScroll3, f.Text2, f.Label7);
}

QString text(const Form1 &f)
{
    return groupOf(f.HScroll4, f.HScroll5, f.HScroll6, f.Text4, f.Label8);
}

// Ctrl+Shift+V on the control that has the focus, as the keyboard sends it.
void pasteKey()
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
}

} // namespace

class ColourPasteTest : public QObject, public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void pastedTextsEnterTheirColours_data();
    void pastedTextsEnterTheirColours();
    void aColourGoesToTheGroupThatLastHadTheFocus_data();
    void aColourGoesToTheGroupThatLastHadTheFocus();
    void textWithNoColourIsRefusedAndChangesNothing_data();
    void textWithNoColourIsRefusedAndChangesNothing();
    void ctrlVStaysTheCodeBoxOwnPaste();
    void ctrlVRefusesAsBeforeAndTheLineTellsOfCtrlShiftV_data();
    void ctrlVRefusesAsBeforeAndTheLineTellsOfCtrlShiftV();
    void theCodeBoxMenuOffersThePasteWithItsKey_data();
    void theCodeBoxMenuOffersThePasteWithItsKey();
    void theFixMenuOffersThePasteTheSwapAndTheKeys();
    void theSwapExchangesTheColoursInOneStep_data();
    void theSwapExchangesTheColoursInOneStep();
};

void ColourPasteTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void ColourPasteTest::init()
{
    QVERIFY(openMainWindow(Shown::Active));
}

void ColourPasteTest::cleanup()
{
    closeMainWindow();
}

void ColourPasteTest::pastedTextsEnterTheirColours_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("text");
    const QString white = QStringLiteral("255,255,255 ffffff ffffff");
    const QString black = QStringLiteral("0,0,0 000000 BLACK");
    // A single colour goes to the background: HScroll1 has the focus when the window opens.
    // One row a line reads as the table it is.
    // clang-format off
    QTest::newRow("#rrggbb") << "#ff8800" << "255,136,0 FF8800 FF8800" << black;
    QTest::newRow("rrggbb without #") << "ff8800" << "255,136,0 FF8800 FF8800" << black;
    QTest::newRow("#rgb") << "#f80" << "255,136,0 FF8800 FF8800" << black;
    QTest::newRow("rgb without #, named") << "fff" << "255,255,255 FFFFFF WHITE" << black;
    QTest::newRow("#rgba over white") << "#00f8" << "119,119,255 7777FF 7777FF" << black;
    QTest::newRow("#rrggbbaa over white") << "#ff880080" << "255,195,127 FFC37F FFC37F" << black;
    QTest::newRow("rgb() spaces") << "rgb(255 136 0)" << "255,136,0 FF8800 FF8800" << black;
    QTest::newRow("rgb() commas") << "rgb(255, 136, 0)" << "255,136,0 FF8800 FF8800" << black;
    QTest::newRow("rgb() percentages") << "rgb(100% 53.3333% 0%)" << "255,136,0 FF8800 FF8800" << black;
    QTest::newRow("rgba() half over white") << "rgba(0, 0, 255, 0.5)" << "128,128,255 8080FF 8080FF" << black;
    QTest::newRow("rgb() / alpha") << "rgb(0 0 255 / 50%)" << "128,128,255 8080FF 8080FF" << black;
    QTest::newRow("hsl() deg") << "hsl(32deg 100% 50%)" << "255,136,0 FF8800 FF8800" << black;
    QTest::newRow("hsla() commas") << "hsla(32, 100%, 50%, 1)" << "255,136,0 FF8800 FF8800" << black;
    QTest::newRow("hsl() grad") << "hsl(200grad 100% 50%)" << "0,255,255 00FFFF CYAN" << black;
    QTest::newRow("hsl() rad") << "hsl(1.5708rad 100% 50%)" << "127,255,0 7FFF00 CHARTREUSE" << black;
    QTest::newRow("hsl() turn") << "hsl(0.5turn 100% 50%)" << "0,255,255 00FFFF CYAN" << black;
    QTest::newRow("hwb()") << "hwb(0 0% 0%)" << "255,0,0 FF0000 RED" << black;
    QTest::newRow("lab()") << "lab(50% 0 0)" << "119,119,119 777777 777777" << black;
    QTest::newRow("lch()") << "lch(50% 0 0)" << "119,119,119 777777 777777" << black;
    QTest::newRow("oklab()") << "oklab(0.5 0 0)" << "99,99,99 636363 636363" << black;
    QTest::newRow("oklch()") << "oklch(62.8% 0.258 29.2)" << "255,0,0 FF0000 RED" << black;
    QTest::newRow("color(srgb)") << "color(srgb 1 0.5 0)" << "255,128,0 FF8000 FF8000" << black;
    QTest::newRow("color(srgb-linear)") << "color(srgb-linear 0.5 0.5 0.5)" << "188,188,188 BCBCBC BCBCBC" << black;
    // Outside sRGB: lightness and hue kept, chroma lowered. Clipping would give FF0000 for
    // both.
    QTest::newRow("oklch() out of gamut") << "oklch(70% 0.4 30)" << "255,88,67 FF5843 FF5843" << black;
    QTest::newRow("color(display-p3) out of gamut") << "color(display-p3 1 0 0)" << "255,11,12 FF0B0C FF0B0C" << black;
    QTest::newRow("named, any case") << "DarkOrange" << "255,140,0 FF8C00 DARKORANGE" << black;
    QTest::newRow("CSS name outside the window's table") << "RebeccaPurple" << "102,51,153 663399 663399" << black;
    QTest::newRow("whitespace around") << "  \n#ff8800;\n" << "255,136,0 FF8800 FF8800" << black;
    // Pairs: each colour to its own group.
    QTest::newRow("pair") << "color: #333; background-color: #fafafa;" << "250,250,250 FAFAFA FAFAFA" << "51,51,51 333333 333333";
    QTest::newRow("pair, other order") << "background-color: #fafafa; color: #333" << "250,250,250 FAFAFA FAFAFA" << "51,51,51 333333 333333";
    QTest::newRow("pair, background shorthand") << "background: navy; color: white" << "0,0,128 000080 NAVY" << "255,255,255 FFFFFF WHITE";
    QTest::newRow("pair, text with alpha over the new background") << "color: rgb(0 0 0 / 50%); background-color: #ffffff" << "255,255,255 FFFFFF WHITE" << "128,128,128 808080 GRAY";
    QTest::newRow("pair, both with alpha") << "color: #0008; background: #f008" << "255,119,119 FF7777 FF7777" << "119,56,56 773838 773838";
    QTest::newRow("color alone") << "color: #ff8800" << white << "255,136,0 FF8800 FF8800";
    QTest::newRow("background-color alone") << "background-color: #ff8800 !important;" << "255,136,0 FF8800 FF8800" << black;
    // Rules as a style sheet holds them and as browsers' inspectors copy them.
    QTest::newRow("a rule on one line") << ".btn { color: #fff; background-color: #06c; }" << "0,102,204 0066CC 0066CC" << "255,255,255 FFFFFF WHITE";
    QTest::newRow("an inspector's rule")
        << "a.button:hover {\n    display: inline-block;\n    color: rgb(33, 37, 41);\n    font-size: 14px;\n"
           "    background-color: rgb(248, 249, 250);\n    border: 1px solid transparent;\n}"
        << "248,249,250 F8F9FA F8F9FA" << "33,37,41 212529 212529";
    QTest::newRow("an inspector's declarations")
        << "font-family: -apple-system, \"Segoe UI\", sans-serif;\nfont-size: 1rem;\n--bs-gutter-x: 1.5rem;\n"
           "color: #212529;\nbackground: #fff url(\"bg.png\") no-repeat;\n"
        << "255,255,255 FFFFFF WHITE" << "33,37,41 212529 212529";
    QTest::newRow("a rule inside @media") << "@media (prefers-color-scheme: dark) {\n  body { color: #eee; background: #121212; }\n}"
        << "18,18,18 121212 121212" << "238,238,238 EEEEEE EEEEEE";
    // clang-format on
}

void ColourPasteTest::pastedTextsEnterTheirColours()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, background);
    QFETCH(QString, text);
    QApplication::clipboard()->setText(clipboard);
    pasteKey();
    QCOMPARE(::background(*form), background);
    QCOMPARE(::text(*form), text);
    QVERIFY(recorder->messages.isEmpty());
}

void ColourPasteTest::aColourGoesToTheGroupThatLastHadTheFocus_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("toText");
    QTest::newRow("background slider") << "HScroll3" << false;
    QTest::newRow("background code box") << "Text2" << false;
    QTest::newRow("text slider") << "HScroll5" << true;
    QTest::newRow("text code box") << "Text4" << true;
    // The input box belongs to neither group: the group before it keeps the paste.
    QTest::newRow("text slider, then the input box") << "HScroll6,Text1" << true;
    QTest::newRow("text slider, then the background's box") << "HScroll6,Text2" << false;
    QTest::newRow("background box, then the dropper button") << "Text4,Text2,Command6" << false;
}

void ColourPasteTest::aColourGoesToTheGroupThatLastHadTheFocus()
{
    QFETCH(QString, focused);
    QFETCH(bool, toText);
    for (const QString &name : focused.split(QLatin1Char(','))) {
        auto *w = form->findChild<QWidget *>(name);
        QVERIFY(w);
        w->setFocus();
    }
    QApplication::clipboard()->setText(QStringLiteral("rgb(18 52 86)"));
    pasteKey();
    const QString pasted = QStringLiteral("18,52,86 123456 123456");
    QCOMPARE(::text(*form), toText ? pasted : QStringLiteral("0,0,0 000000 BLACK"));
    QCOMPARE(::background(*form), toText ? QStringLiteral("255,255,255 ffffff ffffff") : pasted);
}

void ColourPasteTest::textWithNoColourIsRefusedAndChangesNothing_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << ""
                           << "クリップボードに色がありません";
    QTest::newRow("spaces") << "  \t "
                            << "クリップボードに色がありません";
    QTest::newRow("a word") << "hello"
                            << "色として読めません: hello";
    QTest::newRow("a sentence") << "pick a colour"
                                << "色として読めません: pick a colour";
    QTest::newRow("control characters are escaped")
        << "\x1b]2;pwned\x07\x1b[2J\tred\nx"
        << "色として読めません: \\x1B]2;pwned\\x07\\x1B[2J\\tred\\nx";
    QTest::newRow("a line separator and a bidi override are escaped")
        << QString::fromUtf16(u"red\u2028blue\u202Eder")
        << "色として読めません: red\\u{2028}blue\\u{202E}der";
    QTest::newRow("a long sentence is quoted by its first 40 characters")
        << "this is a sentence that holds no colour at all, however long"
        << "色として読めません: this is a sentence that holds no colour …";
    QTest::newRow("a rule with no colour")
        << ".btn {\n  font-size: 14px;\n  padding: 4px 8px;\n}"
        << "色の指定（color、background-color、background）がありません";
    QTest::newRow("colours in two rules")
        << ".a { color: red }\n.b { color: blue }"
        << "色を指定する規則が二つ以上あります。一つだけ貼り付けてください";
    QTest::newRow("a bad colour deep in a rule is quoted from where it is")
        << ".site-header .navigation > li > a:hover {\n  color: #12345g;\n}"
        << "色として読めません: #12345g;\\n}";
    QTest::newRow("currentcolor") << "currentcolor"
                                  << "色として読めません: currentcolor";
    QTest::newRow("a bad hex code") << "#12345"
                                    << "色として読めません: #12345";
    QTest::newRow("an unclosed function") << "rgb(1 2 3"
                                          << "色として読めません: rgb(1 2 3";
    QTest::newRow("a long text is cut at 40 characters")
        << QString(60, u'z') << QStringLiteral("色として読めません: ") + QString(40, u'z') + u'…';
    QTest::newRow("another property")
        << "border-color: red"
        << "色の指定（color、background-color、background）がありません";
}

void ColourPasteTest::textWithNoColourIsRefusedAndChangesNothing()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, message);
    const PanelState before = PanelState::of(*form, PanelState::Everything);
    QApplication::clipboard()->setText(clipboard);
    pasteKey();
    QCOMPARE(recorder->messages, QStringList{message});
    QCOMPARE(PanelState::of(*form, PanelState::Everything), before);
}

void ColourPasteTest::ctrlVStaysTheCodeBoxOwnPaste()
{
    // A box's own paste takes the text as it is: a hex code with "#" is refused there.
    form->Text2->setFocus();
    QTest::keyClick(form->Text2, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(QStringLiteral("#ff8800"));
    QTest::keyClick(form->Text2, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(recorder->messages,
             QStringList{QStringLiteral("0～9,A～Fの文字以外は入力出来ません")});
    QCOMPARE(form->Text2->Text(), QString());

    // Ctrl+Shift+V in the same box reads it as CSS.
    recorder->messages.clear();
    QTest::keyClick(form->Text2, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(::background(*form), QStringLiteral("255,136,0 FF8800 FF8800"));
    QVERIFY(recorder->messages.isEmpty());
    QCOMPARE(form->PasteAction->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
}

void ColourPasteTest::ctrlVRefusesAsBeforeAndTheLineTellsOfCtrlShiftV_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("hint");
    QTest::newRow("a CSS colour") << "#ff8800" << true;
    QTest::newRow("a function") << "rgb(255 136 0)" << true;
    QTest::newRow("a rule") << ".btn { color: #fff; background: #06c }" << true;
    // Text that Ctrl+Shift+V would refuse too: the refusal alone.
    QTest::newRow("no colour") << "zzzzzz" << false;
    QTest::newRow("a bad code") << "12G456" << false;
}

void ColourPasteTest::ctrlVRefusesAsBeforeAndTheLineTellsOfCtrlShiftV()
{
    QFETCH(QString, clipboard);
    QFETCH(bool, hint);
    panel::ContrastLine *line = form->ContrastLine1;
    const QString apca = line->apcaLabel->Caption();
    form->Text2->setFocus();
    QTest::keyClick(form->Text2, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(clipboard);
    QTest::keyClick(form->Text2, Qt::Key_V, Qt::ControlModifier);
    // The code entry's refusal, once, and the box emptied, as ever.
    QCOMPARE(recorder->messages,
             QStringList{QStringLiteral("0～9,A～Fの文字以外は入力出来ません")});
    QCOMPARE(form->Text2->Text(), QString());
    QCOMPARE(line->copiedLabel->isVisible(), hint);
    QCOMPARE(line->apcaLabel->isVisible(), !hint);
    if (!hint)
        return;
    QCOMPARE(line->copiedLabel->Caption(), QStringLiteral("Ctrl+Shift+V で貼れます"));
    QCOMPARE(line->copiedLabel->accessibleName(),
             QStringLiteral("Ctrl+Shift+V で CSS として貼り付けられます"));
    // Within the line's width.
    QVERIFY(line->copiedLabel->sizeHint().width() <= line->copiedLabel->width());
    if (qstrcmp(QTest::currentDataTag(), "a CSS colour") != 0)
        return;
    // For a few seconds; then the line shows its figures again.
    QTRY_VERIFY_WITH_TIMEOUT(!line->copiedLabel->isVisible(),
                             panel::ContrastLine::PasteHintMilliseconds * 3);
    QVERIFY(line->apcaLabel->isVisible());
    QCOMPARE(line->apcaLabel->Caption(), apca);
    QCOMPARE(recorder->messages.size(), 1);
}

void ColourPasteTest::theCodeBoxMenuOffersThePasteWithItsKey_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("toText");
    QTest::newRow("background code box") << "Text2" << false;
    QTest::newRow("text code box") << "Text4" << true;
}

void ColourPasteTest::theCodeBoxMenuOffersThePasteWithItsKey()
{
    QFETCH(QString, box);
    QFETCH(bool, toText);
    auto *codeBox = form->findChild<platform::TextBox *>(box);
    QVERIFY(codeBox);
    // The focus was elsewhere: the right click on the box decides the group.
    form->HScroll1->setFocus();
    QTest::mouseClick(codeBox, Qt::RightButton, {}, QPoint(5, 5));
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(5, 5),
                            codeBox->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(codeBox, &right);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    // The box's own entries stay, its own paste (Ctrl+V) among them.
    QStringList entries;
    for (QAction *a : menu->actions())
        entries << a->text();
    QVERIFY2(entries.filter(QRegularExpression(QStringLiteral("\tCtrl\\+V$"))).size() == 1,
             qPrintable(entries.join(u',')));
    QVERIFY(menu->actions().contains(form->PasteAction));
    QCOMPARE(form->PasteAction->shortcut().toString(), QStringLiteral("Ctrl+Shift+V"));
    QApplication::clipboard()->setText(QStringLiteral("#123456"));
    menu->setActiveAction(form->PasteAction);
    QTest::keyClick(menu, Qt::Key_Return);
    const QString pasted = QStringLiteral("18,52,86 123456 123456");
    QCOMPARE(::text(*form), toText ? pasted : QStringLiteral("0,0,0 000000 BLACK"));
    QCOMPARE(::background(*form), toText ? QStringLiteral("255,255,255 ffffff ffffff") : pasted);
    QVERIFY(recorder->messages.isEmpty());
}

void ColourPasteTest::theFixMenuOffersThePasteTheSwapAndTheKeys()
{
    platform::CommandButton *button = form->ContrastLine1->passButton;
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QVERIFY(menu->actions().contains(form->PasteAction));
    QVERIFY(menu->actions().contains(form->SwapAction));
    QVERIFY(menu->actions().contains(form->KeysMenu->menuAction()));
    QCOMPARE(form->SwapAction->shortcut().toString(), QStringLiteral("Ctrl+Shift+X"));

    // The list of keys: each entry says what, and its key in the key column.
    menu->setActiveAction(form->KeysMenu->menuAction());
    QTest::keyClick(menu, Qt::Key_Right);
    QTRY_VERIFY(form->KeysMenu->isVisible());
    QStringList keys;
    for (QAction *a : form->KeysMenu->actions())
        keys << a->text().section(u'\t', 1);
    QCOMPARE(keys, QStringList({u"Ctrl+Shift+V"_s, u"Ctrl+Shift+C"_s, u"Ctrl+Z"_s,
                                u"Ctrl+Y, Ctrl+Shift+Z"_s, u"Ctrl+Shift+X"_s, u"Ctrl+D"_s,
                                u"Ctrl+Shift+D"_s, u"矢印キー"_s, u"Enter"_s, u"Esc"_s}));
    // The keys it names are the window's own.
    QCOMPARE(form->UndoAction->shortcut().toString(), keys[2]);
    QCOMPARE(form->TextDropperAction->shortcut().toString(), keys[6]);

    // The paste from this menu reads the clipboard as the key does.
    QTest::keyClick(form->KeysMenu, Qt::Key_Left);
    QApplication::clipboard()->setText(QStringLiteral("color: #333; background: #fafafa"));
    menu->setActiveAction(form->PasteAction);
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(::background(*form), QStringLiteral("250,250,250 FAFAFA FAFAFA"));
    QCOMPARE(::text(*form), QStringLiteral("51,51,51 333333 333333"));

    // An entry of the list does what its key does; the dropper's own keys are only told.
    QTest::keyClick(button, Qt::Key_Space);
    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    menu->setActiveAction(form->KeysMenu->menuAction());
    QTest::keyClick(menu, Qt::Key_Right);
    QTRY_VERIFY(form->KeysMenu->isVisible());
    const QList<QAction *> entries = form->KeysMenu->actions();
    QCOMPARE(entries.size(), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(entries[i]->isEnabled(), i < 7);
    form->KeysMenu->setActiveAction(entries[4]);
    QTest::keyClick(form->KeysMenu, Qt::Key_Return);
    QCOMPARE(::background(*form), QStringLiteral("51,51,51 333333 333333"));
    QCOMPARE(::text(*form), QStringLiteral("250,250,250 FAFAFA FAFAFA"));
}

void ColourPasteTest::theSwapExchangesTheColoursInOneStep_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("by its key") << false;
    QTest::newRow("by the Fix menu") << true;
}

void ColourPasteTest::theSwapExchangesTheColoursInOneStep()
{
    QFETCH(bool, byMenu);
    QApplication::clipboard()->setText(QStringLiteral("color: #333; background: #fafafa"));
    pasteKey();
    const PanelState pasted = PanelState::of(*form, PanelState::Everything);
    if (byMenu) {
        platform::CommandButton *button = form->ContrastLine1->passButton;
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->setActiveAction(form->SwapAction);
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X,
                        Qt::ControlModifier | Qt::ShiftModifier);
    }
    QCOMPARE(::background(*form), QStringLiteral("51,51,51 333333 333333"));
    QCOMPARE(::text(*form), QStringLiteral("250,250,250 FAFAFA FAFAFA"));
    QCOMPARE(form->Text3->BackColor(), platform::rgbToColourValue(51, 51, 51));
    QCOMPARE(form->Text3->ForeColor(), platform::rgbToColourValue(250, 250, 250));
    QVERIFY(recorder->messages.isEmpty());

    // One undo brings both back, and one redo swaps them again.
    form->HScroll1->setFocus();
    QTest::keyClick(form->HScroll1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(PanelState::of(*form, PanelState::Everything), pasted);
    QTest::keyClick(form->HScroll1, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(::background(*form), QStringLiteral("51,51,51 333333 333333"));
    QCOMPARE(::text(*form), QStringLiteral("250,250,250 FAFAFA FAFAFA"));
}

PIGMORA_TEST_MAIN(ColourPasteTest)
#include "tst_colourpaste.moc"
