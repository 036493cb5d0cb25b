#pragma once

namespace platform {

// Has the application object about to be made choose Qt's X11 platform (Xwayland in a
// Wayland session) and Qt's Wayland platform only where there is no X server, unless
// QT_QPA_PLATFORM names one (-platform still chooses). Returns whether it chose.
bool preferX11Platform();

// Once the application object exists: programs this one starts choose for themselves.
void forgetPreferredPlatform(bool preferred);

} // namespace platform
