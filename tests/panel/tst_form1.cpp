// The main window driven as a user drives it: keys into the code boxes, the mouse and
// the keyboard on the sliders, double-clicks on the labels, the close buttons.
#include "panel/form1.h"
#include "platform/designfont.h"
#include "platform/twips.h"
#include "support/mainwindowfixture.h"
#include "support/messageboxanswer.h"
#include "support/testmain.h"
#include "support/typing.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QLine>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>

using namespace Qt::StringLiterals;

using panel::Form1;
using platform::TextBox;

namespace {

// Empties a box the way a user does: select everything, then Backspace.
void clearByKeyboard(QWidget *box)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
}

void typeInto(TextBox *box, const QString &text)
{
    clearByKeyboard(box);
    typeText(box, text);
}

void pasteInto(TextBox *box, const QString &text)
{
    clearByKeyboard(box);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

QString sliders(platform::ScrollBar *r, platform::ScrollBar *g, platform::ScrollBar *b)
{
    return QStringLiteral("%1,%2,%3").arg(r->Value()).arg(g->Value()).arg(b->Value());
}

// The preview's lines as laid out: each one's text, whether it fits the box, and whether
// the first character of the next one would have fitted after it.
struct PreviewLine
{
    QString text;
    bool fits = false;
    bool full = false;
};

QList<PreviewLine> previewLines(const platform::MultiLineTextBox *box)
{
    QList<PreviewLine> lines;
    const QFontMetricsF metrics(box->font());
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            PreviewLine shown{block.text().mid(line.textStart(), line.textLength()),
                              line.naturalTextWidth() <= line.width()};
            if (i + 1 < layout->lineCount()) {
                const QChar next = block.text().at(layout->lineAt(i + 1).textStart());
                shown.full =
                    line.horizontalAdvance() + metrics.horizontalAdvance(next) > line.width();
            }
            lines.append(shown);
        }
    }
    return lines;
}

} // namespace

class TestForm1 : public QObject, public MainWindowFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithItsCaptionSizeAndFocus();
    void controlsSitWhereTheLayoutPutsThem_data();
    void controlsSitWhereTheLayoutPutsThem();
    void startUpFillsTheBoxesAndTheFontName();
    void valueLabelsShowTheSlidersFromTheFirstFrame_data();
    void valueLabelsShowTheSlidersFromTheFirstFrame();
    void focusMovesInTheLayoutOrder();

    void typingARefusedCharacterEmptiesTheBox();
    void typingACodeMovesTheSlidersAndNamesIt_data();
    void typingACodeMovesTheSlidersAndNamesIt();
    void refusedTextsShowTheMessageOnce_data();
    void refusedTextsShowTheMessageOnce();
    void pastedTextsOfAnyLengthAreHandled();
    void refusalShowsTheRealMessageBox();

    void slidersWriteValueLabelsCodesAndPreview();
    void channelsBecomeUpperCasePairs();
    void textGroupNeverTouchesTheBackgroundGroup();
    void typingTheHeldCodeMovesNoSlider();
    void typingOverADigitWithItselfKeepsTheNameLabel();
    void aCodeBoxNeverHoldsALineBreak();

    void inputAndPreviewMirrorEachOther();
    void theMirrorCarriesTheTextExactly_data();
    void theMirrorCarriesTheTextExactly();
    void aFullPreviewStaysInStepWithTheInputBox();
    void typingInALongUnbrokenLineKeepsTheMirrorAndTheCursor_data();
    void typingInALongUnbrokenLineKeepsTheMirrorAndTheCursor();
    void wordsWrapAtWordsOnceTheLongRunIsGone();
    void helpMessagesAnswerTheirLabelsOnly_data();
    void helpMessagesAnswerTheirLabelsOnly();

    void screenReadersCanTellEveryControlApart_data();
    void screenReadersCanTellEveryControlApart();
    void everyFocusableControlHasItsOwnName();

    void closeButtonUnloadsAndEndsTheRun();
    void frameCloseBoxUnloadsAndEndsTheRun();
};

void TestForm1::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestForm1::init()
{
    QVERIFY(openMainWindow());
    recorder->messages.clear();
}

void TestForm1::cleanup()
{
    closeMainWindow();
}

void TestForm1::opensWithItsCaptionSizeAndFocus()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("PIGMORA"));
    // The client area is the design size with the contrast line, 40 pixels, below it;
    // the border is fixed and cannot be maximised.
    QCOMPARE(form->size(), QSize(160, 514));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!form->windowIcon().isNull());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), form->HScroll1);
}

