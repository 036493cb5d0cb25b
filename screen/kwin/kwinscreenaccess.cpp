#include "screen/kwin/kwinscreenaccess.h"

#include "screen/desktopshot.h"
#include "screen/kwin/kwinscreenshot.h"

namespace platform {

namespace {

// KWin asks the user nothing and answers in a tenth of a second; one that hangs must not
// leave the user without a window for long.
constexpr std::chrono::milliseconds KWinScreenshotTimeout{5000};

} // namespace

KWinScreenAccess::KWinScreenAccess(std::unique_ptr<ScreenAccess> portal)
    : m_portal(std::move(portal))
{
}

KWinScreenAccess::~KWinScreenAccess() = default;

ScreenAccess::Capabilities KWinScreenAccess::capabilities() const
{
    return m_portal->capabilities();
}

void KWinScreenAccess::hideFromScreen(QWidget *window, const std::function<void()> &hide)
{
    m_portal->hideFromScreen(window, hide);
}

std::optional<ScreenShot> KWinScreenAccess::frozenScreens(const std::function<void()> &whileWaiting)
{
    // KWin is asked at every start, though it refused before: it reads a desktop file
    // installed meanwhile (as with the package, right before the first start) a moment
    // late, and a refusal costs one round trip on the bus. The caller's work runs once, with
    // whichever shot is taken first.
    bool waited = false;
    const auto waitOnce = [&] {
        if (!waited && whileWaiting)
            whileWaiting();
        waited = true;
    };
    KWinShot::Outcome outcome = KWinShot::Outcome::Failed;
    std::optional<ScreenShot> shot = captureScreensOfDesktop(
        [&](const DesktopLayout &layout, const std::function<void()> &waiting,
            const std::function<QImage *(QSize)> &into) -> std::optional<QImage> {
            KWinShot taken = kwinDesktopShot(layout, KWinScreenshotTimeout, waiting, into);
            outcome = taken.outcome;
            if (outcome != KWinShot::Outcome::Taken)
                return std::nullopt;
            return std::move(taken.desktop);
        },
        waitOnce);
    if (shot || outcome != KWinShot::Outcome::Refused) {
        m_failure = Failure::Unreadable;
        return shot;
    }
    return portalScreens(waited ? std::function<void()>() : whileWaiting);
}

std::optional<ScreenShot> KWinScreenAccess::portalScreens(const std::function<void()> &whileWaiting)
{
    std::optional<ScreenShot> shot = m_portal->frozenScreens(whileWaiting);
    m_failure = m_portal->lastFailure();
    return shot;
}

std::optional<QRgb> KWinScreenAccess::pickColour(bool *cancelled)
{
    return m_portal->pickColour(cancelled);
}

bool KWinScreenAccess::showAsBackground(QWidget *window, const CapturedScreen &screen)
{
    return m_portal->showAsBackground(window, screen);
}

bool KWinScreenAccess::showImageAsBackground(QWidget *window, const QImage &image)
{
    return m_portal->showImageAsBackground(window, image);
}

} // namespace platform
