// How fast the dropper freezes the screen: the capture; the click on the dropper button
// to the overlay on screen with the frozen image (which the X server paints as the
// window's background when it maps it) and to the program's first paint of the loupe
// above it; the pick back to the main window on screen. Each against the
// floor of one full-screen MIT-SHM grab into a segment made for it, measured in the same
// run, alternating. Run under an X server (bench/dropper/run.sh).
#include "panel/form1.h"
#include "platform/designfont.h"
#include "screen/screenaccess.h"
#include "tools/form3.h"
#include "tools/loupewindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace {

xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The server has handled everything sent before this returns.
void roundTrip()
{
    xcb_connection_t *c = connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The floor: one grab of the whole root window through a segment made for that grab.
double floorGrab()
{
    xcb_connection_t *c = connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int w = screen->width_in_pixels, h = screen->height_in_pixels;
    QElapsedTimer t;
    t.start();
    const int id = shmget(IPC_PRIVATE, std::size_t(w) * h * 4, IPC_CREAT | 0600);
    void *address = shmat(id, nullptr, 0);
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    xcb_shm_attach(c, segment, std::uint32_t(id), 0);
    std::free(xcb_shm_get_image_reply(c,
                                      xcb_shm_get_image(c, screen->root, 0, 0, std::uint16_t(w),
                                                        std::uint16_t(h), ~0u,
                                                        XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
                                      nullptr));
    xcb_shm_detach(c, segment);
    xcb_flush(c);
    shmdt(address);
    shmctl(id, IPC_RMID, nullptr);
    return msSince(t);
}

// Notes the first paint of a widget of the given kind.
class PaintSpy : public QObject
{
public:
    std::function<bool(QObject *)> wanted;
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && wanted && wanted(watched))
            painted = true;
        return false;
    }
};

void waitForPaint(PaintSpy &spy)
{
    // Painting and the flush to the window system happen in one go: once the paint
    // event has been seen and the loop has returned, the frame has been sent.
    while (!spy.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    roundTrip();
}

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
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "needs an X server\n");
        return 1;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    // --rows: print the figures as tab-separated rows for bench/run.sh's table.
    const bool rows = argc > 2 && std::strcmp(argv[2], "--rows") == 0;
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());

    // Qt's own screen grab, once in a fresh process and then again: the fallback.
    QElapsedTimer t;
    t.start();
    (void)QGuiApplication::primaryScreen()->grabWindow(0);
    const double qtFirst = msSince(t);
    t.start();
    (void)QGuiApplication::primaryScreen()->grabWindow(0);
    const double qtAgain = msSince(t);

    panel::Form1 form1;
    form1.Show();
    if (!QTest::qWaitForWindowExposed(&form1))
        return 1;
    PaintSpy spy;
    app.installEventFilter(&spy);

    std::vector<double> floors, captures, maps, frames, picks;
    for (int run = -2; run < runs; ++run) {
        const double floor = floorGrab();

        t.start();
        const std::optional<platform::ScreenShot> shot =
            platform::ScreenAccess::forSession().frozenScreens();
        const double capture = msSince(t);
        if (!shot)
            return 1;

        spy.painted = false;
        spy.wanted = [](QObject *o) { return qobject_cast<tools::LoupeWindow *>(o) != nullptr; };
        t.start();
        form1.Command6->click();
        // The overlay is mapped when the click returns, and the X server paints the
        // frozen image as the window's background while it maps it.
        roundTrip();
        const double map = msSince(t);
        waitForPaint(spy);
        const double frame = msSince(t);

        tools::Form3 *form3 = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *f = qobject_cast<tools::Form3 *>(w); f && f->isLoaded())
                form3 = f;
        }
        if (!form3)
            return 1;
        spy.painted = false;
        spy.wanted = [&form1](QObject *o) { return o == &form1; };
        t.start();
        QTest::mousePress(form3->windowHandle(), Qt::LeftButton, {}, QPoint(400, 300));
        waitForPaint(spy);
        const double pick = msSince(t);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        if (run >= 0) {
            floors.push_back(floor);
            captures.push_back(capture);
            maps.push_back(map);
            frames.push_back(frame);
            picks.push_back(pick);
        }
    }

    const QSize size = QGuiApplication::primaryScreen()->geometry().size() *
                       QGuiApplication::primaryScreen()->devicePixelRatio();
    const double f = median(floors);
    if (rows) {
        const auto row = [&](const char *figure, double tool, double floor, const char *budget,
                             const char *met) {
            std::printf(
                "%s, %dx%d (ms)\t%.2f\t%s\t%s\t%s\t%s\n", figure, size.width(), size.height(), tool,
                floor > 0 ? QByteArray::number(floor, 'f', 2).data() : "-",
                floor > 0 ? QByteArray::number(tool / floor, 'f', 2).data() : "-", budget, met);
        };
        const double frozen = median(maps);
        row("dropper, click to frozen image on screen", frozen, f, "<= 2 x floor",
            frozen <= 2 * f ? "yes" : "no");
        const double loupe = median(frames);
        row("dropper, click to first paint with the loupe", loupe, f, "<= 1.5 x floor",
            loupe <= 1.5 * f ? "yes" : "no");
        row("dropper, pick back to the main window on screen", median(picks), 0, "-", "-");
        row("  context: QScreen::grabWindow, first in a process", qtFirst, f, "-", "-");
        return 0;
    }
    std::printf("screen %dx%d, %d runs, medians in ms\n", size.width(), size.height(), runs);
    std::printf("  %-44s %8.2f\n", "floor: one MIT-SHM grab, new segment", f);
    std::printf("  %-44s %8.2f  %5.2f x floor\n", "capture of every screen", median(captures),
                median(captures) / f);
    std::printf("  %-44s %8.2f  %5.2f x floor\n", "click to the frozen image on screen",
                median(maps), median(maps) / f);
    std::printf("  %-44s %8.2f  %5.2f x floor\n", "click to the first paint, loupe included",
                median(frames), median(frames) / f);
    std::printf("  %-44s %8.2f  %5.2f x floor\n", "pick to the main window on screen",
                median(picks), median(picks) / f);
    std::printf("  %-44s %8.2f\n", "QScreen::grabWindow, first in the process", qtFirst);
    std::printf("  %-44s %8.2f\n", "QScreen::grabWindow, again", qtAgain);
    return 0;
}