void TestForm1::controlsSitWhereTheLayoutPutsThem_data()
{
    // The whole design table: every control with its place and size in twips (a line by
    // its two ends), its caption or design text and its font.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QLine>("line");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("font");
    QTest::addColumn<double>("points");
    const QString gothic = QStringLiteral("ＭＳ ゴシック");
    QTest::newRow("Frame1") << "Frame1"
                            << "Form1" << QRect(0, 60, 2295, 1335) << QLine() << "背景色" << gothic
                            << 9.0;
    QTest::newRow("Label1") << "Label1"
                            << "Frame1" << QRect(120, 240, 375, 255) << QLine() << "赤" << gothic
                            << 9.0;
    QTest::newRow("Label2") << "Label2"
                            << "Frame1" << QRect(120, 600, 375, 255) << QLine() << "緑" << gothic
                            << 9.0;
    QTest::newRow("Label3") << "Label3"
                            << "Frame1" << QRect(120, 960, 375, 255) << QLine() << "青" << gothic
                            << 9.0;
    QTest::newRow("HScroll1") << "HScroll1"
                              << "Frame1" << QRect(360, 240, 1815, 255) << QLine() << "" << gothic
                              << 9.0;
    QTest::newRow("HScroll2") << "HScroll2"
                              << "Frame1" << QRect(360, 600, 1815, 255) << QLine() << "" << gothic
                              << 9.0;
    QTest::newRow("HScroll3") << "HScroll3"
                              << "Frame1" << QRect(360, 960, 1815, 255) << QLine() << "" << gothic
                              << 9.0;
    QTest::newRow("Label11") << "Label11"
                             << "Form1" << QRect(120, 1480, 135, 255) << QLine() << "#" << gothic
                             << 9.0;
    QTest::newRow("Text2") << "Text2"
                           << "Form1" << QRect(240, 1440, 650, 270) << QLine() << "FFFFFF" << gothic
                           << 9.0;
    QTest::newRow("Label7") << "Label7"
                            << "Form1" << QRect(960, 1480, 1320, 180) << QLine() << "#FFFFFF"
                            << gothic << 9.0;
    QTest::newRow("Label13") << "Label13"
                             << "Form1" << QRect(60, 1715, 375, 255) << QLine() << "Br：" << gothic
                             << 9.0;
    QTest::newRow("Label14") << "Label14"
                             << "Form1" << QRect(840, 1715, 375, 255) << QLine() << "Bg：" << gothic
                             << 9.0;
    QTest::newRow("Label15") << "Label15"
                             << "Form1" << QRect(1650, 1715, 375, 255) << QLine() << "Bb："
                             << gothic << 9.0;
    QTest::newRow("Label19") << "Label19"
                             << "Form1" << QRect(390, 1715, 375, 255) << QLine() << "111" << gothic
                             << 9.0;
    QTest::newRow("Label20") << "Label20"
                             << "Form1" << QRect(1185, 1715, 375, 255) << QLine() << "111" << gothic
                             << 9.0;
    QTest::newRow("Label21") << "Label21"
                             << "Form1" << QRect(2040, 1715, 495, 255) << QLine() << "111" << gothic
                             << 9.0;
    QTest::newRow("Line2") << "Line2"
                           << "Form1" << QRect() << QLine(0, 1920, 2300, 1920) << QString()
                           << QString() << 0.0;
    QTest::newRow("Frame2") << "Frame2"
                            << "Form1" << QRect(0, 2160, 2295, 1335) << QLine() << "文字色"
                            << gothic << 9.0;
    QTest::newRow("Label4") << "Label4"
                            << "Frame2" << QRect(120, 240, 255, 255) << QLine() << "赤" << gothic
                            << 9.0;
    QTest::newRow("Label5") << "Label5"
                            << "Frame2" << QRect(120, 600, 255, 255) << QLine() << "緑" << gothic
                            << 9.0;
    QTest::newRow("Label6") << "Label6"
                            << "Frame2" << QRect(120, 960, 255, 255) << QLine() << "青" << gothic
                            << 9.0;
    QTest::newRow("HScroll4") << "HScroll4"
                              << "Frame2" << QRect(360, 240, 1815, 255) << QLine() << "" << gothic
                              << 9.0;
    QTest::newRow("HScroll5") << "HScroll5"
                              << "Frame2" << QRect(360, 600, 1815, 255) << QLine() << "" << gothic
                              << 9.0;
    QTest::newRow("HScroll6") << "HScroll6"
                              << "Frame2" << QRect(360, 960, 1815, 255) << QLine() << "" << gothic
                              << 9.0;
    QTest::newRow("Label12") << "Label12"
                             << "Form1" << QRect(120, 3550, 135, 255) << QLine() << "#" << gothic
                             << 9.0;
    QTest::newRow("Text4") << "Text4"
                           << "Form1" << QRect(240, 3520, 650, 270) << QLine() << "000000" << gothic
                           << 9.0;
    QTest::newRow("Label8") << "Label8"
                            << "Form1" << QRect(960, 3550, 1080, 195) << QLine() << "#000000"
                            << gothic << 9.0;
    QTest::newRow("Label16") << "Label16"
                             << "Form1" << QRect(60, 3870, 375, 255) << QLine() << "Fr：" << gothic
                             << 9.0;
    QTest::newRow("Label17") << "Label17"
                             << "Form1" << QRect(840, 3870, 375, 255) << QLine() << "Fg：" << gothic
                             << 9.0;
    QTest::newRow("Label18") << "Label18"
                             << "Form1" << QRect(1650, 3870, 375, 255) << QLine() << "Fb："
                             << gothic << 9.0;
    QTest::newRow("Label22") << "Label22"
                             << "Form1" << QRect(390, 3870, 375, 255) << QLine() << "111" << gothic
                             << 9.0;
    QTest::newRow("Label23") << "Label23"
                             << "Form1" << QRect(1185, 3870, 375, 255) << QLine() << "111" << gothic
                             << 9.0;
    QTest::newRow("Label24") << "Label24"
                             << "Form1" << QRect(2040, 3870, 375, 255) << QLine() << "111" << gothic
                             << 9.0;
    QTest::newRow("Line1") << "Line1"
                           << "Form1" << QRect() << QLine(0, 4080, 2300, 4080) << QString()
                           << QString() << 0.0;
    QTest::newRow("Label9") << "Label9"
                            << "Form1" << QRect(120, 4200, 2235, 495) << QLine() << "font-image"
                            << gothic << 9.0;
    QTest::newRow("Command1") << "Command1"
                              << "Form1" << QRect(1440, 4670, 930, 255) << QLine() << "フォント"
                              << gothic << 8.25;
    QTest::newRow("Text1") << "Text1"
                           << "Form1" << QRect(0, 4920, 2370, 270) << QLine() << "入力域" << gothic
                           << 9.0;
    QTest::newRow("Command6") << "Command6"
                              << "Form1" << QRect(1080, 5260, 1215, 240) << QLine() << "スポイト"
                              << gothic << 8.25;
    QTest::newRow("Label10") << "Label10"
                             << "Form1" << QRect(105, 5280, 975, 255) << QLine()
                             << "ImageView:" << gothic << 9.0;
    QTest::newRow("Text3") << "Text3"
                           << "Form1" << QRect(0, 5520, 2370, 1305) << QLine() << "出力域" << gothic
                           << 12.0;
    QTest::newRow("Command3") << "Command3"
                              << "Form1" << QRect(0, 6840, 245, 255) << QLine() << "<" << gothic
                              << 9.0;
    QTest::newRow("Command2") << "Command2"
                              << "Form1" << QRect(240, 6840, 615, 255) << QLine() << "Info"
                              << gothic << 6.75;
    QTest::newRow("Command5") << "Command5"
                              << "Form1" << QRect(840, 6840, 690, 255) << QLine() << "MEMO"
                              << gothic << 9.0;
    QTest::newRow("Command4") << "Command4"
                              << "Form1" << QRect(1560, 6840, 853, 255) << QLine() << "閉じる"
                              << gothic << 9.0;
}

