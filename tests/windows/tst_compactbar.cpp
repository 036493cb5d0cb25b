#include "panel/form1.h"
#include "support/messagerecorder.h"
#include "support/nomemoeditors.h"
#include "support/panelstate.h"
#include "support/testmain.h"
#include "support/workdirectory.h"
#include "tools/memolauncher.h"
#include "windows/form2.h"

#include <QAccessible>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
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
using windows::Form2;

namespace {

// The loaded compact bar, if there is one.
Form2 *loadedBar()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *bar = qobject_cast<Form2 *>(w); bar && bar->isLoaded())
            return bar;
    }
    return nullptr;
}

// Everything a user can see or that the next save would write.
PanelState stateOf(const Form1 &f)
{
    return PanelState::of(f, PanelState::Everything);
}

// Moves the panel away from its start: a slider, a typed code, typed text and the
// effects the font chooser gives.
void changePanel(Form1 &f)
{
    QVERIFY(f.HScroll1->setValue(18));
    f.Text4->clear();
    QTest::keyClicks(f.Text4, QStringLiteral("00ff7f"));
    f.Text1->clear();
    QTest::keyClicks(f.Text1, QStringLiteral("sample text"));
    QFont font = f.Text3->font();
    font.setBold(true);
    f.Text3->setFont(font);
    f.Label7->setFontUnderline(true);
    f.F_NAME = QStringLiteral("DejaVu Sans");
}

// The rows of an image region that hold dark ink, grouped into bands of adjacent rows:
// one band per line of text.
QList<std::pair<int, int>> inkBands(const QImage &image, const QRect &region)
{
    QList<std::pair<int, int>> bands;
    bool inBand = false;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        bool ink = false;
        for (int x = region.left(); x <= region.right() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 110;
        if (ink && !inBand)
            bands.append({y, y});
        if (ink)
            bands.last().second = y;
        inBand = ink;
    }
    return bands;
}

// The columns of a region that hold dark ink: first and last.
std::pair<int, int> inkColumns(const QImage &image, const QRect &region)
{
    int first = -1, last = -1;
    for (int x = region.left(); x <= region.right(); ++x) {
        for (int y = region.top(); y <= region.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 110) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

class CompactBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void lessThanHidesThePanelAndShowsTheBar();
    void theBarHasNoCloseBoxAndRefusesToClose();
    void captionReadsDownOneLetterALine();
    void restoreReturnsThePanelUnchanged();
    void eachRestoreAndHideStartsAFreshBar();
    void xWritesTheSameTenLinesAsTheCloseButton();
    void hidingAndRestoringKeepsTheRunGoingUntilX();
    void restoreThenCloseButtonEndsTheRun();
    void memoOnTheBarLeavesTheWindowsAsTheyAre();
    void screenReadersCanTellTheButtonsApart();

private:
    std::unique_ptr<WorkDirectory> m_dir;
};

void CompactBarTest::init()
{
    // The panel keeps its settings file in the current directory.
    m_dir = std::make_unique<WorkDirectory>();
    QVERIFY(m_dir->isValid());
}

void CompactBarTest::cleanup()
{
    // A failed test may leave a bar loaded; take it away so the next test starts clean.
    while (Form2 *bar = loadedBar())
        bar->Unload();
    // The unloaded bars delete themselves later: now, before their directory goes.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dir.reset();
}

void CompactBarTest::lessThanHidesThePanelAndShowsTheBar()
{
    MessageRecorder messages;
    Form1 form;
    form.Show();
    QSignalSpy ended(&FormRuntime::instance(), &FormRuntime::LastFormUnloaded);

    QTest::mouseClick(form.Command3, Qt::LeftButton);

    Form2 *bar = loadedBar();
    QVERIFY(bar);
    QVERIFY(bar->isVisible());
    QVERIFY(!form.isVisible());
    QVERIFY(form.isLoaded());
    QCOMPARE(ended.count(), 0);
    // The strip at the left edge, a little off the screen: -75, 15 and 270 x 7170 twips.
    QCOMPARE(bar->pos(), QPoint(-5, 1));
    QCOMPARE(bar->size(), QSize(18, 478));
    QVERIFY(bar->windowTitle().isEmpty());
    QCOMPARE(bar->Label1->Caption(), QStringLiteral("P  I  G  M  O  R  A    B  A  R"));
    QCOMPARE(bar->Command3->text(), QStringLiteral("MEMO"));
    QCOMPARE(bar->Command2->text(), QStringLiteral("X"));
    QCOMPARE(bar->Command1->text(), QStringLiteral(">"));
    QVERIFY(messages.messages.isEmpty());
}

void CompactBarTest::theBarHasNoCloseBoxAndRefusesToClose()
{
    Form1 form;
    form.Show();
    QTest::mouseClick(form.Command3, Qt::LeftButton);
    QPointer<Form2> bar = loadedBar();
    QVERIFY(bar);
    QSignalSpy ended(&FormRuntime::instance(), &FormRuntime::LastFormUnloaded);

    const Qt::WindowFlags flags = bar->windowFlags();
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowTitleHint));
    QVERIFY(!(flags & Qt::WindowSystemMenuHint));
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);

    // A close request from the window system, as Alt+F4 would send it: refused, or the
    // hidden panel would be left running with nothing on the screen.
    QVERIFY(!bar->close());
    // Whatever the refused close posted has run.
    QCoreApplication::processEvents();
    QVERIFY(bar);
    QVERIFY(bar->isLoaded());
    QVERIFY(bar->isVisible());
    QVERIFY(!form.isVisible());
    QCOMPARE(ended.count(), 0);
}

