#pragma once

#include "screen/screenaccess.h"

namespace platform {

// An X server that holds the whole desktop in its root window: its framebuffer is read
// through MIT-SHM where the server shares memory with this process, and through Qt's
// grab where it does not (a server without MIT-SHM 1.2, a remote display, another pixel
// layout), shot by shot. Qt's grab stays a fallback here rather than a way of its own:
// whether shared memory can be had is known only at each shot (the root may have grown,
// memory may have run out), and either way the X server places the windows on device
// pixels and tells the pointer. A screen read through shared memory is kept on the
// server too, which paints it as a window's background.
class X11ScreenAccess : public ScreenAccess
{
public:
    Capabilities capabilities() const override;
    void hideFromScreen(QWidget *window, const std::function<void()> &hide) override;
    std::optional<ScreenShot> frozenScreens(const std::function<void()> &whileWaiting) override;
    bool placeOnDevicePixels(QWidget *window, const CapturedScreen &screen) override;
    bool showAsBackground(QWidget *window, const CapturedScreen &screen) override;
    bool showImageAsBackground(QWidget *window, const QImage &image) override;
    std::optional<QPoint> nativePointerPosition() override;
    bool moveNativePointer(QPoint position) override;
};

// Every screen, cut from the root window read through shared memory; nothing where the
// server shares none.
std::optional<ScreenShot> captureScreensBySharedMemory();

} // namespace platform
