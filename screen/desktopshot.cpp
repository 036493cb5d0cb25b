#include "screen/desktopshot.h"

#include "screen/desktopimage.h"
#include "screen/shottiming.h"
#include "screen/x11/x11sharedmemory.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>

namespace platform {

namespace {

// An image the X server paints from as it stands (on Xwayland), or nothing.
std::optional<x11::SharedImage> imageToPaint(QSize size)
{
    const std::optional<x11::SharedMemory> memory = x11::SharedMemory::ofServer();
    return memory ? memory->imageToPaint(size) : std::nullopt;
}

// An image whose every page is there: the first writes to fresh memory, a page fault
// each, cost as much as decoding a shot into it.
void touched(QImage &image)
{
    image.fill(0);
}

} // namespace

QSize likelyDesktopImageSize()
{
    QRect desktop;
    for (const QScreen *screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    const QScreen *primary = QGuiApplication::primaryScreen();
    const qreal ratio = primary ? primary->devicePixelRatio() : 1.0;
    return {qRound(desktop.width() * ratio), qRound(desktop.height() * ratio)};
}

DesktopLayout screensLayout()
{
    DesktopLayout layout;
    for (const QScreen *screen : QGuiApplication::screens()) {
        layout.geometries.append(screen->geometry());
        layout.ratios.append(screen->devicePixelRatio());
    }
    return layout;
}

std::optional<ScreenShot> captureScreensOfDesktop(const DesktopShooter &shoot,
                                                  const std::function<void()> &whileWaiting)
{
    // What the window system still holds of a window just hidden (the main window) goes
    // out first, so that the compositor has taken it away before it is asked for the
    // desktop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // On Xwayland: once the X server has answered, it has handled the unmap too. (Qt's
    // offscreen platform gives the X11 interface without a connection.)
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t *c = x11 ? x11->connection() : nullptr)
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    qCDebug(shotTiming, "%.1f window system up to date", msSinceHide());
    // Followed through the wait, which runs the event loop: a screen may come or go, or
    // change its place, meanwhile.
    const QList<QScreen *> before = QGuiApplication::screens();
    const QList<QPointer<QScreen>> screens(before.cbegin(), before.cend());
    const DesktopLayout layout = screensLayout();
    // On Xwayland the image is put straight into memory the X server shares, so that the
    // server paints the overlay's frozen screens itself the moment it maps them, as on
    // any other X server. That memory is made while the shot is taken, at the size the
    // shot will most likely have, and made again should the shot differ.
    std::optional<x11::SharedImage> shared;
    // Elsewhere an image of this program's own, made meanwhile too.
    QImage own;
    std::optional<QImage> desktop = shoot(
        layout,
        [&shared, &own, &whileWaiting] {
            const QSize likely = likelyDesktopImageSize();
            shared = imageToPaint(likely);
            if (shared)
                touched(shared->image);
            else if (!likely.isEmpty()) {
                own = QImage(likely, QImage::Format_RGB32);
                touched(own);
            }
            qCDebug(shotTiming, "%.1f memory to paint from made", msSinceHide());
            if (whileWaiting)
                whileWaiting();
        },
        [&shared, &own](QSize size) -> QImage * {
            if (!shared || shared->image.size() != size)
                shared = imageToPaint(size);
            if (shared)
                return &shared->image;
            if (own.size() != size)
                own = QImage(size, QImage::Format_RGB32);
            return own.isNull() ? nullptr : &own;
        });
    if (!desktop)
        return std::nullopt;
    // The shot is of a layout that is gone; its parts would be cut for screens that are no
    // longer there, or no longer where they were.
    const DesktopLayout now = screensLayout();
    if (QGuiApplication::screens() != before ||
        !std::all_of(screens.cbegin(), screens.cend(), [](const auto &s) { return !s.isNull(); }) ||
        now.geometries != layout.geometries || now.ratios != layout.ratios)
        return std::nullopt;
    // Read some other way (Qt's reader): the server's copy does not hold it.
    if (shared && desktop->constBits() != shared->image.constBits())
        shared.reset();
    // The desktop image is the only one left to hold the pixels, so that giving it its
    // ratio below copies nothing.
    if (shared)
        shared->image = QImage();
    own = QImage();
    const std::optional<QList<ScreenPart>> parts =
        screenPartsOfDesktopImage(layout.geometries, layout.ratios, desktop->size());
    if (!parts)
        return std::nullopt;
    qCDebug(shotTiming, "%.1f desktop image taken", msSinceHide());
    ScreenShot shot;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const ScreenPart &part = (*parts)[i];
        QImage image = part.rect != desktop->rect() ? desktop->copy(part.rect)
                       : i + 1 == screens.size()    ? std::move(*desktop)
                                                    : *desktop;
        if (image.isNull())
            return std::nullopt;
        image.setDevicePixelRatio(part.ratio);
        shot.append({screens[i]->name(), layout.geometries[i], image, part.rect.topLeft(),
                     shared ? shared->pixmap : nullptr, part.rect});
    }
    return shot;
}

} // namespace platform
