/*
 * Opens the about box, by clicking the panel's Command2 or straight through frmAbout::showBox, and
 * checks its look, its ways of closing and how long it lives. The click hands back no pointer, so
 * those tests look the box up among the top-level widgets. Unloading and deletion are separate
 * steps: a closed box stops being loaded at once, but its object goes only when its deferred
 * deletion is handled, which is why tests hold it in a QPointer and wait for null. Each test has
 * its own working directory, which must outlive the windows.
 */
#include "panel/form1.h"
#include "support/messagerecorder.h"
#include "support/testmain.h"
#include "support/workdirectory.h"
#include "windows/frmabout.h"

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

using panel::Form1;
using platform::FormRuntime;
using windows::frmAbout;

namespace {

// An unloaded box stays a top-level widget until it is deleted, so the type alone is not enough:
// after OK and a quick second Info two boxes exist, but only the loaded one is listed.
QList<frmAbout *> loadedBoxes()
{
    QList<frmAbout *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<frmAbout *>(w); box && box->isLoaded())
            boxes << box;
    }
    return boxes;
}

} // namespace

class AboutBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void infoShowsTheBoxModeless();
    void theRuleIsEtched();
    void theBoxCloses_data();
    void theBoxCloses();
    void aSecondInfoOnlyBringsTheOpenBoxToTheFront();
    void aNewShowAfterOkLoadsAFreshBox();
    void theBoxKeepsTheRunGoingAfterTheMainWindowCloses_data();
    void theBoxKeepsTheRunGoingAfterTheMainWindowCloses();

private:
    std::unique_ptr<WorkDirectory> m_dir;
};

void AboutBoxTest::init()
{
    // The panel keeps its settings file in the current directory.
    m_dir = std::make_unique<WorkDirectory>();
    QVERIFY(m_dir->isValid());
}

void AboutBoxTest::cleanup()
{
    // The list is a copy taken before the first Unload, so boxes leaving the loaded set don't
    // disturb the loop.
    for (frmAbout *box : loadedBoxes())
        box->Unload();
    // The unloaded boxes delete themselves later: now, before their directory goes.
    QCoreApplication::processEvents();
    // Asked for by type because processEvents alone can leave deferred deletions in the queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dir.reset();
}

