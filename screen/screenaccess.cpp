#include "screen/screenaccess.h"

#include "platform/waylandsession.h"
#include "screen/kwin/kwinscreenaccess.h"
#include "screen/portal/portalscreenaccess.h"
#include "screen/qt/qtscreenaccess.h"
#include "screen/x11/x11screenaccess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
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

ScreenAccess::Failure ScreenAccess::lastFailure() const
{
    return Failure::Unreadable;
}

std::optional<QRgb> ScreenAccess::pickColour(bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    return std::nullopt;
}

ScreenAccess::Way ScreenAccess::wayFor(QStringView platformName, bool xwayland, bool kwin)
{
    // "wayland", and "wayland-egl" or "wayland-xcomposite-..." where those are asked for.
    if (platformName.startsWith(QLatin1String("wayland")))
        return kwin ? Way::KWin : Way::Portal;
    if (platformName == QLatin1String("xcb") && xwayland)
        return kwin ? Way::KWinOnXwayland : Way::PortalOnXwayland;
    if (platformName == QLatin1String("xcb"))
        return Way::X11;
    return Way::Qt;
}

std::unique_ptr<ScreenAccess> ScreenAccess::make(Way way)
{
    switch (way) {
    case Way::X11:
        return std::make_unique<X11ScreenAccess>();
    case Way::Qt:
        return std::make_unique<QtScreenAccess>();
    case Way::PortalOnXwayland:
        return std::make_unique<PortalScreenAccess>(std::make_unique<X11ScreenAccess>());
    case Way::Portal:
        return std::make_unique<PortalScreenAccess>(nullptr);
    case Way::KWinOnXwayland:
        return std::make_unique<KWinScreenAccess>(make(Way::PortalOnXwayland));
    case Way::KWin:
        return std::make_unique<KWinScreenAccess>(make(Way::Portal));
    }
    return std::make_unique<QtScreenAccess>();
}

ScreenAccess &ScreenAccess::forSession()
{
    static const std::unique_ptr<ScreenAccess> access = [] {
        const QString platform = QGuiApplication::platformName();
        const bool xwayland = xServerIsXwayland();
        // Only a session whose screens come from the compositor asks the bus.
        const bool kwin =
            wayFor(platform, xwayland) != wayFor(platform, xwayland, true) && kwinOnSessionBus();
        return make(wayFor(platform, xwayland, kwin));
    }();
    return *access;
}

bool ScreenAccess::kwinOnSessionBus()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
    return names && names->isServiceRegistered(QStringLiteral("org.kde.KWin")).value();
}

} // namespace platform
