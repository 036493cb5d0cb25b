#pragma once

#include <QWindow>

#include <chrono>

namespace platform {

// Qt 6.4's Wayland platform handles a window's frame callback on its own event thread
// and destroys it there without the lock that the GUI thread takes when it hides or
// destroys the window's surface: a window hidden or deleted just as the compositor
// answers its last commit frees the callback twice (an abort in libwayland) or frees the
// window under the event thread (a deadlock at the next request). A window that has
// committed a frame since its callback came back is at risk for as long as the
// compositor takes to draw the next frame.

// On Qt's Wayland platform: returns once the compositor has answered the frame callback
// of `window`'s last commit, so that nothing of the window's is left in flight, or once
// `bound` is up (a compositor answers only for surfaces it shows). Runs no event loop:
// it blocks until the GUI thread's event dispatcher is woken by a post, hands on only
// what the event thread posts to the window itself, and paints nothing meanwhile, so it
// is safe in a destructor and just before a hide.
void waitForPendingFrame(QWindow *window,
                         std::chrono::milliseconds bound = std::chrono::milliseconds(100));

// The same for a widget's window, where it has one on screen.
void waitForPendingFrame(QWidget *widget,
                         std::chrono::milliseconds bound = std::chrono::milliseconds(100));

// On Qt's Wayland platform: returns once the compositor has drawn the first frame of
// `widget`'s window, just shown, or once `bound` is up; runs the event loop meanwhile,
// without user input. A compositor places a new window where it finds room among the
// windows it has: a window shown before it has drawn this one (a message box over it)
// can push it aside.
void waitForFirstFrame(QWidget *widget,
                       std::chrono::milliseconds bound = std::chrono::milliseconds(500));

// Makes every window of the application wait for its pending frame as it is destroyed
// (by Qt as much as by this program: message boxes, menus, the dropper's windows).
// Idempotent.
void waitForPendingFramesBeforeDestruction();

// Once the run is over and only the application object is left to go: on Qt's Wayland
// platform, ends the process here with `status`, standard output and error written out,
// since Qt 6.4's Wayland platform can hang as it takes its connection down (one of its
// event threads stops while a read prepared for it is pending, and the other waits for
// that read for ever). Elsewhere returns `status`, for the usual way out.
int endRun(int status);

} // namespace platform