void TestForm1::controlsSitWhereTheLayoutPutsThem()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, twips);
    QFETCH(QLine, line);
    QFETCH(QString, caption);
    QFETCH(QString, font);
    QFETCH(double, points);
    auto *widget = form->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    if (!line.isNull()) {
        // A line's widget holds both of its ends.
        QVERIFY(widget->geometry().contains(platform::twipsPoint(line.x1(), line.y1())));
        QVERIFY(
            widget->geometry().contains(platform::twipsPoint(line.x2(), line.y2()) - QPoint(1, 0)));
        return;
    }
    QRect expected = platform::twipsRect(twips.x(), twips.y(), twips.width(), twips.height());
    // A label is at least one line of its font high, so that no caption is cut off.
    if (qobject_cast<platform::Label *>(widget))
        expected.setHeight(std::max(expected.height(), widget->fontMetrics().height()));
    QCOMPARE(widget->geometry(), expected);
    // Nothing of the window is cut off at its edges. The close button's design reaches
    // 13 twips, less than a pixel, past the window's right edge; Label21's box reaches
    // past it too, though its caption of three digits does not.
    if (name != QLatin1String("Label21")) {
        const QRect inWindow =
            QRect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size()).adjusted(0, 0, -1, 0);
        QVERIFY(QRect(QPoint(0, 0), form->size()).contains(inWindow));
    }

    // Captions and fonts as designed, before start-up replaces any of them.
    Form1 design;
    auto *control = design.findChild<QWidget *>(name);
    QVERIFY(control);
    QString shown;
    if (auto *label = qobject_cast<platform::Label *>(control))
        shown = label->Caption();
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        shown = button->text();
    else if (auto *frame = qobject_cast<QGroupBox *>(control))
        shown = frame->title();
    else if (auto *box = qobject_cast<TextBox *>(control))
        shown = box->Text();
    else if (auto *multi = qobject_cast<platform::MultiLineTextBox *>(control))
        shown = multi->Text();
    QCOMPARE(shown, caption);
    QCOMPARE(font, platform::DesignFont);
    QCOMPARE(control->font().family(), platform::designFont(points).family());
    QCOMPARE(control->font().pointSizeF(), points);
}

void TestForm1::startUpFillsTheBoxesAndTheFontName()
{
    QCOMPARE(form->Text1->Text(), QStringLiteral("文字の出力"));
    QCOMPARE(form->Text3->Text(), QStringLiteral("文字の出力"));
    QCOMPARE(form->Label9->Caption(), QStringLiteral("ＭＳ ゴシック"));
}

