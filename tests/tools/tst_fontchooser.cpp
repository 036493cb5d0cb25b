#include "panel/form1.h"
#include "platform/fontdialog.h"
#include "support/fontdialoganswer.h"
#include "support/messagerecorder.h"
#include "support/testmain.h"
#include "support/workdirectory.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using panel::Form1;

namespace {

QCheckBox *effectBox(QFontDialog *dialog, const QString &name)
{
    for (QCheckBox *box : dialog->findChildren<QCheckBox *>()) {
        if (box->text().remove(u'&') == name)
            return box;
    }
    return nullptr;
}

// Clicks the box's tick square, as a user does; the box answers only on its square and
// its text, not on the empty rest of its row.
void tick(QCheckBox *box)
{
    QVERIFY(box);
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    const bool was = box->isChecked();
    QTest::mouseClick(box, Qt::LeftButton, {}, square.center());
    QCOMPARE(box->isChecked(), !was);
}

// A font dialog that answers at once: for a choice the real dialog cannot give.
class AnsweringDialog : public platform::FontDialog
{
public:
    explicit AnsweringDialog(std::optional<QFont> answer) : m_answer(std::move(answer))
    {
        m_previous = platform::setFontDialog(this);
    }
    ~AnsweringDialog() override { platform::setFontDialog(m_previous); }

    std::optional<QFont> ShowFont(const QFont &, QWidget *) override { return m_answer; }

private:
    std::optional<QFont> m_answer;
    platform::FontDialog *m_previous = nullptr;
};

} // namespace

class FontChooserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void aChoiceInTheRealDialogGoesToThePreviewAndTheNameLabel_data();
    void aChoiceInTheRealDialogGoesToThePreviewAndTheNameLabel();
    void cancelChangesNothing();
    void theDialogOpensOnTheCurrentChoice();
    void aFailingStepKeepsWhatWasApplied();

private:
    // The panel keeps its settings file in the current directory.
    WorkDirectory m_dir;
};

void FontChooserTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void FontChooserTest::aChoiceInTheRealDialogGoesToThePreviewAndTheNameLabel_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strikeout");
    QTest::newRow("bold, underlined") << "DejaVu Sans"
                                      << "Bold" << 14 << true << false << true << false;
    QTest::newRow("struck out") << "DejaVu Serif"
                                << "Book" << 10 << false << false << false << true;
    QTest::newRow("bold italic, both effects")
        << "DejaVu Serif"
        << "Bold Italic" << 16 << true << true << true << true;
    QTest::newRow("italic") << "DejaVu Serif"
                            << "Italic" << 9 << false << true << false << false;
    QTest::newRow("Japanese face, bold") << "Noto Sans CJK JP"
                                         << "Bold" << 12 << true << false << false << false;
}

void FontChooserTest::aChoiceInTheRealDialogGoesToThePreviewAndTheNameLabel()
{
    QFETCH(QString, family);
    QFETCH(QString, style);
    QFETCH(int, size);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(bool, strikeout);
    // The test command installs these faces; without one the dialog cannot be answered.
    QVERIFY2(QFontDatabase::styles(family).contains(style), qPrintable(family + u' ' + style));
    MessageRecorder messages;
    Form1 form;
    form.Show();
    // The slider routine leaves the name label in another colour; the choice makes it
    // black.
    form.Label7->setForeColor(0x0000FF);
    const QString nameCaption = form.Label7->Caption();
    const QString previewText = form.Text3->Text();

    ModalAnswer answer([&](QFontDialog *dialog) {
        QCOMPARE(dialog->parentWidget(), &form);
        dialog->setCurrentFont(styledFont(family, style, size));
        QCheckBox *underlineBox = effectBox(dialog, QStringLiteral("Underline"));
        QCheckBox *strikeoutBox = effectBox(dialog, QStringLiteral("Strikeout"));
        QVERIFY(underlineBox && strikeoutBox);
        QVERIFY(!underlineBox->isChecked());
        QVERIFY(!strikeoutBox->isChecked());
        if (underline)
            tick(underlineBox);
        if (strikeout)
            tick(strikeoutBox);
        clickButton(dialog, QDialogButtonBox::Ok);
    });
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QVERIFY(answer.answered);

    const QFont preview = form.Text3->font();
    QCOMPARE(preview.family(), family);
    QCOMPARE(preview.pointSize(), size);
    QCOMPARE(preview.bold(), bold);
    QCOMPARE(preview.italic(), italic);
    // The effects go to the background name label, never to the preview.
    QVERIFY(!preview.underline());
    QVERIFY(!preview.strikeOut());
    QCOMPARE(QFontInfo(preview).bold(), bold);
    QCOMPARE(form.Label7->FontUnderline(), underline);
    QCOMPARE(form.Label7->FontStrikethru(), strikeout);
    QCOMPARE(form.Label7->ForeColor(), platform::ColourValue(0));
    QCOMPARE(form.Label9->Caption(), family);
    QCOMPARE(form.F_NAME, family);
    // The label's caption and the preview's text are left alone.
    QCOMPARE(form.Label7->Caption(), nameCaption);
    QCOMPARE(form.Text3->Text(), previewText);
    QVERIFY(messages.messages.isEmpty());
}

