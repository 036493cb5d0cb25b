#include "platform/screen/portalscreenaccess.h"

#include "platform/screen/framewitness.h"
#include "platform/screen/portalcolourpick.h"
#include "platform/screen/portalscreen.h"

namespace platform {

namespace {

// A compositor that draws no frame in this time (its output is off) takes the shot as it
// stands.
constexpr std::chrono::milliseconds FrameWaitBound{500};

} // namespace

PortalScreenAccess::PortalScreenAccess(std::unique_ptr<ScreenAccess> painter)
    : m_painter(std::move(painter))
{
}

PortalScreenAccess::~PortalScreenAccess() = default;

ScreenAccess::Capabilities PortalScreenAccess::capabilities() const
{
    Capabilities can = Capability::FrozenImage | Capability::PicksColour;
    // On Xwayland the X server tells the pointer's place as a window shows.
    if (m_painter)
        can |= m_painter->capabilities() &
               (Capability::PaintsBackgrounds | Capability::KnowsPointerAtOnce);
    return can;
}

void PortalScreenAccess::hideFromScreen(QWidget *, const std::function<void()> &hide)
{
    hide();
    // The portal's shot is of what the compositor draws next, and a compositor may still
    // draw a window it was just told to hide (GNOME's did, in most shots taken at once):
    // on Qt's Wayland platform the shot waits for a frame drawn after the hide.
    if (!m_painter)
        waitForCompositorFrames(1, FrameWaitBound);
}

std::optional<ScreenShot>
PortalScreenAccess::frozenScreens(const std::function<void()> &whileWaiting)
{
    PortalShotFailure failure = PortalShotFailure::Failed;
    std::optional<ScreenShot> shot = captureScreensByPortal(whileWaiting, &failure);
    if (!shot) {
        m_failure = failure == PortalShotFailure::Cancelled ? Failure::Cancelled
                    : failure == PortalShotFailure::Refused ? Failure::Refused
                                                            : Failure::Unreadable;
    }
    return shot;
}

std::optional<QRgb> PortalScreenAccess::pickColour(bool *cancelled)
{
    return pickColourByPortal(cancelled);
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