void TestForm1::valueLabelsShowTheSlidersFromTheFirstFrame_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("values");
    // No file: the defaults, which equal the design and move no slider.
    QTest::newRow("first start") << QByteArray() << "255 255 255 0 0 0";
    QTest::newRow("restored equal to the design")
        << QByteArray(" 255 \r\n 255 \r\n 255 \r\n 0 \r\n 0 \r\n 0 \r\n"
                      "FFFFFF\r\n000000\r\nWHITE\r\nBLACK\r\n")
        << "255 255 255 0 0 0";
    // The background moves; the text sliders keep the design's 0.
    QTest::newRow("restored, background moved")
        << QByteArray(" 170 \r\n 187 \r\n 204 \r\n 0 \r\n 0 \r\n 0 \r\n"
                      "AABBCC\r\n000000\r\nAABBCC\r\nBLACK\r\n")
        << "170 187 204 0 0 0";
    QTest::newRow("restored, some of each moved")
        << QByteArray(" 255 \r\n 18 \r\n 255 \r\n 0 \r\n 0 \r\n 7 \r\n") << "255 18 255 0 0 7";
}

void TestForm1::valueLabelsShowTheSlidersFromTheFirstFrame()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, values);
    form.reset();
    QFile::remove(QStringLiteral("pigmora.ini"));
    if (!file.isEmpty()) {
        QFile ini(QStringLiteral("pigmora.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        QCOMPARE(ini.write(file), file.size());
    }
    form = std::make_unique<Form1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QStringList shown, held;
    for (auto *label :
         {form->Label19, form->Label20, form->Label21, form->Label22, form->Label23, form->Label24})
        shown << label->Caption();
    for (auto *bar : {form->HScroll1, form->HScroll2, form->HScroll3, form->HScroll4,
                      form->HScroll5, form->HScroll6})
        held << QString::number(bar->Value());
    QCOMPARE(shown.join(u' '), values);
    QCOMPARE(held.join(u' '), values);
    // What a screen reader reads of them is the same.
    QCOMPARE(QAccessible::queryAccessibleInterface(form->Label24)->text(QAccessible::Name),
             shown.last());
}

void TestForm1::focusMovesInTheLayoutOrder()
{
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const QStringList expected = {u"HScroll2"_s, u"HScroll3"_s, u"Text2"_s,    u"HScroll4"_s,
                                  u"HScroll5"_s, u"HScroll6"_s, u"Text4"_s,    u"Command1"_s,
                                  u"Text1"_s,    u"Command6"_s, u"Text3"_s,    u"Command3"_s,
                                  u"Command2"_s, u"Command5"_s, u"Command4"_s, u"ContrastPass"_s,
                                  u"HScroll1"_s};
    QStringList seen;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, expected);
}

void TestForm1::typingARefusedCharacterEmptiesTheBox()
{
    QCOMPARE(sliders(form->HScroll1, form->HScroll2, form->HScroll3),
             QStringLiteral("255,255,255"));
    typeInto(form->Text2, QStringLiteral("12G456"));
    QCOMPARE(form->HScroll1->Value(), 18);
    QCOMPARE(form->Label19->Caption(), QStringLiteral("18"));
    QCOMPARE(recorder->messages,
             QStringList{QStringLiteral("0～9,A～Fの文字以外は入力出来ません")});
    QCOMPARE(form->Text2->Text(), QString());
    QCOMPARE(form->Label7->Caption(), QStringLiteral("12FFFF"));
    QCOMPARE(sliders(form->HScroll1, form->HScroll2, form->HScroll3), QStringLiteral("18,255,255"));
}

void TestForm1::typingACodeMovesTheSlidersAndNamesIt_data()
{
    QTest::addColumn<bool>("textGroup");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("channels");
    // One row a line reads as the table it is.
    // clang-format off
    QTest::newRow("lower-case white") << false << "ffffff" << "ffffff" << "ffffff" << "255,255,255";
    QTest::newRow("white") << false << "FFFFFF" << "FFFFFF" << "WHITE" << "255,255,255";
    QTest::newRow("whitesmoke") << false << "f5f5f5" << "f5f5f5" << "WHITESMOKE" << "245,245,245";
    QTest::newRow("upper-case whitesmoke") << false << "F5F5F5" << "F5F5F5" << "F5F5F5"
                                           << "245,245,245";
    QTest::newRow("seven characters are cut")
        << false << "AABBCCD" << "AABBCC" << "AABBCC" << "170,187,204";
    QTest::newRow("chocolate") << false << "D2691E" << "D2691E" << "CHOCOLATE" << "210,105,30";
    QTest::newRow("text black") << true << "000000" << "000000" << "BLACK" << "0,0,0";
    QTest::newRow("text cyan") << true << "00FFFF" << "00FFFF" << "CYAN" << "0,255,255";
    QTest::newRow("text aqua") << true << "00ffFE" << "00ffFE" << "00ffFE" << "0,255,254";
    // clang-format on
}

void TestForm1::typingACodeMovesTheSlidersAndNamesIt()
{
    QFETCH(bool, textGroup);
    QFETCH(QString, typed);
    QFETCH(QString, box);
    QFETCH(QString, label);
    QFETCH(QString, channels);
    TextBox *codeBox = textGroup ? form->Text4 : form->Text2;
    typeInto(codeBox, typed);
    QCOMPARE(codeBox->Text(), box);
    QCOMPARE((textGroup ? form->Label8 : form->Label7)->Caption(), label);
    QCOMPARE(textGroup ? sliders(form->HScroll4, form->HScroll5, form->HScroll6)
                       : sliders(form->HScroll1, form->HScroll2, form->HScroll3),
             channels);
    QVERIFY(recorder->messages.isEmpty());
}

void TestForm1::refusedTextsShowTheMessageOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("hash first") << "#FFFFF";
    QTest::newRow("space first") << " FFFFF";
    QTest::newRow("full-width digits") << "１２３４５６";
    QTest::newRow("arabic-indic digits") << "\u0661\u0662\u0663\u0664\u0665\u0666";
    QTest::newRow("last position") << "FFFFFG";
}

void TestForm1::refusedTextsShowTheMessageOnce()
{
    QFETCH(QString, typed);
    const QString labelBefore = form->Label7->Caption();
    typeInto(form->Text2, typed);
    QCOMPARE(recorder->messages.size(), 1);
    QCOMPARE(form->Text2->Text(), QString());
    QCOMPARE(sliders(form->HScroll1, form->HScroll2, form->HScroll3),
             QStringLiteral("255,255,255"));
    // The refusal itself leaves the name label as it was.
    QCOMPARE(form->Label7->Caption(), labelBefore);
}

void TestForm1::pastedTextsOfAnyLengthAreHandled()
{
    // Characters outside the Basic Multilingual Plane: each is two UTF-16 halves,
    // neither of which is a digit.
    pasteInto(form->Text2, QStringLiteral("𝟙𝟚𝟛"));
    QCOMPARE(recorder->messages.size(), 1);
    QCOMPARE(form->Text2->Text(), QString());

    recorder->messages.clear();
    pasteInto(form->Text2, QStringLiteral("ABCDEF") + QString(200000, u'x'));
    QCOMPARE(form->Text2->Text(), QStringLiteral("ABCDEF"));
    QCOMPARE(sliders(form->HScroll1, form->HScroll2, form->HScroll3),
             QStringLiteral("171,205,239"));
    QVERIFY(recorder->messages.isEmpty());

    pasteInto(form->Text2, QStringLiteral("12Z") + QString(200000, u'9'));
    QCOMPARE(recorder->messages.size(), 1);
    QCOMPARE(form->Text2->Text(), QString());
}

void TestForm1::refusalShowsTheRealMessageBox()
{
    recorder.reset();
    MessageBoxAnswer answer;
    // Pasting the whole text at once gives one Change with the refused code.
    pasteInto(form->Text4, QStringLiteral("00000X"));
    QCOMPARE((QStringList{answer.title, answer.text}),
             (QStringList{u"pigmora"_s, u"0～9,A～Fの文字以外は入力出来ません"_s}));
    QCOMPARE(form->Text4->Text(), QString());
}

void TestForm1::slidersWriteValueLabelsCodesAndPreview()
{
    // A click on the left arrow steps the red slider down by one.
    QTest::mouseClick(form->HScroll1, Qt::LeftButton, {}, QPoint(4, form->HScroll1->height() / 2));
    QCOMPARE(form->HScroll1->Value(), 254);
    QCOMPARE(form->Label19->Caption(), QStringLiteral("254"));
    QCOMPARE(form->Text2->Text(), QStringLiteral("FEFFFF"));
    QCOMPARE(form->Label7->Caption(), QStringLiteral("FEFFFF"));
    QCOMPARE(form->Text3->BackColor(), platform::rgbToColourValue(254, 255, 255));

    // Home moves the focused slider to 0.
    form->HScroll2->setFocus();
    QTest::keyClick(form->HScroll2, Qt::Key_Home);
    QCOMPARE(form->Label20->Caption(), QStringLiteral("0"));
    QCOMPARE(form->Text2->Text(), QStringLiteral("FE00FF"));
    QCOMPARE(form->Text3->BackColor(), platform::rgbToColourValue(254, 0, 255));

    QTest::keyClick(form->HScroll1, Qt::Key_Home);
    form->HScroll3->setFocus();
    QTest::keyClick(form->HScroll3, Qt::Key_Home);
    QCOMPARE(form->Text2->Text(), QStringLiteral("000000"));
    QCOMPARE(form->Label7->Caption(), QStringLiteral("BLACK"));
}

void TestForm1::channelsBecomeUpperCasePairs()
{
    QVERIFY(form->HScroll1->setValue(10));
    QVERIFY(form->HScroll2->setValue(16));
    QCOMPARE(form->Text2->Text(), QStringLiteral("0A10FF"));
    QCOMPARE(form->Label7->Caption(), QStringLiteral("0A10FF"));
    QVERIFY(form->HScroll4->setValue(171));
    QCOMPARE(form->Text4->Text(), QStringLiteral("AB0000"));
}

void TestForm1::textGroupNeverTouchesTheBackgroundGroup()
{
    const QString text2 = form->Text2->Text(), label7 = form->Label7->Caption();
    const auto back = form->Text3->BackColor();
    QVERIFY(form->HScroll4->setValue(255));
    QCOMPARE(form->Text4->Text(), QStringLiteral("FF0000"));
    QCOMPARE(form->Label8->Caption(), QStringLiteral("RED"));
    QCOMPARE(form->Label22->Caption(), QStringLiteral("255"));
    QCOMPARE(form->Text3->ForeColor(), platform::rgbToColourValue(255, 0, 0));
    typeInto(form->Text4, QStringLiteral("0000FF"));
    QCOMPARE(form->Label8->Caption(), QStringLiteral("BLUE"));

    QCOMPARE(form->Text2->Text(), text2);
    QCOMPARE(form->Label7->Caption(), label7);
    QCOMPARE(form->Text3->BackColor(), back);
    QCOMPARE(sliders(form->HScroll1, form->HScroll2, form->HScroll3),
             QStringLiteral("255,255,255"));

    const QString text4 = form->Text4->Text();
    const auto fore = form->Text3->ForeColor();
    QVERIFY(form->HScroll1->setValue(0));
    QCOMPARE(form->Text4->Text(), text4);
    QCOMPARE(form->Text3->ForeColor(), fore);
}

