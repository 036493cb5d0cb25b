#include "platform/waylandsession.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace platform {

namespace {

bool onWaylandPlatform()
{
    // "wayland", and "wayland-egl" or "wayland-xcomposite-..." where those are asked for.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Xwayland from 23.1 on announces itself with an extension of that name.
bool hasXwaylandExtension(xcb_connection_t *c)
{
    static constexpr char Name[] = "XWAYLAND";
    const xcb_query_extension_cookie_t cookie =
        xcb_query_extension(c, std::uint16_t(std::strlen(Name)), Name);
    xcb_query_extension_reply_t *reply = xcb_query_extension_reply(c, cookie, nullptr);
    const bool present = reply && reply->present;
    std::free(reply);
    return present;
}

} // namespace

bool xServerIsXwayland()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    if (hasXwaylandExtension(x11->connection()))
        return true;
    // Older Xwayland (Debian 12 ships 22.1) has no such extension, but names every
    // output it shows through RandR XWAYLAND0, XWAYLAND1, ...; Qt names its screens
    // after those outputs.
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->name().startsWith(QLatin1String("XWAYLAND")))
            return true;
    }
    return false;
}

bool isWaylandSession()
{
    // The answer holds for the whole run: a program does not change its display.
    static const bool wayland = onWaylandPlatform() || xServerIsXwayland();
    return wayland;
}

bool windowsCanBePlaced()
{
    return !onWaylandPlatform();
}

} // namespace platform
