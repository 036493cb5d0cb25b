#pragma once

#include "screen/screenaccess.h"

namespace platform {

// A KDE Plasma session, where KWin shoots the desktop itself through its ScreenShot2
// interface (see kwinDesktopShot()): without the pointer, which KDE's portal puts into its
// shots, and with no file to write and read back. KWin offers it only to programs that an
// installed desktop file names; where it refuses, or is not there, the portal's way
// (`portal`) takes the shot, and KWin is asked again at the next one. Everything else is
// the portal's way.
class KWinScreenAccess : public ScreenAccess
{
public:
    explicit KWinScreenAccess(std::unique_ptr<ScreenAccess> portal);
    ~KWinScreenAccess() override;

    Capabilities capabilities() const override;
    void hideFromScreen(QWidget *window, const std::function<void()> &hide) override;
    std::optional<ScreenShot> frozenScreens(const std::function<void()> &whileWaiting) override;
    bool showAsBackground(QWidget *window, const CapturedScreen &screen) override;
    bool showImageAsBackground(QWidget *window, const QImage &image) override;
    Failure lastFailure() const override { return m_failure; }
    // The portal's picker: KWin's own is offered through it.
    std::optional<QRgb> pickColour(bool *cancelled) override;

private:
    // The portal's shot, and why it gave none.
    std::optional<ScreenShot> portalScreens(const std::function<void()> &whileWaiting);

    std::unique_ptr<ScreenAccess> m_portal;
    Failure m_failure = Failure::Unreadable;
};

} // namespace platform