void TestForm1::typingTheHeldCodeMovesNoSlider()
{
    QSignalSpy red(form->HScroll1, &platform::ScrollBar::Change);
    QSignalSpy green(form->HScroll2, &platform::ScrollBar::Change);
    QSignalSpy blue(form->HScroll3, &platform::ScrollBar::Change);
    typeInto(form->Text2, QStringLiteral("FFFFFF"));
    QCOMPARE(red.count() + green.count() + blue.count(), 0);
    QCOMPARE(form->Label7->Caption(), QStringLiteral("WHITE"));
    QCOMPARE(form->Label19->Caption(), QStringLiteral("255"));
}

void TestForm1::typingOverADigitWithItselfKeepsTheNameLabel()
{
    // The box holds the code the sliders stand at, and the name label still shows the
    // "#" form that composing it left.
    form->Text2->setText(QStringLiteral("FFFFFF"));
    form->Label7->setCaption(QStringLiteral("#FFFFFF"));
    form->Text2->setFocus();
    form->Text2->setSelection(3, 1);
    QTest::keyClicks(form->Text2, QStringLiteral("F"));
    QCOMPARE(form->Text2->Text(), QStringLiteral("FFFFFF"));
    QCOMPARE(form->Label7->Caption(), QStringLiteral("#FFFFFF"));
    QCOMPARE(recorder->messages, QStringList());
}

void TestForm1::aCodeBoxNeverHoldsALineBreak()
{
    pasteInto(form->Text4, QStringLiteral("0\r\n00\n000"));
    QCOMPARE(form->Text4->Text(), QStringLiteral("000000"));
    QCOMPARE(form->Label8->Caption(), QStringLiteral("BLACK"));
    pasteInto(form->Text2, QStringLiteral("fff\n"));
    QCOMPARE(form->Text2->Text(), QStringLiteral("fff"));
    form->Text2->setText(QStringLiteral("AABBCC\r\n"));
    QCOMPARE(form->Text2->Text(), QStringLiteral("AABBCC"));
    QCOMPARE(sliders(form->HScroll1, form->HScroll2, form->HScroll3),
             QStringLiteral("170,187,204"));
    QCOMPARE(recorder->messages, QStringList());
}

void TestForm1::inputAndPreviewMirrorEachOther()
{
    clearByKeyboard(form->Text1);
    QCOMPARE(form->Text3->Text(), QString());
    QString typed;
    for (QChar c : QStringLiteral("色見本")) {
        typeText(form->Text1, QString(c));
        typed += c;
        QCOMPARE(form->Text3->Text(), typed);
    }
    form->Text3->setFocus();
    form->Text3->moveCursor(QTextCursor::End);
    typeText(form->Text3, QStringLiteral("!"));
    QCOMPARE(form->Text1->Text(), QStringLiteral("色見本!"));
    form->Text3->selectAll();
    QTest::keyClick(form->Text3, Qt::Key_Delete);
    QCOMPARE(form->Text1->Text(), QString());
}

void TestForm1::theMirrorCarriesTheTextExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no-break space") << QString::fromUtf16(u"色\u00a0見本");
    QTest::newRow("CR LF") << "a\r\nb";
    QTest::newRow("CR") << "a\rb";
    QTest::newRow("line separator") << QString::fromUtf16(u"a\u2028b");
    QTest::newRow("paragraph separator") << QString::fromUtf16(u"a\u2029b");
}

void TestForm1::theMirrorCarriesTheTextExactly()
{
    QFETCH(QString, text);
    // Pasted into the input box, with the cursor left after the paste.
    clearByKeyboard(form->Text1);
    QGuiApplication::clipboard()->setText(text + u'!');
    QTest::keyClick(form->Text1, Qt::Key_V, Qt::ControlModifier);
    form->Text1->setCursorPosition(1);
    QSignalSpy inputChanges(form->Text1, &TextBox::Change);
    QSignalSpy previewChanges(form->Text3, &platform::MultiLineTextBox::Change);
    typeText(form->Text1, QStringLiteral("X"));
    const QString expected = text.left(1) + u'X' + text.mid(1) + u'!';
    QCOMPARE(form->Text1->Text(), expected);
    QCOMPARE(form->Text3->Text(), expected);
    // The copy back into the input box raised nothing and left its cursor where it was.
    QCOMPARE(inputChanges.count(), 1);
    QCOMPARE(previewChanges.count(), 1);
    QCOMPARE(form->Text1->cursorPosition(), 2);
}

