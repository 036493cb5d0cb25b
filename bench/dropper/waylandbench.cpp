// How fast the dropper freezes the screen in a Wayland session, where the image comes
// from the desktop portal: the click on the dropper button to the frozen image on screen
// (on Xwayland the X server paints it as the overlay is mapped; on Qt's Wayland platform
// the overlay's first frame shows it), against the floor of the portal's own Screenshot round trip
// (the call to its Response, the file left unread) measured alone in the same run,
// alternating. Run inside the session of tests/wayland/session.sh, through Xwayland
// (QT_QPA_PLATFORM=xcb) or on Qt's Wayland platform (QT_QPA_PLATFORM=wayland):
//   session.sh test bench_dropper_wayland [runs] [--rows]
#include "panel/form1.h"
#include "platform/designfont.h"
#include "platform/waylandsession.h"
#include "screen/kwin/kwinscreenshot.h"
#include "screen/portal/portalrequest.h"
#include "screen/portal/portalscreen.h"
#include "screen/screenaccess.h"
#include "screen/shottiming.h"
#include "support/portalscreenshot.h"
#include "tools/form3.h"
#include "tools/frozenscreen.h"
#include "tools/loupewindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace {

using namespace std::chrono_literals;

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// On X11: the server has handled everything sent before this returns.
void roundTrip()
{
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t *c = x11->connection();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
}

// Everything this program sent has reached the window system.
void flushToWindowSystem()
{
    QCoreApplication::processEvents();
    roundTrip();
}

// The floor: one Screenshot call to its Response; the file it names is deleted unread.
double floorShot()
{
    QElapsedTimer t;
    t.start();
    const std::optional<platform::PortalRequest::Answer> answer = platform::PortalRequest::call(
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"),
        {QString()}, {{QStringLiteral("interactive"), false}}, 5s);
    const double ms = msSince(t);
    if (!answer || answer->response != 0)
        return -1;
    QFile::remove(QUrl(answer->results.value(QStringLiteral("uri")).toString()).toLocalFile());
    return ms;
}

// Notes the first paint with the loupe: the overlay's view paints it where windows cannot
// be placed; elsewhere the loupe is a window of its own (and the view, whose frozen screen
// the X server paints, paints nothing).
class PaintSpy : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && (qobject_cast<tools::FrozenScreen *>(watched) ||
                                               qobject_cast<tools::LoupeWindow *>(watched)))
            painted = true;
        return false;
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installDesignFontSubstitutes();
    if (!platform::isWaylandSession()) {
        std::fprintf(stderr, "needs a Wayland session\n");
        return 1;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const bool rows = argc > 2 && std::strcmp(argv[2], "--rows") == 0;
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());

    panel::Form1 form1;
    form1.Show();
    if (!QTest::qWaitForWindowExposed(&form1))
        return 1;
    PaintSpy spy;
    app.installEventFilter(&spy);

    // Under KWin, its own screenshot taken alone too, where KWin allows this program it.
    const bool kwin = platform::ScreenAccess::kwinOnSessionBus();
    std::vector<double> floors, reads, frozen, paints, kwinShots;
    bool serverPaints = false;
    for (int run = -2; run < runs; ++run) {
        const double floor = floorShot();
        if (floor < 0)
            return 1;
        QElapsedTimer read;
        read.start();
        if (!portalScreenshot(platform::screensLayout()))
            return 1;
        const double shot = msSince(read);
        double kwinShot = -1;
        if (kwin) {
            QElapsedTimer k;
            k.start();
            if (platform::kwinDesktopShot(platform::screensLayout(), 5s).outcome ==
                platform::KWinShot::Outcome::Taken)
                kwinShot = msSince(k);
        }

        spy.painted = false;
        QElapsedTimer t;
        t.start();
        form1.Command6->click();
        // The image is read before the click returns and the overlay is mapped; where the
        // X server holds the image it paints it as the overlay's background then, and
        // has done so once it answers.
        roundTrip();
        const double mapped = msSince(t);
        qCDebug(platform::shotTiming, "%.1f overlay mapped, %.1f after the click",
                platform::msSinceHide(), mapped);
        while (!spy.painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        flushToWindowSystem();
        const double painted = msSince(t);
        qCDebug(platform::shotTiming, "%.1f first paint on screen, %.1f after the click",
                platform::msSinceHide(), painted);

        tools::Form3 *form3 = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *f = qobject_cast<tools::Form3 *>(w); f && f->isLoaded())
                form3 = f;
        }
        if (!form3)
            return 1;
        serverPaints = bool(form3->views().first()->screen().serverPixels);
        QTest::keyClick(form3, Qt::Key_Escape);
        if (!QTest::qWaitForWindowExposed(&form1))
            return 1;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The compositor maps the main window again before the next shot.
        QTest::qWait(100);

        if (run >= 0) {
            floors.push_back(floor);
            reads.push_back(shot);
            frozen.push_back(serverPaints ? mapped : painted);
            paints.push_back(painted);
            if (kwinShot >= 0)
                kwinShots.push_back(kwinShot);
        }
    }

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    const QString platformName = QGuiApplication::platformName();
    const double f = median(floors), tool = median(frozen);
    if (rows) {
        std::printf("dropper on Wayland (%s), click to frozen image on screen, %dx%d (ms)\t%.2f\t"
                    "%.2f\t%.2f\t<= 1.3 x floor\t%s\n",
                    qPrintable(platformName), size.width(), size.height(), tool, f, tool / f,
                    tool <= 1.3 * f ? "yes" : "no");
        std::printf(
            "  context: the portal's shot read into an image (PNG), %s\t%.2f\t%.2f\t%.2f\t-\t-\n",
            qPrintable(platformName), median(reads), f, median(reads) / f);
        if (serverPaints)
            std::printf(
                "  context: click to first paint with the loupe, %s\t%.2f\t%.2f\t%.2f\t-\t-\n",
                qPrintable(platformName), median(paints), f, median(paints) / f);
        if (!kwinShots.empty())
            std::printf("  context: KWin's ScreenShot2 alone, read into an image, %s\t%.2f\t%.2f\t"
                        "%.2f\t-\t-\n",
                        qPrintable(platformName), median(kwinShots), f, median(kwinShots) / f);
        return 0;
    }
    std::printf("Wayland session, Qt platform %s, screen %dx%d, %d runs, medians in ms\n",
                qPrintable(platformName), size.width(), size.height(), runs);
    std::printf("  %-44s %8.2f\n", "floor: the portal's Screenshot round trip", f);
    std::printf("  %-44s %8.2f  %5.2f x floor\n", "the shot read into an image (PNG)",
                median(reads), median(reads) / f);
    std::printf("  %-44s %8.2f  %5.2f x floor%s\n", "click to the frozen image on screen", tool,
                tool / f, serverPaints ? " (painted by the X server)" : "");
    std::printf("  %-44s %8.2f  %5.2f x floor\n", "click to the first paint, loupe included",
                median(paints), median(paints) / f);
    if (!kwinShots.empty())
        std::printf("  %-44s %8.2f  %5.2f x floor\n", "KWin's ScreenShot2 alone, read",
                    median(kwinShots), median(kwinShots) / f);
    return 0;
}
