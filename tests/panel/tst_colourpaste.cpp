// Colours pasted into the main window with Ctrl+Shift+V, as a web designer copies them
// from a style sheet: every CSS form, pairs of declarations in either order, alpha, colours
// outside sRGB and text that holds no colour. Each is read back from the window: the
// sliders, the code boxes and the name labels.
#include "panel/form1.h"
#include "support/messagerecorder.h"
#include "support/panelstate.h"
#include "support/testmain.h"
#include "support/typing.h"
#include "support/workdirectory.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <memory>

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

class ColourPasteTest : public QObject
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

private:
    WorkDirectory m_dir;
    std::unique_ptr<MessageRecorder> recorder;
    std::unique_ptr<Form1> form;
};

void ColourPasteTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void ColourPasteTest::init()
{
    QFile::remove(QStringLiteral("pigmora.ini"));
    recorder = std::make_unique<MessageRecorder>();
    form = std::make_unique<Form1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void ColourPasteTest::cleanup()
{
    form.reset();
    recorder.reset();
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
                                << "色として読めません: pick";
    QTest::newRow("currentcolor") << "currentcolor"
                                  << "色として読めません: currentcolor";
    QTest::newRow("a bad hex code") << "#12345"
                                    << "色として読めません: #12345";
    QTest::newRow("an unclosed function") << "rgb(1 2 3"
                                          << "色として読めません: rgb(1 2 3";
    QTest::newRow("a long text is cut at 40 characters")
        << QString(60, u'z') << QStringLiteral("色として読めません: ") + QString(40, u'z') + u'…';
    QTest::newRow("another property") << "border-color: red"
                                      << "色として読めません: border-color";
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

PIGMORA_TEST_MAIN(ColourPasteTest)
#include "tst_colourpaste.moc"