void CompactBarTest::captionReadsDownOneLetterALine()
{
    Form1 form;
    form.Show();
    QTest::mouseClick(form.Command3, Qt::LeftButton);
    Form2 *bar = loadedBar();
    QVERIFY(bar);
    QVERIFY(QTest::qWaitForWindowExposed(bar));
    const QImage image = bar->grab().toImage();
    const qreal dpr = image.devicePixelRatio();
    const auto device = [dpr](const QRect &r) {
        return QRect((r.topLeft() * dpr), r.size() * dpr);
    };

    // The name: ten letters, each on its own line, all above the MEMO button, none cut
    // at the bar's right edge.
    const QRect nameArea = device(QRect(0, 0, bar->width(), bar->Command3->y()));
    const auto nameLines = inkBands(image, nameArea);
    QCOMPARE(nameLines.size(), 10);
    const int letterHeight = QFontMetrics(bar->Label1->font()).capHeight() * dpr;
    for (const auto &[top, bottom] : nameLines)
        QVERIFY2(bottom - top + 1 <= letterHeight + 2 * dpr, "two letters share a line");
    const auto [firstColumn, lastColumn] = inkColumns(image, nameArea);
    QVERIFY(firstColumn > 0);
    QVERIFY(lastColumn < nameArea.right());

    // The MEMO button is one letter wide and reads downwards too, all four letters
    // inside its frame.
    const QRect memo = bar->Command3->geometry().adjusted(3, 3, -3, -3);
    QCOMPARE(inkBands(image, device(memo)).size(), 4);
    const auto [memoFirst, memoLast] = inkColumns(image, device(memo));
    QVERIFY(memoFirst > device(memo).left());
    QVERIFY(memoLast < device(memo).right());
}

void CompactBarTest::restoreReturnsThePanelUnchanged()
{
    MessageRecorder messages;
    Form1 form;
    form.Show();
    changePanel(form);
    const PanelState before = stateOf(form);
    QSignalSpy ended(&FormRuntime::instance(), &FormRuntime::LastFormUnloaded);

    QTest::mouseClick(form.Command3, Qt::LeftButton);
    QPointer<Form2> bar = loadedBar();
    QVERIFY(bar);
    QTest::mouseClick(bar->Command1, Qt::LeftButton);

    QVERIFY(form.isVisible());
    QVERIFY(form.isLoaded());
    QTRY_VERIFY(!bar);
    QCOMPARE(Form1::loadedCount(), 1);
    QCOMPARE(ended.count(), 0);
    const PanelState after = stateOf(form);
    QCOMPARE(after, before);
    QVERIFY(messages.messages.isEmpty());
}

void CompactBarTest::eachRestoreAndHideStartsAFreshBar()
{
    Form1 form;
    form.Show();
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(form.Command3, Qt::LeftButton);
        QPointer<Form2> bar = loadedBar();
        QVERIFY(bar);
        QCOMPARE(Form1::loadedCount(), 2);
        QTest::mouseClick(bar->Command1, Qt::LeftButton);
        QTRY_VERIFY(!bar);
        QCOMPARE(Form1::loadedCount(), 1);
    }
    QVERIFY(form.isVisible());
}

void CompactBarTest::xWritesTheSameTenLinesAsTheCloseButton()
{
    MessageRecorder messages;
    QSignalSpy ended(&FormRuntime::instance(), &FormRuntime::LastFormUnloaded);

    // The same panel, once closed by its own button and once by the bar's "X", each in a
    // directory of its own.
    const auto run = [&](bool throughTheBar, QByteArray &atStart, QByteArray &saved) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString file = dir.filePath(QStringLiteral("pigmora.ini"));
        Form1 form;
        form.Show();
        QFile start(file);
        if (start.open(QIODevice::ReadOnly))
            atStart = start.readAll();
        changePanel(form);
        const int endedBefore = ended.count();
        if (throughTheBar) {
            QTest::mouseClick(form.Command3, Qt::LeftButton);
            QPointer<Form2> bar = loadedBar();
            QVERIFY(bar);
            QTest::mouseClick(bar->Command2, Qt::LeftButton);
            QVERIFY(!bar->isLoaded());
            QTRY_VERIFY(!bar);
        } else {
            QTest::mouseClick(form.Command4, Qt::LeftButton);
        }
        // Both windows are unloaded and the run ends, once.
        QVERIFY(!form.isLoaded());
        QCOMPARE(Form1::loadedCount(), 0);
        QCOMPARE(ended.count(), endedBefore + 1);
        QFile written(file);
        if (written.open(QIODevice::ReadOnly))
            saved = written.readAll();
        QVERIFY(QDir::setCurrent(m_dir->path()));
    };

    QByteArray closeStart, closeSaved, barStart, barSaved;
    run(false, closeStart, closeSaved);
    if (QTest::currentTestFailed())
        return;
    run(true, barStart, barSaved);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(messages.messages.isEmpty());

    QVERIFY(!closeSaved.isEmpty());
    QCOMPARE(closeStart, barStart);
    QCOMPARE(barSaved, closeSaved);
    QCOMPARE(barSaved.count('\n'), 10);
    // The file holds the changed panel, not the lines it started with.
    QVERIFY(barSaved != barStart);
}

