#include "screen/screenaccess.h"

#include "platform/waylandsession.h"
#include "screen/kwin/kwinscreenaccess.h"
#include "screen/portal/portalscreenaccess.h"
#include "screen/qt/qtscreenaccess.h"
#include "screen/x11/x11screenaccess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>

#include <type_traits>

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

namespace {

using namespace Qt::StringLiterals;

// The sessions a way is for.
enum class Session
{
    // Qt's Wayland platform: "wayland", and "wayland-egl" or "wayland-xcomposite-..."
    // where those are asked for.
    Wayland,
    // Qt's X11 platform on Xwayland.
    Xwayland,
    // Qt's X11 platform on an X server of its own.
    X11,
    // Any platform.
    Any,
};

// What a way needs besides its session.
enum class Needs
{
    Nothing,
    // KWin owning its name on the session bus.
    KWin,
};

bool fits(Session session, QStringView platformName, bool xwayland)
{
    switch (session) {
    case Session::Wayland:
        return platformName.startsWith(u"wayland");
    case Session::Xwayland:
        return platformName == u"xcb" && xwayland;
    case Session::X11:
        return platformName == u"xcb" && !xwayland;
    case Session::Any:
        return true;
    }
    return false;
}

// A way of class `Way`, made around the way named `wrapped` where its constructor takes
// one (none for an empty name).
template <class Way> std::unique_ptr<ScreenAccess> build(QLatin1StringView wrapped)
{
    if constexpr (std::is_constructible_v<Way, std::unique_ptr<ScreenAccess>>) {
        return std::make_unique<Way>(wrapped.isEmpty() ? nullptr : ScreenAccess::make(wrapped));
    } else {
        Q_ASSERT(wrapped.isEmpty());
        return std::make_unique<Way>();
    }
}

struct WayRow
{
    // The way's name, as its class is named.
    QLatin1StringView name;
    Session session;
    Needs needs;
    std::unique_ptr<ScreenAccess> (*make)(QLatin1StringView wrapped);
    // The way it is made around, by name: one it asks for what it cannot do itself.
    QLatin1StringView wraps;
};

// The ways there are. A session takes the first row that fits it, so a way that needs
// something more stands above the one taken without it. In a Wayland session only the
// compositor holds the desktop: the Xwayland root is black but for the X11 windows, so
// no way of X11's may read it there.
constexpr WayRow Ways[] = {
    // KWin's own screenshot, the portal's where KWin refuses: on Qt's Wayland platform,
    // and on Xwayland.
    {"KWin"_L1, Session::Wayland, Needs::KWin, &build<KWinScreenAccess>, "Portal"_L1},
    // The desktop portal's screenshot on Qt's Wayland platform.
    {"Portal"_L1, Session::Wayland, Needs::Nothing, &build<PortalScreenAccess>, {}},
    {"KWinOnXwayland"_L1, Session::Xwayland, Needs::KWin, &build<KWinScreenAccess>,
     "PortalOnXwayland"_L1},
    // The portal's screenshot on Xwayland, whose X server paints the overlay's frozen
    // screens and loupe from memory it shares.
    {"PortalOnXwayland"_L1, Session::Xwayland, Needs::Nothing, &build<PortalScreenAccess>,
     "X11"_L1},
    // An X server's framebuffer through MIT-SHM, and Qt's grab where that fails.
    {"X11"_L1, Session::X11, Needs::Nothing, &build<X11ScreenAccess>, {}},
    // Qt's screen grab alone, on a platform that is neither X11 nor Wayland.
    {"Qt"_L1, Session::Any, Needs::Nothing, &build<QtScreenAccess>, {}},
};

} // namespace

QLatin1StringView ScreenAccess::wayFor(QStringView platformName, bool xwayland,
                                       const std::function<bool()> &kwin)
{
    std::optional<bool> kwinThere;
    for (const WayRow &way : Ways) {
        if (!fits(way.session, platformName, xwayland))
            continue;
        if (way.needs == Needs::KWin && !kwinThere)
            kwinThere = kwin();
        if (way.needs == Needs::Nothing || *kwinThere)
            return way.name;
    }
    return {};
}

std::unique_ptr<ScreenAccess> ScreenAccess::make(QAnyStringView name)
{
    for (const WayRow &way : Ways) {
        if (way.name == name)
            return way.make(way.wraps);
    }
    return nullptr;
}

ScreenAccess &ScreenAccess::forSession()
{
    static const std::unique_ptr<ScreenAccess> access =
        make(wayFor(QGuiApplication::platformName(), xServerIsXwayland(), &kwinOnSessionBus));
    return *access;
}

bool ScreenAccess::kwinOnSessionBus()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
    return names && names->isServiceRegistered(QStringLiteral("org.kde.KWin")).value();
}

} // namespace platform
