#include "screen/portal/portalscreenaccess.h"

#include "screen/compositorframes.h"
#include "screen/hiddenwindow.h"
#include "screen/portal/portalcolourpick.h"
#include "screen/portal/portalfile.h"
#include "screen/portal/portalscreen.h"
#include "screen/shottiming.h"
#include "screen/x11/x11hidewatch.h"
#include "screen/x11/x11screen.h"

#include <QWidget>
#include <utility>

namespace platform {

namespace {

// A compositor that draws no frame in this time (its output is off) takes the shot as it
// stands.
constexpr std::chrono::milliseconds FrameWaitBound{500};
// The wlr portal of sway and other wlroots desktops shoots by screencopy, which copies the
// next frame the compositor draws after the request.
bool portalShootsNextFrame()
{
    return currentDesktopIs("sway") || currentDesktopIs("wlroots");
}

// On Xwayland under GNOME, the frames drawn after the window manager has let the window
// go before the shot: the message of the first came, now and then, within a millisecond
// of the letting go, and the shot after it still showed the window (3 of 17 clicks); after
// the second, begun once the first was drawn, none did (0 of 51).
constexpr int FramesAfterWithdrawn = 2;
// On Qt's Wayland platform under GNOME, the frames drawn after the hide before the shot:
// after one, the shell's shot still showed the window (and its name in the top bar) in 4
// of 11 clicks and 4 of 9, taken 12 to 36 ms after the hide alike; after two, in none of
// 22. A shot asked 25 ms after the first frame showed it in none of 11 either: the window
// leaves the shell's scene a frame later than the frame that tells of its hide.
constexpr int FramesAfterHide = 2;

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
    startShotTiming();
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
    qCDebug(shotTiming, "%.1f window's pixels read", msSinceHide());
    // Made before the hide, so that its first frame, which may have been begun before the
    // window manager let the window go, is over by then.
    std::optional<x11::FrameWitness> witness;
    if (x11Window && !portalShootsNextFrame())
        witness.emplace();
    hide();
    qCDebug(shotTiming, "%.1f hidden", msSinceHide());
    // A compositor may still shoot a window it was just told to hide: GNOME's shell paints
    // its scene for the shot as it stands, and takes a hidden window out of it only as it
    // draws its next frame (it did, in most shots taken at once, and on Xwayland in a
    // third of those taken once it had let the window go). On Qt's Wayland
    // platform the shot waits for two frames drawn after the hide, except where the portal
    // itself copies the next frame the compositor draws (the wlr portal's screencopy):
    // there the hide, sent before the request, is in that frame, and a window of the
    // witness's own would only cost a frame, or more (sway holds its last frame until a
    // window just mapped has answered its configure). On Xwayland, where the compositor
    // learns of the hide as the window manager, the shot waits until it has let the
    // window go, and then for frames it draws after that, where it tells of them.
    bool waited = true;
    if (m_painter) {
        waited = x11::waitUntilWithdrawn(x11Window, FrameWaitBound);
        qCDebug(shotTiming, "%.1f withdrawn", msSinceHide());
        // A bound of its own: a window manager that tells of no frame in it is not asked
        // again.
        if (waited && witness)
            waited = witness->waitForFrames(FramesAfterWithdrawn, FrameWaitBound);
    } else if (!portalShootsNextFrame())
        waited = waitForCompositorFrames(FramesAfterHide, FrameWaitBound);
    qCDebug(shotTiming, "%.1f hide waited for (%s)", msSinceHide(),
            waited ? "seen" : "bound reached");
}

std::optional<ScreenShot>
PortalScreenAccess::frozenScreens(const std::function<void()> &whileWaiting)
{
    std::optional<HiddenWindow> hidden = std::exchange(m_hidden, std::nullopt);
    PortalShotFailure failure = PortalShotFailure::Failed;
    std::optional<ScreenShot> shot = captureScreensByPortal(whileWaiting, &failure);
    qCDebug(shotTiming, "%.1f shot read", msSinceHide());
    // A compositor that had not drawn a frame without the window yet by the time it shot
    // (GNOME's, under load) shows it still: the next shot, a round trip later, follows a
    // frame drawn meanwhile.
    for (int again = 0;
         again < ShotsWhileTheWindowShows && shot && hidden && hidden->showsIn(*shot); ++again) {
        qCDebug(shotTiming, "%.1f the shot shows the window: shot again", msSinceHide());
        shot = captureScreensByPortal({}, &failure);
        qCDebug(shotTiming, "%.1f shot read", msSinceHide());
    }
    qCDebug(shotTiming, "%.1f shot taken", msSinceHide());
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