void CompactBarTest::hidingAndRestoringKeepsTheRunGoingUntilX()
{
    // As the application runs: a window of its own, deleted after its unload, and a run
    // that ends when the loaded set becomes empty.
    QPointer<Form1> form = new Form1;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Show();
    QEventLoop run;
    connect(&FormRuntime::instance(), &FormRuntime::LastFormUnloaded, &run, &QEventLoop::quit);
    QStringList steps;
    QPointer<Form2> bar;

    QTimer::singleShot(0, &run, [&] {
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        bar = loadedBar();
        steps << QStringLiteral("hidden");
        QTimer::singleShot(20, &run, [&] {
            // Only the bar shows; the hidden panel keeps the run alive.
            QVERIFY(bar && bar->isVisible());
            QTest::mouseClick(bar->Command1, Qt::LeftButton);
            steps << QStringLiteral("restored");
            QTimer::singleShot(20, &run, [&] {
                QVERIFY(!bar);
                QVERIFY(form && form->isVisible());
                QTest::mouseClick(form->Command3, Qt::LeftButton);
                bar = loadedBar();
                steps << QStringLiteral("hidden");
                QTimer::singleShot(20, &run, [&] {
                    QVERIFY(bar);
                    steps << QStringLiteral("x");
                    QTest::mouseClick(bar->Command2, Qt::LeftButton);
                });
            });
        });
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &run, [&] {
        steps << QStringLiteral("timeout");
        run.quit();
    });
    guard.start(10000);
    run.exec();

    QCOMPARE(steps, QStringList({u"hidden"_s, u"restored"_s, u"hidden"_s, u"x"_s}));
    // Both windows were deleted after their unload.
    QTRY_VERIFY(!form);
    QTRY_VERIFY(!bar);
}

void CompactBarTest::restoreThenCloseButtonEndsTheRun()
{
    QPointer<Form1> form = new Form1;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Show();
    QEventLoop run;
    connect(&FormRuntime::instance(), &FormRuntime::LastFormUnloaded, &run, &QEventLoop::quit);
    bool closed = false;

    QTimer::singleShot(0, &run, [&] {
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QTimer::singleShot(20, &run, [&] {
            QTest::mouseClick(loadedBar()->Command1, Qt::LeftButton);
            QTimer::singleShot(20, &run, [&] {
                closed = true;
                QTest::mouseClick(form->Command4, Qt::LeftButton);
            });
        });
    });
    QTimer::singleShot(10000, &run, &QEventLoop::quit);
    run.exec();

    QVERIFY(closed);
    QTRY_VERIFY(!form);
    QCOMPARE(Form1::loadedCount(), 0);
}

void CompactBarTest::memoOnTheBarLeavesTheWindowsAsTheyAre()
{
    const NoMemoEditors noEditors;
    QVERIFY(noEditors.isValid());
    MessageRecorder messages;
    Form1 form;
    form.Show();
    QTest::mouseClick(form.Command3, Qt::LeftButton);
    Form2 *bar = loadedBar();
    QVERIFY(bar);
    QSignalSpy ended(&FormRuntime::instance(), &FormRuntime::LastFormUnloaded);

    const auto settingsFile = [] {
        QFile file(QStringLiteral("pigmora.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = settingsFile();

    QTest::mouseClick(bar->Command3, Qt::LeftButton);

    // No editor to start: nothing happens and nothing is said.
    QVERIFY(messages.messages.isEmpty());
    QCOMPARE(loadedBar(), bar);
    QVERIFY(bar->isVisible());
    QVERIFY(!form.isVisible());
    QCOMPARE(ended.count(), 0);
    QCOMPARE(settingsFile(), before);
}

void CompactBarTest::screenReadersCanTellTheButtonsApart()
{
    Form1 form;
    form.Show();
    QTest::mouseClick(form.Command3, Qt::LeftButton);
    Form2 *bar = loadedBar();
    QVERIFY(bar);
    const auto name = [](QWidget *w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
    };
    QCOMPARE(name(bar->Label1), QStringLiteral("PIGMORA BAR"));
    QCOMPARE(name(bar->Command3), QStringLiteral("メモ"));
    QCOMPARE(name(bar->Command2), QStringLiteral("保存して終了"));
    QCOMPARE(name(bar->Command1), QStringLiteral("メイン画面に戻る"));
    QCOMPARE(QAccessible::queryAccessibleInterface(bar->Command2)->role(), QAccessible::Button);
    bar->Command1_Click();
}

PIGMORA_TEST_MAIN(CompactBarTest)
#include "tst_compactbar.moc"
