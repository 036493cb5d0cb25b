// The dropper where the window system gives no screen image (Qt's minimal platform,
// which cannot grab a screen, stands for a session that refuses screen capture).
#include "panel/form1.h"
#include "support/messageboxanswer.h"
#include "support/testmain.h"
#include "tools/form3.h"

#include <QDir>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>

using panel::Form1;

class TestDropperNoScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unreadableScreensAreReportedAndChangeNothing();
};

void TestDropperNoScreen::unreadableScreensAreReportedAndChangeNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Form1 form;
    form.Show();
    form.Text2->setText(QStringLiteral("336699"));
    const QString label7 = form.Label7->Caption();
    const platform::ColourValue back = form.Text3->BackColor();
    QSignalSpy text2(form.Text2, &platform::TextBox::Change);

    // The real message box, answered as a user answers it.
    bool mainWindowShown = false;
    MessageBoxAnswer answer([&](QMessageBox *box) {
        mainWindowShown = form.isVisible();
        box->accept();
    });
    QTest::mouseClick(form.Command6, Qt::LeftButton);

    QCOMPARE(answer.title, QStringLiteral("pigmora"));
    QCOMPARE(answer.text, QStringLiteral("画面を読み取れません"));
    // Back in the main window before the message, unchanged.
    QVERIFY(mainWindowShown);
    QVERIFY(form.isVisible());
    QCOMPARE(form.Text2->Text(), QStringLiteral("336699"));
    QCOMPARE(form.Label7->Caption(), label7);
    QCOMPARE(form.Text3->BackColor(), back);
    QCOMPARE(text2.count(), 0);
    // No overlay was made.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<tools::Form3 *>(w));
    QCOMPARE(platform::Form::loadedCount(), 1);
    QDir::setCurrent(oldDir);
}

PIGMORA_TEST_MAIN(TestDropperNoScreen)
#include "tst_droppernoscreen.moc"
