#include "screen/portal/portalscreenaccess.h"

#include "screen/compositorframes.h"
#include "screen/hiddenwindow.h"
#include "screen/portal/portalcolourpick.h"
#include "screen/portal/portalscreen.h"
#include "screen/x11/x11screen.h"

#include <QWidget>
#include <utility>

namespace platform {

namespace {

// A compositor that draws no frame in this time (its output is off) takes the shot as it
// stands.
constexpr std::chrono::milliseconds FrameWaitBound{500};
// Shots taken again, at most, while the one taken shows the window the dropper hid.
constexpr int ShotsWhileTheWindowShows = 3;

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

void PortalScreenAccess::hideFromScreen(QWidget *window, const std::function<void()> &hide)
{
    const std::uintptr_t x11Window = m_painter ? window->internalWinId() : 0;
    // How the window looks, and where it lies where the X server tells that, to tell it in a shot
    // that still shows it.
    m_hidden.reset();
    if (x11Window) {
        if (std::optional<x11::WindowPixels> shown = x11::windowPixels(x11Window))
            m_hidden = HiddenWindow{shown->image, shown->rect};
    } else if (window->isVisible()) {
        m_hidden = HiddenWindow{window->grab().toImage().convertToFormat(QImage::Format_RGB32),
                                std::nullopt};
    }
    hide();
    // The portal's shot is of what the compositor draws next, and a compositor may still
    // draw a window it was just told to hide (GNOME's did, in most shots taken at once):
    // on Qt's Wayland platform the shot waits for a frame drawn after the hide; on
    // Xwayland, where the compositor learns of the hide as the window manager, until it
    // has let the window go.
    if (!m_painter)
        waitForCompositorFrames(1, FrameWaitBound);
    else
        x11::waitUntilWithdrawn(x11Window, FrameWaitBound);
}

std::optional<ScreenShot>
PortalScreenAccess::frozenScreens(const std::function<void()> &whileWaiting)
{
    std::optional<HiddenWindow> hidden = std::exchange(m_hidden, std::nullopt);
    PortalShotFailure failure = PortalShotFailure::Failed;
    std::optional<ScreenShot> shot = captureScreensByPortal(whileWaiting, &failure);
    // A compositor that had not drawn a frame without the window yet by the time it shot
    // (GNOME's, under load) shows it still: the next shot, a round trip later, follows a
    // frame drawn meanwhile.
    for (int again = 0;
         again < ShotsWhileTheWindowShows && shot && hidden && hidden->showsIn(*shot); ++again)
        shot = captureScreensByPortal({}, &failure);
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