void FontChooserTest::cancelChangesNothing()
{
    MessageRecorder messages;
    Form1 form;
    form.Show();
    form.Label7->setForeColor(0x0000FF);
    const QFont preview = form.Text3->font();
    const QFont nameLabel = form.Label7->font();

    ModalAnswer answer([&](QFontDialog *dialog) {
        // Change everything in the dialog, then cancel.
        dialog->setCurrentFont(styledFont(QStringLiteral("DejaVu Serif"), u"Bold Italic"_s, 20));
        tick(effectBox(dialog, QStringLiteral("Underline")));
        tick(effectBox(dialog, QStringLiteral("Strikeout")));
        clickButton(dialog, QDialogButtonBox::Cancel);
    });
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QVERIFY(answer.answered);

    QCOMPARE(form.Text3->font(), preview);
    QCOMPARE(form.Label7->font(), nameLabel);
    QCOMPARE(form.Label7->ForeColor(), platform::ColourValue(0x0000FF));
    QCOMPARE(form.Label9->Caption(), platform::DesignFont);
    QVERIFY(form.F_NAME.isEmpty());
    QVERIFY(messages.messages.isEmpty());
}

void FontChooserTest::theDialogOpensOnTheCurrentChoice()
{
    // A family with no style called "Normal": a dialog given only a weight would open on
    // the first of its styles, and OK would turn the preview italic.
    const QString family = QStringLiteral("DejaVu Serif");
    QVERIFY2(QFontDatabase::styles(family).contains(QStringLiteral("Book")), qPrintable(family));
    Form1 form;
    form.Show();

    // On the first opening, the face the design font stands for.
    ModalAnswer first([&](QFontDialog *dialog) {
        QCOMPARE(dialog->currentFont().family(), QFontInfo(form.Text3->font()).family());
        dialog->setCurrentFont(styledFont(family, u"Book"_s, 14));
        tick(effectBox(dialog, QStringLiteral("Underline")));
        clickButton(dialog, QDialogButtonBox::Ok);
    });
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QVERIFY(first.answered);
    const QFont preview = form.Text3->font();
    QCOMPARE(preview.family(), family);
    QVERIFY(!preview.italic());

    // The next opening shows that choice, underline included; OK on it keeps it.
    ModalAnswer second([&](QFontDialog *dialog) {
        const QFont shown = dialog->currentFont();
        QCOMPARE(shown.family(), family);
        QCOMPARE(shown.pointSize(), 14);
        QVERIFY(!shown.bold());
        QVERIFY(!shown.italic());
        QVERIFY(effectBox(dialog, QStringLiteral("Underline"))->isChecked());
        QVERIFY(!effectBox(dialog, QStringLiteral("Strikeout"))->isChecked());
        clickButton(dialog, QDialogButtonBox::Ok);
    });
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QVERIFY(second.answered);
    QCOMPARE(form.Text3->font().family(), family);
    QCOMPARE(form.Text3->font().pointSize(), 14);
    QVERIFY(!form.Text3->font().bold());
    QVERIFY(!form.Text3->font().italic());
    QVERIFY(form.Label7->FontUnderline());
}

void FontChooserTest::aFailingStepKeepsWhatWasApplied()
{
    // A font measured in pixels has no size in points for the preview: the name is
    // applied, and nothing after the size.
    QFont pixelFont(QStringLiteral("DejaVu Sans"));
    pixelFont.setPixelSize(20);
    pixelFont.setBold(true);
    pixelFont.setUnderline(true);
    AnsweringDialog dialog(pixelFont);
    MessageRecorder messages;
    Form1 form;
    form.Show();
    form.Label7->setForeColor(0x0000FF);
    const QFont before = form.Text3->font();

    QTest::mouseClick(form.Command1, Qt::LeftButton);

    QCOMPARE(form.Text3->font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(form.F_NAME, QStringLiteral("DejaVu Sans"));
    QCOMPARE(form.Label9->Caption(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(form.Text3->font().pointSizeF(), before.pointSizeF());
    QVERIFY(!form.Text3->font().bold());
    QVERIFY(!form.Label7->FontUnderline());
    QCOMPARE(form.Label7->ForeColor(), platform::ColourValue(0x0000FF));
    QVERIFY(messages.messages.isEmpty());
}

PIGMORA_TEST_MAIN(FontChooserTest)
#include "tst_fontchooser.moc"
