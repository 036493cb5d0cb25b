#pragma once

#include "screen/capturedscreen.h"
#include "screen/desktopshot.h"
#include "screen/pngdecoder.h"
#include "screen/portal/portalfile.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace platform {

// How long the dropper waits for the desktop portal's screenshot before it tells the
// user that the screen cannot be read. The portal answers in a tenth of a second, but
// the first time a program asks, GNOME's asks the user whether it may, and waits 25 s
// for the answer (the time xdg-desktop-portal gives its own call to the dialog): a
// little longer than that, with Esc to give up meanwhile.
inline constexpr std::chrono::milliseconds PortalScreenshotTimeout{30000};

// Why the portal gave no screenshot.
enum class PortalShotFailure
{
    // The user gave up waiting, with Esc.
    Cancelled,
    // The desktop refuses this program screenshots: the user said no once (GNOME keeps
    // that in its permission store, and answers every later request at once with 2).
    Refused,
    // Anything else: no portal, no answer in time, a file that cannot be read.
    Failed,
};

// Whether the desktop's permission store holds a "no" to screenshots for programs that
// are not sandboxed (application id ""), as GNOME's portal stores it.
bool screenshotsRefusedByStore();

// The message for a desktop that refuses this program screenshots: what the user chose,
// and how to allow them again. In the dropper's words (its translation context).
QString screenshotRefusalText();

// Asks the XDG desktop portal for a shot of the whole desktop (Screenshot, not
// interactive) and gives the uri of the file its answer to `request` names, for
// readPortalScreenshot(); `whileWaiting` runs while the portal takes it. Nothing when no
// portal answers within `timeout` or the user or the portal cancels; `failure` (unless
// null) says why. An answer that comes after the user gave the wait up, but within
// `timeout` of the request (a permission dialog answered late), has its file checked and
// deleted as any, from the event loop; one after that is neither read nor deleted: so
// long after the request, the file it names may be anything.
std::optional<QString> portalScreenshotUri(const DesktopLayout &layout,
                                           const PortalShotRequest &request,
                                           std::chrono::milliseconds timeout,
                                           const std::function<void()> &whileWaiting,
                                           PortalShotFailure *failure = nullptr);

// The image in the file a portal's answer to `request` names by `uri` (see PortalFile),
// in Format_RGB32, of a size that fits `layout`: only a PNG of the kind portals write
// (see decodeScreenshotPng()), whose declared size is checked before anything is
// allocated for its pixels. The file is deleted once it was read as such an image, since
// it was made for this request only; any other file is left as it is. `into` gives
// memory to decode into for the declared size, or nothing; `rows`, where given, is the
// memory the PNG's rows are inflated into.
std::optional<QImage> readPortalScreenshot(const QString &uri, const DesktopLayout &layout,
                                           const PortalShotRequest &request,
                                           const std::function<QImage *(QSize)> &into = {},
                                           PngRowMemory *rows = nullptr);

// Every screen, cut from the portal's image of the desktop. The screens' native origins
// are their places in that image; on Xwayland the X server keeps a copy of it.
// `whileWaiting` runs while the portal takes the shot. Where there is no shot, `failure`
// (unless null) says why.
std::optional<ScreenShot> captureScreensByPortal(const std::function<void()> &whileWaiting = {},
                                                 PortalShotFailure *failure = nullptr);

} // namespace platform