void TestForm1::aFullPreviewStaysInStepWithTheInputBox()
{
    const QString full = QString(form->Text1->maxLength(), u'a');
    form->Text1->setText(full);
    QCOMPARE(form->Text3->Text(), full);
    form->Text3->setFocus();
    form->Text3->moveCursor(QTextCursor::Start);
    QSignalSpy previewChanges(form->Text3, &platform::MultiLineTextBox::Change);
    typeText(form->Text3, QStringLiteral("bc"));
    QCOMPARE(previewChanges.count(), 0);
    QCOMPARE(form->Text3->Text(), full);
    QCOMPARE(form->Text1->Text(), full);
}

void TestForm1::typingInALongUnbrokenLineKeepsTheMirrorAndTheCursor_data()
{
    QTest::addColumn<QString>("text");
    // Two short of the 32,767 characters the input box holds.
    const int room = 32767 - 2;
    QTest::newRow("the box nearly full, no space") << QString(room, u'x');
    QTest::newRow("a few words, then no space")
        << QStringLiteral("色見本: the sample words come first ") + QString(room - 33, u'x');
}

void TestForm1::typingInALongUnbrokenLineKeepsTheMirrorAndTheCursor()
{
    QFETCH(QString, text);
    form->Text1->setText(text);
    form->Text1->setFocus();
    form->Text1->setCursorPosition(0);
    typeText(form->Text1, QStringLiteral("ab"));
    QCOMPARE(form->Text1->cursorPosition(), 2);
    QCOMPARE(form->Text1->Text(), QStringLiteral("ab") + text);
    QCOMPARE(form->Text3->Text(), form->Text1->Text());
    QTest::keyClick(form->Text1, Qt::Key_Backspace);
    QTest::keyClick(form->Text1, Qt::Key_Delete);
    QCOMPARE(form->Text1->cursorPosition(), 1);
    const QString expected = QStringLiteral("a") + text.mid(1);
    QCOMPARE(form->Text1->Text(), expected);
    QCOMPARE(form->Text3->Text(), expected);
    // The preview's cursor is at the end, where the mirror leaves it.
    QCOMPARE(form->Text3->textCursor().position(), expected.size());

    // Every character is shown, in lines that fit the box; those of the unbroken run are
    // filled to the edge, but the last.
    const QList<PreviewLine> lines = previewLines(form->Text3);
    QVERIFY(lines.size() > 100);
    QString shown;
    int runLines = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral("line %1: ").arg(i) + lines[i].text;
        shown += lines[i].text;
        QVERIFY2(lines[i].fits, qPrintable(where));
        if (i + 1 < lines.size() && lines[i].text == QString(lines[i].text.size(), u'x')) {
            QVERIFY2(lines[i].full, qPrintable(where));
            ++runLines;
        }
    }
    QCOMPARE(shown, expected);
    QVERIFY(runLines > 100);

    // Typed at the start of the preview, the key comes back into the input box, and the
    // preview's cursor stays after it.
    form->Text3->setFocus();
    form->Text3->moveCursor(QTextCursor::Start);
    typeText(form->Text3, QStringLiteral("z"));
    QCOMPARE(form->Text3->Text(), QStringLiteral("z") + expected);
    QCOMPARE(form->Text1->Text(), form->Text3->Text());
    QCOMPARE(form->Text3->textCursor().position(), 1);
}

void TestForm1::wordsWrapAtWordsOnceTheLongRunIsGone()
{
    const QString words = QStringLiteral("color sample words wrap where spaces are ").repeated(4);
    for (const QString &before : {QString(), QString(5000, u'x')}) {
        form->Text1->setText(before);
        typeInto(form->Text1, words);
        QCOMPARE(form->Text3->Text(), words);
        // Every line starts a word and ends with one, as wrapping at words shows it.
        const QList<PreviewLine> lines = previewLines(form->Text3);
        QVERIFY(lines.size() > 3);
        qsizetype at = 0;
        for (const PreviewLine &line : lines) {
            QVERIFY2(at == 0 || words.at(at - 1) == u' ', qPrintable(line.text));
            at += line.text.size();
        }
        QCOMPARE(at, words.size());
    }
}

void TestForm1::helpMessagesAnswerTheirLabelsOnly_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("message");
    QTest::newRow("Br") << "Label13"
                        << "Back color 'RED'";
    QTest::newRow("Bg") << "Label14"
                        << "Back color 'GREEN'";
    QTest::newRow("Bb") << "Label15"
                        << "Back color 'BLUE'";
    QTest::newRow("Fr") << "Label16"
                        << "Font color 'RED'";
    QTest::newRow("Fg") << "Label17"
                        << "Font color 'GREEN'";
    QTest::newRow("Fb shows the back code message") << "Label18"
                                                    << "Back color HEX mode";
    QTest::newRow("back R") << "Label19"
                            << "Back RGB mode 'R'";
    QTest::newRow("back G") << "Label20"
                            << "Back RGB mode 'G'";
    QTest::newRow("back B") << "Label21"
                            << "Back RGB mode 'B'";
    QTest::newRow("font R") << "Label22"
                            << "Font RGB mode 'R'";
    QTest::newRow("font G") << "Label23"
                            << "Font RGB mode 'G'";
    QTest::newRow("font B") << "Label24"
                            << "Font RGB mode 'B'";
    QTest::newRow("Label7 shows the font code message") << "Label7"
                                                        << "Font color HEX mode";
    for (const char *silent :
         {"Label8", "Label1", "Label4", "Label9", "Label10", "Label11", "Label12"})
        QTest::newRow(silent) << silent << "";
}