void AboutBoxTest::infoShowsTheBoxModeless()
{
    MessageRecorder messages;
    Form1 form;
    form.Show();

    QTest::mouseClick(form.Command2, Qt::LeftButton);

    const QList<frmAbout *> boxes = loadedBoxes();
    QCOMPARE(boxes.size(), 1);
    frmAbout *box = boxes.first();
    QVERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("pigmoraのﾊﾞｰｼﾞｮﾝ情報"));
    QCOMPARE(box->lblTitle->Caption(), QStringLiteral("pigmora"));
    QCOMPARE(box->lblVersion->Caption(), QStringLiteral("PGM VER  : ver1.5"));
    QCOMPARE(box->lblDescription->Caption(), QStringLiteral("APLI INF : PIGMORA CHECKER"));
    QCOMPARE(box->Label1->Caption().count(u'\n'), 1);
    QCOMPARE(box->cmdOK->text(), QStringLiteral("OK"));
    QCOMPARE(box->size(), QSize(230, 111));
    QVERIFY(!(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    // Independent of the main window: not modal, and the panel still takes input.
    QVERIFY(!box->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(box->parentWidget() == nullptr);
    // Typing into Text1 must reach Text3, which shows that the panel's own handlers still run
    // while the box is open.
    QTest::keyClicks(form.Text1, QStringLiteral("x"));
    QCOMPARE(form.Text3->Text(), form.Text1->Text());
    QVERIFY(messages.messages.isEmpty());
}

void AboutBoxTest::theRuleIsEtched()
{
    frmAbout *box = frmAbout::showBox();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    const QImage image = box->grab().toImage();
    const qreal dpr = image.devicePixelRatio();

    // 120, 960 to 3120, 960 twips: a grey row over a white one, the groove of an etched
    // rule, along its whole length and nowhere outside it.
    const int y = 64 * dpr;
    // At 15 twips to the pixel the rule starts at 8 and ends before 208, so 207 is its last
    // column. The grabbed image is in device pixels, hence the factor: at a ratio of 2 the grey is
    // read at row 128 and the white at row 130.
    for (int x : {8, 100, 207}) {
        QCOMPARE(image.pixel(x * dpr, y), qRgb(0x80, 0x80, 0x80));
        QCOMPARE(image.pixel(x * dpr, y + dpr), qRgb(0xFF, 0xFF, 0xFF));
    }
    // Column 2 lies left of the rule and 220 right of it, still inside the 230 pixel wide box;
    // both must show the same plain background.
    const QRgb window = image.pixel(2 * dpr, y);
    QVERIFY(window != qRgb(0x80, 0x80, 0x80));
    QCOMPARE(image.pixel(220 * dpr, y), window);
}

void AboutBoxTest::theBoxCloses_data()
{
    QTest::addColumn<int>("key");
    // Key 0 stands for a mouse click on the button; the other rows send that key to it.
    QTest::newRow("OK button") << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void AboutBoxTest::theBoxCloses()
{
    QFETCH(int, key);
    QPointer<frmAbout> box = frmAbout::showBox();
    QVERIFY(box);

    if (key == 0)
        QTest::mouseClick(box->cmdOK, Qt::LeftButton);
    else
        QTest::keyClick(box->cmdOK, Qt::Key(key));

    // The box may already be deleted here or only unloaded, so the null test comes first and
    // either state passes.
    QVERIFY(!box || !box->isLoaded());
    QVERIFY(!box || !box->isVisible());
    QTRY_VERIFY(!box);
}

void AboutBoxTest::aSecondInfoOnlyBringsTheOpenBoxToTheFront()
{
    Form1 form;
    form.Show();
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    // For an empty list value(0) gives a null pointer, so a missing box fails the next check
    // instead of crashing.
    QPointer<frmAbout> first = loadedBoxes().value(0);
    QVERIFY(first);
    // A mark that a second load would overwrite.
    first->lblTitle->setCaption(QStringLiteral("still the first"));

    QTest::mouseClick(form.Command2, Qt::LeftButton);
    // Whatever the second click posted has run.
    QCoreApplication::processEvents();

    QCOMPARE(loadedBoxes(), QList<frmAbout *>({first.data()}));
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->lblTitle->Caption(), QStringLiteral("still the first"));
}

void AboutBoxTest::aNewShowAfterOkLoadsAFreshBox()
{
    Form1 form;
    form.Show();
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    QPointer<frmAbout> first = loadedBoxes().value(0);
    QVERIFY(first);
    first->lblTitle->setCaption(QStringLiteral("the old box"));
    // OK and Info in one go, before the old box is deleted.
    QTest::mouseClick(first->cmdOK, Qt::LeftButton);
    QTest::mouseClick(form.Command2, Qt::LeftButton);

    const QList<frmAbout *> boxes = loadedBoxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first() != first.data());
    QCOMPARE(boxes.first()->lblTitle->Caption(), QStringLiteral("pigmora"));
    QVERIFY(boxes.first()->isVisible());
    QTRY_VERIFY(!first);
    // Checked again once the old box is deleted: its late deletion must not take the new one
    // along.
    QVERIFY(loadedBoxes().first()->isVisible());
}

void AboutBoxTest::theBoxKeepsTheRunGoingAfterTheMainWindowCloses_data()
{
    QTest::addColumn<bool>("closeButton");
    QTest::newRow("close button") << true;
    QTest::newRow("frame's close box") << false;
}

void AboutBoxTest::theBoxKeepsTheRunGoingAfterTheMainWindowCloses()
{
    QFETCH(bool, closeButton);
    MessageRecorder messages;
    // As the application runs: a main window deleted after its unload, and a run that
    // ends when the loaded set becomes empty.
    QPointer<Form1> form = new Form1;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Show();
    QEventLoop run;
    connect(&FormRuntime::instance(), &FormRuntime::LastFormUnloaded, &run, &QEventLoop::quit);
    QStringList steps;
    QPointer<frmAbout> box;

    // Started from a timer so that the clicks happen inside run.exec(); a quit sent before the
    // loop runs would be lost.
    QTimer::singleShot(0, &run, [&] {
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        box = loadedBoxes().value(0);
        if (closeButton)
            QTest::mouseClick(form->Command4, Qt::LeftButton);
        else
            form->close();
        steps << QStringLiteral("main window closed");
        // The pause returns control to the loop, which can then delete the main window. The locals
        // captured by reference stay valid because exec() returns before they go out of scope.
        QTimer::singleShot(50, &run, [&] {
            // The main window is gone; the box alone keeps the run going.
            QVERIFY(!form);
            QVERIFY(box && box->isVisible());
            steps << QStringLiteral("box still open");
            QTest::keyClick(box->cmdOK, Qt::Key_Escape);
        });
    });
    // A failed QVERIFY in the lambdas leaves only that lambda, so the box may never be closed;
    // this ends the run after ten seconds and leaves its mark in the steps.
    QTimer::singleShot(10000, &run, [&] {
        steps << QStringLiteral("timeout");
        run.quit();
    });
    run.exec();

    // Exactly these two steps, in order, mean that the run outlived the main window and that the
    // box's unload, not the timeout, ended it.
    QCOMPARE(steps, QStringList({u"main window closed"_s, u"box still open"_s}));
    QCOMPARE(Form1::loadedCount(), 0);
    QTRY_VERIFY(!box);
    QVERIFY(messages.messages.isEmpty());
}

PIGMORA_TEST_MAIN(AboutBoxTest)
#include "tst_aboutbox.moc"
