#include "platform/portalscreen.h"

#include "platform/desktopimage.h"
#include "platform/pngdecoder.h"
#include "platform/portalrequest.h"
#include "platform/x11sharedimage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QUrl>

#include <cstdlib>
#include <xcb/xcb.h>

namespace platform {

namespace {

// Far more than a PNG of the largest desktop takes.
constexpr qint64 MaxImageFileSize = qint64(1) << 30;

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

} // namespace

std::optional<QByteArray> portalScreenshotFile(std::chrono::milliseconds timeout,
                                               const std::function<void()> &whileWaiting)
{
    const std::optional<PortalRequest::Answer> answer = PortalRequest::call(
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"),
        {QString()}, {{QStringLiteral("interactive"), false}}, timeout, whileWaiting);
    if (!answer || answer->response != 0)
        return std::nullopt;
    const QUrl uri(answer->results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile())
        return std::nullopt;
    const QString path = uri.toLocalFile();
    QByteArray bytes;
    {
        QFile file(path);
        // A regular file of a size a screenshot can have; never a pipe or a device.
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) &&
            file.size() <= MaxImageFileSize)
            bytes = file.read(MaxImageFileSize);
    }
    // The file was made for this request and nothing else will read it.
    QFile::remove(path);
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<QImage> decodeScreenshot(const QByteArray &file, QImage *into)
{
    if (std::optional<QImage> decoded = decodeScreenshotPng(file, into))
        return decoded;
    // Any other kind of image Qt reads.
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

std::optional<QImage> portalScreenshot(std::chrono::milliseconds timeout)
{
    const std::optional<QByteArray> file = portalScreenshotFile(timeout);
    return file ? decodeScreenshot(*file) : std::nullopt;
}

std::optional<ScreenShot> captureScreensByPortal(const std::function<void()> &whileWaiting)
{
    // What the window system still holds of a window just hidden (the main window) goes
    // out first, so that the compositor has taken it away before the portal asks it
    // for the desktop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        // On Xwayland: once the X server has answered, it has handled the unmap too.
        xcb_connection_t *c = x11->connection();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    // On Xwayland the image is decoded straight into memory the X server shares, so that
    // the server paints the overlay's frozen screens itself the moment it maps them, as
    // on any other X server. That memory is made while the portal takes the shot, at the
    // size the shot will most likely have, and made again should the shot differ.
    std::optional<x11::RootGrab> shared;
    const std::optional<QByteArray> file =
        portalScreenshotFile(PortalScreenshotTimeout, [&shared, &whileWaiting] {
            shared = x11::sharedImage(likelyDesktopImageSize());
            if (whileWaiting)
                whileWaiting();
        });
    if (!file)
        return std::nullopt;
    const std::optional<QSize> size = screenshotPngSize(*file);
    if (!size)
        shared.reset();
    else if (!shared || shared->image.size() != *size)
        shared = x11::sharedImage(*size);
    std::optional<QImage> desktop = decodeScreenshot(*file, shared ? &shared->image : nullptr);
    if (!desktop)
        return std::nullopt;
    // Read some other way (Qt's reader): the server's copy does not hold it.
    if (shared && desktop->constBits() != shared->image.constBits())
        shared.reset();
    // The desktop image is the only one left to hold the pixels, so that giving it its
    // ratio below copies nothing.
    if (shared)
        shared->image = QImage();
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<QRect> geometries;
    QList<qreal> ratios;
    for (const QScreen *screen : screens) {
        geometries.append(screen->geometry());
        ratios.append(screen->devicePixelRatio());
    }
    const std::optional<QList<ScreenPart>> parts =
        screenPartsOfDesktopImage(geometries, ratios, desktop->size());
    if (!parts)
        return std::nullopt;
    ScreenShot shot;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const ScreenPart &part = (*parts)[i];
        QImage image = part.rect != desktop->rect() ? desktop->copy(part.rect)
                       : i + 1 == screens.size()    ? std::move(*desktop)
                                                    : *desktop;
        image.setDevicePixelRatio(part.ratio);
        shot.append({screens[i]->name(), geometries[i], image, part.rect.topLeft(),
                     shared ? shared->pixmap : nullptr, part.rect});
    }
    return shot;
}

} // namespace platform
