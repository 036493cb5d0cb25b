// The main window driven as a user drives it: keys into the code boxes, the mouse and
// the keyboard on the sliders, double-clicks on the labels, the close buttons.
#include "panel/form1.h"
#include "platform/twips.h"
#include "support/messagerecorder.h"
#include "support/testmain.h"
#include "support/typing.h"
#include "support/workdirectory.h"

#include <QClipboard>
#include <QDir>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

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

} // namespace

class TestForm1 : public QObject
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

    void inputAndPreviewMirrorEachOther();
    void helpMessagesAnswerTheirLabelsOnly_data();
    void helpMessagesAnswerTheirLabelsOnly();

    void closeButtonUnloadsAndEndsTheRun();
    void frameCloseBoxUnloadsAndEndsTheRun();

private:
    // The window keeps its settings in the current directory: keep them out of the tree.
    WorkDirectory m_dir;
    std::unique_ptr<Form1> form;
    std::unique_ptr<MessageRecorder> recorder;
};

void TestForm1::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestForm1::init()
{
    QFile::remove(QStringLiteral("pigmora.ini"));
    recorder = std::make_unique<MessageRecorder>();
    form = std::make_unique<Form1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    recorder->messages.clear();
}

void TestForm1::cleanup()
{
    form.reset();
    recorder.reset();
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
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("Frame1") << "Frame1" << "Form1" << QRect(0, 60, 2295, 1335);
    QTest::newRow("HScroll1") << "HScroll1" << "Frame1" << QRect(360, 240, 1815, 255);
    QTest::newRow("HScroll6") << "HScroll6" << "Frame2" << QRect(360, 960, 1815, 255);
    QTest::newRow("Text2") << "Text2" << "Form1" << QRect(240, 1440, 650, 270);
    QTest::newRow("Text4") << "Text4" << "Form1" << QRect(240, 3520, 650, 270);
    QTest::newRow("Text1") << "Text1" << "Form1" << QRect(0, 4920, 2370, 270);
    QTest::newRow("Text3") << "Text3" << "Form1" << QRect(0, 5520, 2370, 1305);
    QTest::newRow("Command1") << "Command1" << "Form1" << QRect(1440, 4670, 930, 255);
    QTest::newRow("Command6") << "Command6" << "Form1" << QRect(1080, 5260, 1215, 240);
    QTest::newRow("Command3") << "Command3" << "Form1" << QRect(0, 6840, 245, 255);
    QTest::newRow("Command4") << "Command4" << "Form1" << QRect(1560, 6840, 853, 255);
}

void TestForm1::controlsSitWhereTheLayoutPutsThem()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, twips);
    auto *widget = form->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), platform::twipsRect(twips.x(), twips.y(), twips.width(),
                                                     twips.height()));
    // Nothing of the window is cut off at its edges. The close button's design reaches
    // 13 twips, less than a pixel, past the window's right edge.
    const QRect inWindow =
        QRect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size()).adjusted(0, 0, -1, 0);
    QVERIFY(QRect(QPoint(0, 0), form->size()).contains(inWindow));
}

void TestForm1::startUpFillsTheBoxesAndTheFontName()
{
    QCOMPARE(form->Text1->Text(), QStringLiteral("文字の出力"));
    QCOMPARE(form->Text3->Text(), QStringLiteral("文字の出力"));
    QCOMPARE(form->Label9->Caption(), QStringLiteral("ＭＳ ゴシック"));
    for (auto *label : {form->Label19, form->Label20, form->Label21, form->Label22,
                        form->Label23, form->Label24})
        QCOMPARE(label->Caption(), QStringLiteral("111"));
}

void TestForm1::focusMovesInTheLayoutOrder()
{
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const QStringList expected = {"HScroll2", "HScroll3", "Text2",    "HScroll4", "HScroll5",
                                  "HScroll6", "Text4",    "Command1", "Text1",    "Command6",
                                  "Text3",    "Command3", "Command2", "Command5", "Command4",
                                  "ContrastPass", "HScroll1"};
    QStringList seen;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, expected);
}

void TestForm1::typingARefusedCharacterEmptiesTheBox()
{
    QCOMPARE(sliders(form->HScroll1, form->HScroll2, form->HScroll3), QStringLiteral("255,255,255"));
    typeInto(form->Text2, QStringLiteral("12G456"));
    QCOMPARE(form->HScroll1->Value(), 18);
    QCOMPARE(form->Label19->Caption(), QStringLiteral("18"));
    QCOMPARE(recorder->messages, QStringList{QStringLiteral("0～9,A～Fの文字以外は入力出来ません")});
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
    QCOMPARE(sliders(form->HScroll1, form->HScroll2, form->HScroll3), QStringLiteral("255,255,255"));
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
    QCOMPARE(sliders(form->HScroll1, form->HScroll2, form->HScroll3), QStringLiteral("171,205,239"));
    QVERIFY(recorder->messages.isEmpty());

    pasteInto(form->Text2, QStringLiteral("12Z") + QString(200000, u'9'));
    QCOMPARE(recorder->messages.size(), 1);
    QCOMPARE(form->Text2->Text(), QString());
}

void TestForm1::refusalShowsTheRealMessageBox()
{
    recorder.reset();
    QStringList seen;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen << box->windowTitle() << box->text();
        box->accept();
    });
    // Pasting the whole text at once gives one Change with the refused code.
    pasteInto(form->Text4, QStringLiteral("00000X"));
    QCOMPARE(seen, (QStringList{"pigmora", "0～9,A～Fの文字以外は入力出来ません"}));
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
    QCOMPARE(sliders(form->HScroll1, form->HScroll2, form->HScroll3), QStringLiteral("255,255,255"));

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
    QCOMPARE(form->Label19->Caption(), QStringLiteral("111"));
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

void TestForm1::helpMessagesAnswerTheirLabelsOnly_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("message");
    QTest::newRow("Br") << "Label13" << "Back color 'RED'";
    QTest::newRow("Bg") << "Label14" << "Back color 'GREEN'";
    QTest::newRow("Bb") << "Label15" << "Back color 'BLUE'";
    QTest::newRow("Fr") << "Label16" << "Font color 'RED'";
    QTest::newRow("Fg") << "Label17" << "Font color 'GREEN'";
    QTest::newRow("Fb shows the back code message") << "Label18" << "Back color HEX mode";
    QTest::newRow("back R") << "Label19" << "Back RGB mode 'R'";
    QTest::newRow("back G") << "Label20" << "Back RGB mode 'G'";
    QTest::newRow("back B") << "Label21" << "Back RGB mode 'B'";
    QTest::newRow("font R") << "Label22" << "Font RGB mode 'R'";
    QTest::newRow("font G") << "Label23" << "Font RGB mode 'G'";
    QTest::newRow("font B") << "Label24" << "Font RGB mode 'B'";
    QTest::newRow("Label7 shows the font code message") << "Label7" << "Font color HEX mode";
    for (const char *silent : {"Label8", "Label1", "Label4", "Label9", "Label10", "Label11",
                               "Label12"})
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
