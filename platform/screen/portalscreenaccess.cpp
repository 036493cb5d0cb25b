#include "platform/screen/portalscreenaccess.h"

#include "platform/screen/portalscreen.h"

namespace platform {

PortalScreenAccess::PortalScreenAccess(std::unique_ptr<ScreenAccess> painter)
    : m_painter(std::move(painter))
{
}

PortalScreenAccess::~PortalScreenAccess() = default;

ScreenAccess::Capabilities PortalScreenAccess::capabilities() const
{
    Capabilities can = Capability::FrozenImage;
    if (m_painter)
        can |= m_painter->capabilities() & Capability::PaintsBackgrounds;
    return can;
}

void PortalScreenAccess::hideFromScreen(QWidget *, const std::function<void()> &hide)
{
    // Xwayland's root shows none of the desktop, so nothing there tells when the
    // compositor has taken the window away.
    hide();
}

std::optional<ScreenShot>
PortalScreenAccess::frozenScreens(const std::function<void()> &whileWaiting)
{
    return captureScreensByPortal(whileWaiting);
}

bool PortalScreenAccess::showAsBackground(QWidget *window, const CapturedScreen &screen)
{
    return m_painter && m_painter->showAsBackground(window, screen);
}

bool PortalScreenAccess::showImageAsBackground(QWidget *window, const QImage &image)
{
    return m_painter && m_painter->showImageAsBackground(window, image);
}

} // namespace platform
