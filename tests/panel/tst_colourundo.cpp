// Undo and redo of the colours in the main window, driven as a user drives it: every kind
// of step (a drag, a key on a slider, a typed code, a refused one, a proposal, a paste),
// undone and redone with the window's keys from wherever the focus is, and read back from
// the sliders, the code boxes and the name labels.
#include "panel/form1.h"
#include "support/mainwindowfixture.h"
#include "support/testmain.h"
#include "support/typing.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QStyleOptionSlider>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using panel::Form1;
using platform::TextBox;

namespace {

void typeInto(TextBox *box, const QString &text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    typeText(box, text);
}

// What undo brings back: the sliders, the code boxes and the name labels of both groups.
QString groups(const Form1 &f)
{
    QStringList parts;
    for (auto *bar : {f.HScroll1, f.HScroll2, f.HScroll3, f.HScroll4, f.HScroll5, f.HScroll6})
        parts << QString::number(bar->Value());
    parts << f.Text2->Text() << f.Label7->Caption() << f.Text4->Text() << f.Label8->Caption();
    return parts.join(QLatin1Char(' '));
}

// The value labels and the preview follow the sliders after an undo as after any change.
bool labelsAndPreviewFollowTheSliders(const Form1 &f)
{
    const platform::ScrollBar *bars[] = {f.HScroll1, f.HScroll2, f.HScroll3,
                                         f.HScroll4, f.HScroll5, f.HScroll6};
    const platform::Label *values[] = {f.Label19, f.Label20, f.Label21,
                                       f.Label22, f.Label23, f.Label24};
    for (int i = 0; i < 6; ++i) {
        if (values[i]->Caption() != QString::number(bars[i]->Value()))
            return false;
    }
    return f.Text3->BackColor() ==
               platform::rgbToColourValue(bars[0]->Value(), bars[1]->Value(), bars[2]->Value()) &&
           f.Text3->ForeColor() ==
               platform::rgbToColourValue(bars[3]->Value(), bars[4]->Value(), bars[5]->Value());
}

QRect handleOf(QScrollBar *bar)
{
    QStyleOptionSlider option;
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

void key(QWidget *on, int k, Qt::KeyboardModifiers modifiers = {})
{
    on->setFocus();
    QTest::keyClick(on, Qt::Key(k), modifiers);
}

void undo(QWidget *on)
{
    key(on, Qt::Key_Z, Qt::ControlModifier);
}

void redo(QWidget *on)
{
    key(on, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

using Step = std::function<void(Form1 &)>;

// Each kind of step a user takes on the colours.
const std::map<QString, Step> &steps()
{
    static const std::map<QString, Step> all = {
        {u"drag"_s,
         [](Form1 &f) {
             platform::ScrollBar *bar = f.HScroll5;
             const QPoint start = handleOf(bar).center();
             QTest::mousePress(bar, Qt::LeftButton, {}, start);
             for (int dx = 3; dx <= 45; dx += 3)
                 QTest::mouseMove(bar, start + QPoint(dx, 0));
             QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(45, 0));
         }},
        {u"click in the trough"_s,
         [](Form1 &f) {
             QTest::mouseClick(f.HScroll2, Qt::LeftButton, {},
                               QPoint(f.HScroll2->width() / 2 - 30, f.HScroll2->height() / 2));
         }},
        {u"key on a slider"_s, [](Form1 &f) { key(f.HScroll1, Qt::Key_Left); }},
        {u"End on a slider"_s, [](Form1 &f) { key(f.HScroll6, Qt::Key_End); }},
        {u"typed code"_s, [](Form1 &f) { typeInto(f.Text4, QStringLiteral("FF8800")); }},
        {u"typed code, lower case"_s,
         [](Form1 &f) { typeInto(f.Text2, QStringLiteral("fafafa")); }},
        {u"typed code over the same colour"_s,
         [](Form1 &f) { typeInto(f.Text2, QStringLiteral("FFFFFF")); }},
        {u"refused code"_s, [](Form1 &f) { typeInto(f.Text2, QStringLiteral("12G456")); }},
        {u"refused code that moved nothing"_s,
         [](Form1 &f) { typeInto(f.Text4, QStringLiteral("ZZZZZZ")); }},
        {u"proposal"_s,
         [](Form1 &f) {
             f.ContrastLine1->passButton->setFocus();
             QTest::keyClick(f.ContrastLine1->passButton, Qt::Key_Space);
             auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
             QVERIFY(menu);
             for (QAction *a : menu->actions()) {
                 if (a->text().startsWith(QStringLiteral("文字色 AAA:")) && a->isEnabled())
                     menu->setActiveAction(a);
             }
             QVERIFY(menu->activeAction());
             QTest::keyClick(menu, Qt::Key_Return);
         }},
        {u"paste of a pair"_s,
         [](Form1 &f) {
             QApplication::clipboard()->setText(
                 QStringLiteral("color: #f0f0f0; background-color: rgb(20 30 40)"));
             key(f.HScroll3, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
         }},
        {u"paste of a colour"_s,
         [](Form1 &f) {
             QApplication::clipboard()->setText(QStringLiteral("oklch(70% 0.1 200)"));
             key(f.Text4, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
         }},
    };
    return all;
}

} // namespace

class ColourUndoTest : public QObject, public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyKindOfStepIsUndoneAndRedone_data();
    void everyKindOfStepIsUndoneAndRedone();
    void stepsAreUndoneInTurnAndANewStepEndsTheRedo();
    void theUndoKeysWorkWhereverTheFocusIs_data();
    void theUndoKeysWorkWhereverTheFocusIs();
    void theInputBoxKeepsItsOwnUndo();
    void halfTypedCodesAreNoSteps();
    void aHundredAndFiftyStepsAreKept();
    void undoRestoresANameTheSettingsFileGave();
};

void ColourUndoTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void ColourUndoTest::init()
{
    QVERIFY(openMainWindow(Shown::Active));
}

void ColourUndoTest::cleanup()
{
    closeMainWindow();
}

void ColourUndoTest::everyKindOfStepIsUndoneAndRedone_data()
{
    QTest::addColumn<QString>("step");
    for (const auto &[name, step] : steps())
        QTest::newRow(qPrintable(name)) << name;
}

void ColourUndoTest::everyKindOfStepIsUndoneAndRedone()
{
    QFETCH(QString, step);
    // A pair of its own to start from, itself a step before the one under test.
    typeInto(form->Text4, QStringLiteral("4a5b6c"));
    const QString before = groups(*form);
    steps().at(step)(*form);
    const QString after = groups(*form);
    QVERIFY2(after != before, qPrintable(after));

    undo(form->HScroll1);
    QCOMPARE(groups(*form), before);
    QVERIFY(labelsAndPreviewFollowTheSliders(*form));
    redo(form->HScroll1);
    QCOMPARE(groups(*form), after);
    QVERIFY(labelsAndPreviewFollowTheSliders(*form));
    // And back once more, then to the window as it opened.
    undo(form->HScroll1);
    QCOMPARE(groups(*form), before);
    undo(form->HScroll1);
    QCOMPARE(groups(*form), QStringLiteral("255 255 255 0 0 0 ffffff ffffff 000000 BLACK"));
    // There is nothing before that: a further undo changes nothing.
    undo(form->HScroll1);
    QCOMPARE(groups(*form), QStringLiteral("255 255 255 0 0 0 ffffff ffffff 000000 BLACK"));
    // The refusals' messages, and no other.
    QCOMPARE(recorder->messages.size(), step.startsWith(QStringLiteral("refused")) ? 1 : 0);
}

void ColourUndoTest::stepsAreUndoneInTurnAndANewStepEndsTheRedo()
{
    QStringList states{groups(*form)};
    for (const char *name : {"drag", "key on a slider", "key on a slider", "refused code",
                             "paste of a pair", "typed code"}) {
        steps().at(QString::fromLatin1(name))(*form);
        states << groups(*form);
    }
    QCOMPARE(states.size(), 7);
    // Every state differs from the one before it: each action was one step.
    for (qsizetype i = 1; i < states.size(); ++i)
        QVERIFY(states[i] != states[i - 1]);
    for (qsizetype i = states.size() - 2; i >= 0; --i) {
        undo(form->HScroll4);
        QCOMPARE(groups(*form), states[i]);
    }
    for (qsizetype i = 1; i < states.size(); ++i) {
        redo(form->HScroll4);
        QCOMPARE(groups(*form), states[i]);
    }
    // Two back, then a new step: what was undone cannot be redone any more.
    undo(form->HScroll4);
    undo(form->HScroll4);
    QCOMPARE(groups(*form), states[4]);
    key(form->HScroll6, Qt::Key_Right);
    const QString changed = groups(*form);
    redo(form->HScroll6);
    QCOMPARE(groups(*form), changed);
    undo(form->HScroll6);
    QCOMPARE(groups(*form), states[4]);
}

void ColourUndoTest::theUndoKeysWorkWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("redoKey");
    QTest::addColumn<int>("redoModifiers");
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("a slider, Ctrl+Shift+Z") << "HScroll2" << int(Qt::Key_Z) << ctrlShift;
    QTest::newRow("a slider, Ctrl+Y") << "HScroll2" << int(Qt::Key_Y) << int(Qt::ControlModifier);
    QTest::newRow("the background's code box") << "Text2" << int(Qt::Key_Z) << ctrlShift;
    QTest::newRow("the text colour's code box, Ctrl+Y")
        << "Text4" << int(Qt::Key_Y) << int(Qt::ControlModifier);
    QTest::newRow("the font button") << "Command1" << int(Qt::Key_Z) << ctrlShift;
    QTest::newRow("the Fix button") << "ContrastPass" << int(Qt::Key_Z) << ctrlShift;
}

void ColourUndoTest::theUndoKeysWorkWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    QFETCH(int, redoKey);
    QFETCH(int, redoModifiers);
    const QString before = groups(*form);
    typeInto(form->Text4, QStringLiteral("336699"));
    const QString after = groups(*form);
    auto *w = form->findChild<QWidget *>(focus);
    QVERIFY(w);
    undo(w);
    QCOMPARE(groups(*form), before);
    key(w, redoKey, Qt::KeyboardModifiers(redoModifiers));
    QCOMPARE(groups(*form), after);
    QCOMPARE(form->UndoAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
}

void ColourUndoTest::theInputBoxKeepsItsOwnUndo()
{
    typeInto(form->Text4, QStringLiteral("336699"));
    const QString colours = groups(*form);
    const QString text = form->Text1->Text();
    form->Text1->setFocus();
    form->Text1->end(false);
    typeText(form->Text1, QStringLiteral("xyz"));
    QCOMPARE(form->Text1->Text(), text + QStringLiteral("xyz"));
    QTest::keyClick(form->Text1, Qt::Key_Z, Qt::ControlModifier);
    // The box's own undo took its typing back; the colours stayed.
    QCOMPARE(form->Text1->Text(), text);
    QCOMPARE(groups(*form), colours);
    // The preview's own as well.
    form->Text3->setFocus();
    typeText(form->Text3, QStringLiteral("q"));
    QTest::keyClick(form->Text3, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form->Text3->Text(), text);
    QCOMPARE(groups(*form), colours);
}

void ColourUndoTest::halfTypedCodesAreNoSteps()
{
    const QString start = groups(*form);
    typeInto(form->Text2, QStringLiteral("FF8800"));
    const QString typed = groups(*form);
    // Half a code typed, then taken back to a whole one: no step of its own.
    form->Text2->setFocus();
    QTest::keyClick(form->Text2, Qt::Key_Backspace);
    QTest::keyClick(form->Text2, Qt::Key_Backspace);
    typeText(form->Text2, QStringLiteral("00"));
    QCOMPARE(groups(*form), typed);
    // A half-typed code is left as it is until Ctrl+Z takes the window back a step.
    QTest::keyClick(form->Text2, Qt::Key_Backspace);
    QCOMPARE(form->Text2->Text(), QStringLiteral("FF880"));
    undo(form->Text2);
    QCOMPARE(groups(*form), start);
}

void ColourUndoTest::aHundredAndFiftyStepsAreKept()
{
    QStringList states{groups(*form)};
    for (int i = 0; i < 150; ++i) {
        key(form->HScroll1, Qt::Key_Left);
        states << groups(*form);
    }
    QCOMPARE(form->HScroll1->Value(), 105);
    for (int i = 149; i >= 0; --i) {
        undo(form->HScroll1);
        QCOMPARE(groups(*form), states[i]);
    }
}

void ColourUndoTest::undoRestoresANameTheSettingsFileGave()
{
    form.reset();
    // The ten lines: six channels, two codes, two name labels.
    QFile file(QStringLiteral("pigmora.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("250\n250\n250\n16\n32\n48\nFAFAFA\n102030\nPAPER\nINK\n");
    file.close();
    form = std::make_unique<Form1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const QString restored = groups(*form);
    QVERIFY2(restored.contains(QStringLiteral("PAPER")), qPrintable(restored));
    typeInto(form->Text2, QStringLiteral("FFFFFF"));
    typeInto(form->Text4, QStringLiteral("000000"));
    undo(form->HScroll1);
    undo(form->HScroll1);
    QCOMPARE(groups(*form), restored);
    // Nothing of the history is saved: the file holds the ten lines only.
    QTest::mouseClick(form->Command4, Qt::LeftButton);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count('\n'), 10);
}

PIGMORA_TEST_MAIN(ColourUndoTest)
#include "tst_colourundo.moc"
