#include "screen/portal/portalscreen.h"

#include "screen/desktopimage.h"
#include "screen/pngdecoder.h"
#include "screen/portal/portalfile.h"
#include "screen/portal/portalrequest.h"
#include "screen/x11/x11sharedmemory.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <xcb/xcb.h>

namespace platform {

namespace {

// Far more than a PNG of the largest desktop the layout check lets through takes; the
// file is read in pieces up to it, never reserved at it.
constexpr qint64 MaxImageFileSize = qint64(1) << 28;
// The PNG signature and the header chunk's length, type, width and height.
constexpr qsizetype PngHeadLength = 24;

// The size of the portal's image of the desktop, as it most likely comes: the rectangle
// that holds every screen, at the primary screen's scale.
QSize likelyDesktopImageSize()
{
    QRect desktop;
    for (const QScreen *screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    const QScreen *primary = QGuiApplication::primaryScreen();
    const qreal ratio = primary ? primary->devicePixelRatio() : 1.0;
    return {qRound(desktop.width() * ratio), qRound(desktop.height() * ratio)};
}

// An image the X server paints from as it stands (on Xwayland), or nothing.
std::optional<x11::SharedImage> imageToPaint(QSize size)
{
    const std::optional<x11::SharedMemory> memory = x11::SharedMemory::ofServer();
    return memory ? memory->imageToPaint(size) : std::nullopt;
}

bool fits(const DesktopLayout &layout, QSize size)
{
    return size.isValid() &&
           screenPartsOfDesktopImage(layout.geometries, layout.ratios, size).has_value();
}

// The longest a PNG file of an image of `size` can be: its pixels' bytes, each row with
// its filter byte, stored without compression (five bytes of every 65535 more) in chunks
// of a few kilobytes (twelve bytes each), and a megabyte of other chunks. A longer one is
// no shot, and is not read: reading and checking it would take the longer.
qint64 longestPngOf(QSize size)
{
    const qint64 raw = qint64(size.height()) * (qint64(size.width()) * 4 + 1);
    return std::min(MaxImageFileSize, raw + raw / 64 + (qint64(1) << 20));
}

// Only a PNG of the kind portals write, read by the project's own decoder: no other
// reader of Qt's sees the file (an SVG renders for as long as its paths make it, and a
// JPEG's reader fills what it cannot read in grey), and a file the decoder reports
// damaged gives no image.
std::optional<QImage> readImage(const PortalFile &file, const DesktopLayout &layout,
                                const std::function<QImage *(QSize)> &into)
{
    const std::optional<QSize> size = screenshotPngSize(file.head(PngHeadLength));
    if (!size || !fits(layout, *size) || file.size() > longestPngOf(*size))
        return std::nullopt;
    const std::optional<QByteArray> bytes = file.readAll(longestPngOf(*size));
    if (!bytes)
        return std::nullopt;
    return decodeScreenshotPng(*bytes, into ? into(*size) : nullptr);
}

std::optional<QString> portalScreenshotUri(const DesktopLayout &layout,
                                           const PortalShotRequest &request,
                                           std::chrono::milliseconds timeout,
                                           const std::function<void()> &whileWaiting,
                                           PortalShotFailure *failure = nullptr)
{
    const std::optional<PortalRequest::Answer> answer = PortalRequest::call(
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"),
        {QString()}, {{QStringLiteral("interactive"), false}}, timeout, whileWaiting,
        [layout, request](const PortalRequest::Answer &late) {
            // Nobody waits for it any more, but the shot is not left behind either: it is
            // checked as any, and deleted only where it is one.
            if (late.response == 0)
                readPortalScreenshot(late.results.value(QStringLiteral("uri")).toString(), layout,
                                     request);
        });
    if (!answer || answer->response != 0) {
        if (failure) {
            // A 2 alone says nothing of why: the store tells a refusal from a failure. A 1
            // from the portal itself is no choice of the user's for a shot that asks
            // nothing: KDE's answers so where it cannot save the shot.
            *failure = answer && answer->escaped ? PortalShotFailure::Cancelled
                       : answer && answer->response == 2 && screenshotsRefusedByStore()
                           ? PortalShotFailure::Refused
                           : PortalShotFailure::Failed;
        }
        return std::nullopt;
    }
    return answer->results.value(QStringLiteral("uri")).toString();
}

} // namespace

bool screenshotsRefusedByStore()
{
    QDBusMessage lookup = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
        QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"),
        QStringLiteral("org.freedesktop.impl.portal.PermissionStore"), QStringLiteral("Lookup"));
    lookup.setArguments({QStringLiteral("screenshot"), QStringLiteral("screenshot")});
    // Its answer's first half: the permissions, by application id.
    qDBusRegisterMetaType<QMap<QString, QStringList>>();
    // The store answers at once; one that does not is no evidence of a refusal.
    const QDBusReply<QMap<QString, QStringList>> reply =
        QDBusConnection::sessionBus().call(lookup, QDBus::Block, 1000);
    return reply.isValid() && reply.value().value(QString()) == QStringList{QStringLiteral("no")};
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

std::optional<QImage> readPortalScreenshot(const QString &uri, const DesktopLayout &layout,
                                           const PortalShotRequest &request,
                                           const std::function<QImage *(QSize)> &into)
{
    const std::optional<PortalFile> file = PortalFile::open(uri, request);
    if (!file)
        return std::nullopt;
    std::optional<QImage> image;
    try {
        image = readImage(*file, layout, into);
    } catch (const std::bad_alloc &) {
        // Memory for an image of a size the layout allows: the user is told, as for
        // any shot that cannot be read.
        return std::nullopt;
    }
    if (image)
        file->remove();
    return image;
}

std::optional<QImage> portalScreenshot(const DesktopLayout &layout,
                                       std::chrono::milliseconds timeout)
{
    const PortalShotRequest request = PortalShotRequest::now();
    const std::optional<QString> uri = portalScreenshotUri(layout, request, timeout, {});
    return uri ? readPortalScreenshot(*uri, layout, request) : std::nullopt;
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
    const QList<QScreen *> screens = QGuiApplication::screens();
    const DesktopLayout layout = screensLayout();
    // On Xwayland the image is put straight into memory the X server shares, so that the
    // server paints the overlay's frozen screens itself the moment it maps them, as on
    // any other X server. That memory is made while the shot is taken, at the size the
    // shot will most likely have, and made again should the shot differ.
    std::optional<x11::SharedImage> shared;
    std::optional<QImage> desktop = shoot(
        layout,
        [&shared, &whileWaiting] {
            shared = imageToPaint(likelyDesktopImageSize());
            if (whileWaiting)
                whileWaiting();
        },
        [&shared](QSize size) -> QImage * {
            if (!shared || shared->image.size() != size)
                shared = imageToPaint(size);
            return shared ? &shared->image : nullptr;
        });
    if (!desktop)
        return std::nullopt;
    // Read some other way (Qt's reader): the server's copy does not hold it.
    if (shared && desktop->constBits() != shared->image.constBits())
        shared.reset();
    // The desktop image is the only one left to hold the pixels, so that giving it its
    // ratio below copies nothing.
    if (shared)
        shared->image = QImage();
    const std::optional<QList<ScreenPart>> parts =
        screenPartsOfDesktopImage(layout.geometries, layout.ratios, desktop->size());
    if (!parts)
        return std::nullopt;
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

std::optional<ScreenShot> captureScreensByPortal(const std::function<void()> &whileWaiting,
                                                 PortalShotFailure *failure)
{
    if (failure)
        *failure = PortalShotFailure::Failed;
    return captureScreensOfDesktop(
        [failure](const DesktopLayout &layout, const std::function<void()> &waiting,
                  const std::function<QImage *(QSize)> &into) -> std::optional<QImage> {
            const PortalShotRequest request = PortalShotRequest::now();
            const std::optional<QString> uri =
                portalScreenshotUri(layout, request, PortalScreenshotTimeout, waiting, failure);
            return uri ? readPortalScreenshot(*uri, layout, request, into) : std::nullopt;
        },
        whileWaiting);
}

} // namespace platform
