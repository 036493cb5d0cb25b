// The windows open inside their screen's available area: the main window, the compact bar
// and the about box, on the screen layout, scale and language the test is run with (see
// CMakeLists.txt: 1920x1080 and 1366x768 at scales 1, 1.5 and 2, in both languages).
#include "panel/form1.h"
#include "platform/screenfit.h"
#include "process/interfacelanguage.h"
#include "support/messagerecorder.h"
#include "support/testmain.h"
#include "support/workdirectory.h"
#include "windows/form2.h"
#include "windows/frmabout.h"

#include <QScreen>
#include <QtTest>
#include <cmath>
#include <memory>

using panel::Form1;

namespace {

// One edge of the window: the design's start where the window fits from there, the
// area's far edge less the window's length where it would cross it, the area's start
// where it cannot fit.
int expectedStart(int design, int length, int areaStart, int areaLength)
{
    if (length > areaLength)
        return areaStart;
    return std::min(std::max(design, areaStart), areaStart + areaLength - length);
}

template <typename Window> Window *loaded()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Window *>(w); window && window->isLoaded())
            return window;
    }
    return nullptr;
}

} // namespace

class WindowPlacementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void aPlaceIsKeptWhereItFitsAndMovedJustEnoughWhereNot_data();
    void aPlaceIsKeptWhereItFitsAndMovedJustEnoughWhereNot();
    void theWindowsOpenInsideTheAvailableArea_data();
    void theWindowsOpenInsideTheAvailableArea();

private:
    WorkDirectory m_dir;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<Form1> m_form;
};

void WindowPlacementTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    platform::installInterfaceTranslation();
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    qInfo("screen %dx%d logical, device pixel ratio %g", screen->geometry().width(),
          screen->geometry().height(), screen->devicePixelRatio());
}

void WindowPlacementTest::init()
{
    QFile::remove(QStringLiteral("pigmora.ini"));
    m_messages = std::make_unique<MessageRecorder>();
}

void WindowPlacementTest::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<windows::frmAbout *>(w))
            delete box;
        else if (auto *bar = qobject_cast<windows::Form2 *>(w))
            delete bar;
    }
    m_form.reset();
    m_messages.reset();
}

void WindowPlacementTest::aPlaceIsKeptWhereItFitsAndMovedJustEnoughWhereNot_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("place");
    const QRect screen(0, 0, 960, 540);
    // clang-format off
    QTest::newRow("fits") << QRect(3, 22, 160, 500) << screen << screen << QPoint(3, 22);
    QTest::newRow("crosses the bottom") << QRect(3, 22, 160, 530) << screen << screen << QPoint(3, 10);
    QTest::newRow("crosses the right") << QRect(900, 22, 160, 300) << screen << screen << QPoint(800, 22);
    QTest::newRow("taller than the screen") << QRect(3, 22, 160, 600) << screen << screen << QPoint(3, 0);
    QTest::newRow("wider and taller") << QRect(3, 22, 1000, 600) << screen << screen << QPoint(0, 0);
    // A panel at the top and a dock at the left take part of the screen.
    QTest::newRow("under a top panel") << QRect(3, 22, 160, 300) << QRect(50, 32, 910, 508) << screen << QPoint(50, 32);
    QTest::newRow("taller than the area under a panel") << QRect(3, 22, 160, 600) << QRect(0, 32, 960, 508) << screen << QPoint(3, 32);
    // The compact bar lies 5 pixels past the screen's left edge by design.
    QTest::newRow("past the left edge by design") << QRect(-5, 1, 20, 480) << screen << screen << QPoint(-5, 1);
    QTest::newRow("past the left edge, taller than the screen") << QRect(-5, 1, 20, 600) << screen << screen << QPoint(-5, 0);
    QTest::newRow("past the left edge, beside a dock") << QRect(-5, 1, 20, 480) << QRect(50, 0, 910, 540) << screen << QPoint(45, 1);
    // A screen left of and above the first.
    const QRect other(-640, -480, 640, 480);
    QTest::newRow("on a screen at a negative origin") << QRect(-600, -400, 160, 514) << other << other << QPoint(-600, -480);
    // clang-format on
}

void WindowPlacementTest::aPlaceIsKeptWhereItFitsAndMovedJustEnoughWhereNot()
{
    QFETCH(QRect, window);
    QFETCH(QRect, available);
    QFETCH(QRect, screen);
    QFETCH(QPoint, place);
    QCOMPARE(platform::fittedPlace(window, available, screen), place);
}

void WindowPlacementTest::theWindowsOpenInsideTheAvailableArea_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "Form1";
    QTest::newRow("compact bar") << "Form2";
    QTest::newRow("about box") << "frmAbout";
}

void WindowPlacementTest::theWindowsOpenInsideTheAvailableArea()
{
    QFETCH(QString, window);
    m_form = std::make_unique<Form1>();
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QWidget *shown = m_form.get();
    // The design's places, in logical pixels.
    QPoint design(3, 22);
    if (window == QLatin1String("Form2")) {
        QTest::mouseClick(m_form->Command3, Qt::LeftButton);
        shown = loaded<windows::Form2>();
        design = QPoint(-5, 1);
    } else if (window == QLatin1String("frmAbout")) {
        QTest::mouseClick(m_form->Command2, Qt::LeftButton);
        shown = loaded<windows::frmAbout>();
    }
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));

    const QRect area = shown->screen()->availableGeometry();
    const QRect frame = shown->frameGeometry();
    const QString seen = QStringLiteral("%1 at %2,%3 %4x%5 on %6x%7")
                             .arg(window)
                             .arg(frame.x())
                             .arg(frame.y())
                             .arg(frame.width())
                             .arg(frame.height())
                             .arg(area.width())
                             .arg(area.height());
    qInfo("%s", qPrintable(seen));
    // The bar's left edge lies past the screen's by design, by as much as ever.
    const int overhang = window == QLatin1String("Form2") ? 5 : 0;
    // At a fractional scale a place may lie between two device pixels: Qt rounds it to one
    // of them, a logical pixel either way.
    const double ratio = shown->devicePixelRatioF();
    const int slack = ratio == std::floor(ratio) ? 0 : 1;
    const int left =
        expectedStart(design.x(), frame.width(), area.left() - overhang, area.width() + overhang);
    const int top = expectedStart(design.y(), frame.height(), area.top(), area.height());
    QVERIFY2(std::abs(frame.left() - left) <= slack, qPrintable(seen));
    QVERIFY2(std::abs(frame.top() - top) <= slack, qPrintable(seen));
    if (frame.height() <= area.height())
        QVERIFY2(frame.bottom() <= area.bottom(), qPrintable(seen));
    if (frame.width() <= area.width())
        QVERIFY2(frame.right() <= area.right(), qPrintable(seen));
    // The top left corner is on the screen whatever the size.
    QVERIFY2(area.adjusted(-overhang - slack, 0, 0, 0).contains(frame.topLeft()), qPrintable(seen));
}

PIGMORA_TEST_MAIN(WindowPlacementTest)
#include "tst_windowplacement.moc"
