#pragma once

#include "screen/hiddenwindow.h"
#include "screen/screenaccess.h"

#include <optional>

namespace platform {

// A Wayland session, where only the compositor holds the desktop: the screens come from
// the desktop portal's screenshot (see captureScreensByPortal()). The compositor places
// the windows and keeps the pointer to itself. On Xwayland the X server still paints
// this program's windows: `painter` is then the X server's way, which paints the frozen
// screens and the loupe as backgrounds; on Qt's Wayland platform there is none.
class PortalScreenAccess : public ScreenAccess
{
public:
    explicit PortalScreenAccess(std::unique_ptr<ScreenAccess> painter);
    ~PortalScreenAccess() override;

    Capabilities capabilities() const override;
    // On Qt's Wayland platform: until the compositor has drawn a frame after the hide; on
    // Xwayland, until the window manager has let the window go.
    void hideFromScreen(QWidget *window, const std::function<void()> &hide) override;
    std::optional<ScreenShot> frozenScreens(const std::function<void()> &whileWaiting) override;
    bool showAsBackground(QWidget *window, const CapturedScreen &screen) override;
    bool showImageAsBackground(QWidget *window, const QImage &image) override;
    Failure lastFailure() const override { return m_failure; }
    // The portal's PickColor.
    std::optional<QRgb> pickColour(bool *cancelled) override;

private:
    std::unique_ptr<ScreenAccess> m_painter;
    // The window hidden for the next shot, as it looked.
    std::optional<HiddenWindow> m_hidden;
    Failure m_failure = Failure::Unreadable;
};

} // namespace platform
