#pragma once

#include <QString>

namespace platform {

// Puts a text on the clipboard so that it stays there after this program ends, until
// another program takes the clipboard. On X11 it starts a copy of this program (given
// `option` and the text) in a session of its own, with no terminal and none of this
// program's output streams, and returns once that copy holds the clipboard; in a
// Wayland session the clipboard tool of Wayland, wl-copy, holds it. False when neither
// could start or take the clipboard within a few seconds.
bool holdOnClipboard(const QString &text, const char *option);

// In that copy, under a QGuiApplication: takes the clipboard, tells the program that
// started it, and holds the clipboard until another program takes it. Returns the exit
// status: 0 once the clipboard was taken over, 2 when it could not be held.
int serveClipboard(const QString &text);

} // namespace platform
