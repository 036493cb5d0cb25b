#pragma once

#include "platform/screenaccess.h"

#include <QImage>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace platform {

// How long the dropper waits for the desktop portal's screenshot before it tells the
// user that the screen cannot be read. The portal answers in a tenth of a second; a
// portal that hangs must not leave the user without a window for longer than this.
inline constexpr std::chrono::milliseconds PortalScreenshotTimeout{5000};

// The whole desktop through the XDG desktop portal (Screenshot, not interactive): the
// image the portal names, read and then deleted, since it was made for this request
// only. Nothing when no portal answers in time, the user or the portal cancels, or the
// image cannot be read.
std::optional<QImage> portalScreenshot(std::chrono::milliseconds timeout = PortalScreenshotTimeout);

// The two steps of it: the file's contents (the file deleted), and the image decoded,
// into `into` where it is given (see decodeScreenshotPng()). `whileWaiting` runs while
// the portal takes the shot.
std::optional<QByteArray>
portalScreenshotFile(std::chrono::milliseconds timeout = PortalScreenshotTimeout,
                     const std::function<void()> &whileWaiting = {});
std::optional<QImage> decodeScreenshot(const QByteArray &file, QImage *into = nullptr);

// Every screen, cut from the portal's image of the desktop. The screens' native origins
// are their places in that image; on Xwayland the X server keeps a copy of it.
// `whileWaiting` runs while the portal takes the shot.
std::optional<ScreenShot> captureScreensByPortal(const std::function<void()> &whileWaiting = {});

} // namespace platform
