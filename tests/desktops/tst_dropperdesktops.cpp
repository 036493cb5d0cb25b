// The dropper on a real desktop with its own portal (tests/desktops/session.sh), through
// Xwayland (QT_QPA_PLATFORM xcb) and on Qt's own Wayland platform. Each function runs in
// the session its registration names.
#include "dropperfixture.h"
#include "panel/form1.h"
#include "platform/screen/waylandsession.h"
#include "support/panelstate.h"
#include "support/testmain.h"
#include "support/workdirectory.h"
#include "tools/form3.h"
#include "tools/frozenscreen.h"
#include "tools/loupewindow.h"

#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <memory>

using panel::Form1;

class TestDropperDesktops : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // KDE without ~/Pictures, where its portal saves every shot: it answers a Screenshot
    // with a failure.
    void aRefusedShotIsToldAndTheMainWindowReturns();

private:
    WorkDirectory m_dir;
    std::unique_ptr<Form1> form;
};

void TestDropperDesktops::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString wanted = qEnvironmentVariable("QT_QPA_PLATFORM");
    QVERIFY2(!wanted.isEmpty(), "QT_QPA_PLATFORM names the platform under test");
    QCOMPARE(QGuiApplication::platformName(), wanted);
    // The desktop is one the dropper must ask the portal about, both ways.
    QVERIFY(platform::isWaylandSession());
}

void TestDropperDesktops::init()
{
    QFile::remove(QStringLiteral("pigmora.ini"));
    form = std::make_unique<Form1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->Text2->setText(QStringLiteral("FFFFFF"));
}

void TestDropperDesktops::cleanup()
{
    deleteLeftOverDroppers();
    form.reset();
}

void TestDropperDesktops::aRefusedShotIsToldAndTheMainWindowReturns()
{
    const PanelState before = PanelState::of(*form);
    // The real message box, answered as a user answers it. It is looked for from a
    // timer, not from inside the click: the dropper runs the event loop while it waits
    // for the portal.
    QString title, text;
    bool formHiddenMeanwhile = true;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer.stop();
        title = box->windowTitle();
        text = box->text();
        formHiddenMeanwhile = !form->isVisible();
        box->accept();
    });
    answer.start(20);
    QTest::mouseClick(form->Command6, Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("pigmora"));
    QCOMPARE(text, QStringLiteral("画面を読み取れません"));
    // The main window is back before the box shows, and nothing was picked.
    QVERIFY(!formHiddenMeanwhile);
    QVERIFY(form->isVisible());
    QVERIFY(!openDropper());
    // No window of the overlay that was made while the portal was asked is left.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        QVERIFY2(!qobject_cast<tools::Form3 *>(w) && !qobject_cast<tools::FrozenScreen *>(w) &&
                     !qobject_cast<tools::LoupeWindow *>(w),
                 qPrintable(w->objectName()));
    }
    QCOMPARE(PanelState::of(*form), before);
}

PIGMORA_TEST_MAIN(TestDropperDesktops)
#include "tst_dropperdesktops.moc"
