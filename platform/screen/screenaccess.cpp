#include "platform/screen/screenaccess.h"

#include "platform/screen/portalscreenaccess.h"
#include "platform/screen/qtscreenaccess.h"
#include "platform/screen/waylandsession.h"
#include "platform/screen/x11screenaccess.h"

#include <QGuiApplication>

namespace platform {

ScreenAccess::~ScreenAccess() = default;

bool ScreenAccess::placeOnDevicePixels(QWidget *, const CapturedScreen &)
{
    return false;
}

bool ScreenAccess::showAsBackground(QWidget *, const CapturedScreen &)
{
    return false;
}

bool ScreenAccess::showImageAsBackground(QWidget *, const QImage &)
{
    return false;
}

std::optional<QPoint> ScreenAccess::nativePointerPosition()
{
    return std::nullopt;
}

bool ScreenAccess::moveNativePointer(QPoint)
{
    return false;
}

ScreenAccess::Way ScreenAccess::wayFor(QStringView platformName, bool xwayland)
{
    // "wayland", and "wayland-egl" or "wayland-xcomposite-..." where those are asked for.
    if (platformName.startsWith(QLatin1String("wayland")))
        return Way::Portal;
    if (platformName == QLatin1String("xcb"))
        return xwayland ? Way::PortalOnXwayland : Way::X11SharedMemory;
    return Way::QtGrab;
}

std::unique_ptr<ScreenAccess> ScreenAccess::make(Way way)
{
    switch (way) {
    case Way::X11SharedMemory:
        return std::make_unique<X11ScreenAccess>();
    case Way::QtGrab:
        return std::make_unique<QtScreenAccess>();
    case Way::PortalOnXwayland:
        return std::make_unique<PortalScreenAccess>(std::make_unique<X11ScreenAccess>());
    case Way::Portal:
        return std::make_unique<PortalScreenAccess>(nullptr);
    }
    return std::make_unique<QtScreenAccess>();
}

ScreenAccess &ScreenAccess::forSession()
{
    static const std::unique_ptr<ScreenAccess> access =
        make(wayFor(QGuiApplication::platformName(), xServerIsXwayland()));
    return *access;
}

} // namespace platform
