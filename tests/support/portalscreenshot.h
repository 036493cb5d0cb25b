#pragma once

// The whole desktop through the XDG desktop portal, in one call: the portal's shot read
// as the dropper reads it, for the tests of the portal way and the benchmark that times
// it against the portal's own round trip.

#include "screen/portal/portalscreen.h"

#include <QImage>
#include <chrono>
#include <optional>

// The desktop's image as readPortalScreenshot() reads the file the portal names; nothing
// when no portal answers within `timeout`, the user or the portal cancels, or the file is
// refused.
inline std::optional<QImage>
portalScreenshot(const platform::DesktopLayout &layout,
                 std::chrono::milliseconds timeout = platform::PortalScreenshotTimeout)
{
    const platform::PortalShotRequest request = platform::PortalShotRequest::now();
    const std::optional<QString> uri = platform::portalScreenshotUri(layout, request, timeout, {});
    return uri ? platform::readPortalScreenshot(*uri, layout, request) : std::nullopt;
}
