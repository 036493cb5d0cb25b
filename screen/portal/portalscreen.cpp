#include "screen/portal/portalscreen.h"

#include "screen/desktopimage.h"
#include "screen/pngdecoder.h"
#include "screen/portal/portalfile.h"
#include "screen/portal/portalrequest.h"
#include "screen/shottiming.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

namespace {

// Far more than a PNG of the largest desktop the layout check lets through takes; the
// file is read in pieces up to it, never reserved at it.
constexpr qint64 MaxImageFileSize = qint64(1) << 28;
// The PNG signature and the header chunk's length, type, width and height.
constexpr qsizetype PngHeadLength = 24;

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
                                const std::function<QImage *(QSize)> &into, PngRowMemory *rows)
{
    const std::optional<QSize> size = screenshotPngSize(file.head(PngHeadLength));
    if (!size || !fits(layout, *size) || file.size() > longestPngOf(*size))
        return std::nullopt;
    const std::optional<QByteArray> bytes = file.readAll(longestPngOf(*size));
    if (!bytes)
        return std::nullopt;
    qCDebug(shotTiming, "%.1f file read (%lld bytes)", msSinceHide(), qlonglong(bytes->size()));
    QImage *target = into ? into(*size) : nullptr;
    qCDebug(shotTiming, "%.1f memory for the image", msSinceHide());
    std::optional<QImage> image = decodeScreenshotPng(*bytes, target, rows);
    qCDebug(shotTiming, "%.1f decoded", msSinceHide());
    return image;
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

QString screenshotRefusalText()
{
    return QCoreApplication::translate(
        "tools::Form3",
        "デスクトップがこのプログラムにスクリーンショットを許していません"
        "（スクリーンショットを許可するかの問いに「拒否」が選ばれました）。"
        "色はデスクトップの色の選択で取ります。\n\n"
        "GNOME の設定の「アプリケーション」にある「スクリーンショット」のスイッチは Flatpak "
        "のアプリだけのもので、"
        "このプログラムの許可はそこにありません。許可し直すには、端末で次を実行してから"
        "もう一度スポイトを押し、出てくる問いに「許可」と答えてください:\n"
        "gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore "
        "--object-path /org/freedesktop/impl/portal/PermissionStore "
        "--method org.freedesktop.impl.portal.PermissionStore.DeletePermission "
        "screenshot screenshot ''");
}

std::optional<QImage> readPortalScreenshot(const QString &uri, const DesktopLayout &layout,
                                           const PortalShotRequest &request,
                                           const std::function<QImage *(QSize)> &into,
                                           PngRowMemory *rows)
{
    const std::optional<PortalFile> file = PortalFile::open(uri, request);
    if (!file)
        return std::nullopt;
    std::optional<QImage> image;
    try {
        image = readImage(*file, layout, into, rows);
    } catch (const std::bad_alloc &) {
        // Memory for an image of a size the layout allows: the user is told, as for
        // any shot that cannot be read.
        return std::nullopt;
    }
    if (image)
        file->remove();
    return image;
}

std::optional<QString> portalScreenshotUri(const DesktopLayout &layout,
                                           const PortalShotRequest &request,
                                           std::chrono::milliseconds timeout,
                                           const std::function<void()> &whileWaiting,
                                           PortalShotFailure *failure)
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

std::optional<ScreenShot> captureScreensByPortal(const std::function<void()> &whileWaiting,
                                                 PortalShotFailure *failure)
{
    if (failure)
        *failure = PortalShotFailure::Failed;
    return captureScreensOfDesktop(
        [failure](const DesktopLayout &layout, const std::function<void()> &waiting,
                  const std::function<QImage *(QSize)> &into) -> std::optional<QImage> {
            const PortalShotRequest request = PortalShotRequest::now();
            // Made while the portal takes the shot, as the memory for its pixels is.
            PngRowMemory rows;
            const auto prepare = [&rows, &waiting] {
                rows = PngRowMemory(likelyDesktopImageSize());
                if (waiting)
                    waiting();
            };
            const std::optional<QString> uri =
                portalScreenshotUri(layout, request, PortalScreenshotTimeout, prepare, failure);
            return uri ? readPortalScreenshot(*uri, layout, request, into, &rows) : std::nullopt;
        },
        whileWaiting);
}

} // namespace platform
