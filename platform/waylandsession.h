#pragma once

namespace platform {

// Whether the program runs in a Wayland session: on Qt's Wayland platform, or on X11
// through Xwayland. There no X11 root window holds the desktop (the Xwayland root holds
// only the X11 windows, over black), so the screens are read through the desktop
// portal. The environment (WAYLAND_DISPLAY, XDG_SESSION_TYPE) is not asked: an X server
// started inside a Wayland desktop (a nested or virtual one) inherits it and still has
// a real root, and a program started over ssh on Xwayland may have neither.
bool isWaylandSession();

// Whether the X server the program runs on (on Qt's X11 platform) is Xwayland.
bool xServerIsXwayland();

// Whether the program can put its windows at places of its choosing. Not on Wayland,
// where the compositor places every window: the dropper's overlay then covers each
// screen as a full-screen window of its own.
bool windowsCanBePlaced();

} // namespace platform