void TestForm1::helpMessagesAnswerTheirLabelsOnly()
{
    QFETCH(QString, label);
    QFETCH(QString, message);
    auto *widget = form->findChild<platform::Label *>(label);
    QVERIFY(widget);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(recorder->messages, message.isEmpty() ? QStringList() : QStringList{message});
}

void TestForm1::screenReadersCanTellEveryControlApart_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    const int bar = QAccessible::ScrollBar, edit = QAccessible::EditableText,
              button = QAccessible::Button, text = QAccessible::StaticText;
    QTest::newRow("HScroll1") << "HScroll1" << bar << "背景色 赤"
                              << "";
    QTest::newRow("HScroll2") << "HScroll2" << bar << "背景色 緑"
                              << "";
    QTest::newRow("HScroll3") << "HScroll3" << bar << "背景色 青"
                              << "";
    QTest::newRow("Text2") << "Text2" << edit << "背景色のコード"
                           << "";
    QTest::newRow("HScroll4") << "HScroll4" << bar << "文字色 赤"
                              << "";
    QTest::newRow("HScroll5") << "HScroll5" << bar << "文字色 緑"
                              << "";
    QTest::newRow("HScroll6") << "HScroll6" << bar << "文字色 青"
                              << "";
    QTest::newRow("Text4") << "Text4" << edit << "文字色のコード"
                           << "";
    QTest::newRow("Command1") << "Command1" << button << "プレビューのフォント"
                              << "";
    QTest::newRow("Text1") << "Text1" << edit << "入力域"
                           << "";
    QTest::newRow("Command6") << "Command6" << button << "スポイト"
                              << "画面の色を背景色に取ります。右クリックで文字色にも取れます。";
    QTest::newRow("Text3") << "Text3" << edit << "出力域（プレビュー）"
                           << "";
    QTest::newRow("Command3") << "Command3" << button << "コンパクトバーにする"
                              << "";
    QTest::newRow("Command2") << "Command2" << button << "バージョン情報"
                              << "";
    QTest::newRow("Command5") << "Command5" << button << "メモ"
                              << "";
    QTest::newRow("Command4") << "Command4" << button << "保存して閉じる"
                              << "";
    // Labels are read as what they show, with a description of what that is.
    QTest::newRow("Label7") << "Label7" << text << "ffffff"
                            << "背景色の名前";
    QTest::newRow("Label8") << "Label8" << text << "BLACK"
                            << "文字色の名前";
    QTest::newRow("Label19") << "Label19" << text << "255"
                             << "背景色 赤の値";
    QTest::newRow("Label20") << "Label20" << text << "255"
                             << "背景色 緑の値";
    QTest::newRow("Label21") << "Label21" << text << "255"
                             << "背景色 青の値";
    QTest::newRow("Label22") << "Label22" << text << "0"
                             << "文字色 赤の値";
    QTest::newRow("Label23") << "Label23" << text << "0"
                             << "文字色 緑の値";
    QTest::newRow("Label24") << "Label24" << text << "0"
                             << "文字色 青の値";
    QTest::newRow("Label9") << "Label9" << text << "ＭＳ ゴシック"
                            << "プレビューのフォント名";
    QTest::newRow("Frame1") << "Frame1" << int(QAccessible::Grouping) << "背景色"
                            << "";
    QTest::newRow("Frame2") << "Frame2" << int(QAccessible::Grouping) << "文字色"
                            << "";
}

void TestForm1::screenReadersCanTellEveryControlApart()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    auto *widget = form->findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(a);
    QCOMPARE(int(a->role()), role);
    QCOMPARE(a->text(QAccessible::Name), name);
    QCOMPARE(a->text(QAccessible::Description), description);
}

void TestForm1::everyFocusableControlHasItsOwnName()
{
    QStringList names;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (w->focusPolicy() == Qt::NoFocus || !w->isVisible())
            continue;
        const QString name = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        QVERIFY2(!name.isEmpty(), qPrintable(w->objectName()));
        QVERIFY2(!names.contains(name), qPrintable(name));
        names << name;
    }
    // The sixteen of the design and the contrast line's button.
    QCOMPARE(names.size(), 17);
}

void TestForm1::closeButtonUnloadsAndEndsTheRun()
{
    QSignalSpy ended(&platform::FormRuntime::instance(), &platform::FormRuntime::LastFormUnloaded);
    QTest::mouseClick(form->Command4, Qt::LeftButton);
    QVERIFY(!form->isLoaded());
    QVERIFY(!form->isVisible());
    QCOMPARE(ended.count(), 1);
}

void TestForm1::frameCloseBoxUnloadsAndEndsTheRun()
{
    QSignalSpy ended(&platform::FormRuntime::instance(), &platform::FormRuntime::LastFormUnloaded);
    QVERIFY(form->close());
    QVERIFY(!form->isLoaded());
    QCOMPARE(ended.count(), 1);
}

PIGMORA_TEST_MAIN(TestForm1)
#include "tst_form1.moc"
