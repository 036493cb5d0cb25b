#include "tools/form3.h"

#include "panel/form1.h"
#include "platform/colourvalue.h"
#include "platform/messagebox.h"
#include "platform/pendingframe.h"
#include "platform/waylandsession.h"
#include "screen/keyboardholder.h"
#include "screen/portal/portalscreen.h"
#include "screen/screenaccess.h"
#include "screen/shottiming.h"
#include "tools/frozenscreen.h"
#include "tools/pickcode.h"
#include "tools/pixelmapping.h"
#include "tools/regionframe.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace tools {

using platform::ColourValue;

namespace {

// Borderless, above everything, out of the window manager's hands: not in the taskbar
// and not movable. Each view has its own screen.
const Qt::WindowFlags OverlayFlags = Qt::Window | Qt::Tool | Qt::FramelessWindowHint |
                                     Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint;

ColourValue colourAt(const platform::CapturedScreen &screen, QPoint pixel)
{
    const QRgb rgb = screen.image.pixel(pixel);
    return platform::rgbToColourValue(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

QString codeOf(contrast::Srgb8 colour)
{
    return codeFromBbggrr(
        bbggrrOf(platform::rgbToColourValue(colour.red, colour.green, colour.blue)));
}

// Starting the dropper waits for the window system and the desktop, and the event loop
// runs meanwhile: another request (the button clicked again, its menu) is not taken
// while one is being started or is up, so that no second overlay comes.
bool starting = false;
QPointer<Form3> current;

class Starting
{
public:
    Starting() { starting = true; }
    ~Starting() { starting = false; }
    Starting(const Starting &) = delete;
    Starting &operator=(const Starting &) = delete;
};

bool dropperBusy()
{
    return starting || (current && current->isLoaded());
}

// The main window, followed through the waits: where it was closed meanwhile (the run
// ending), nothing more comes.
class MainWindow
{
public:
    explicit MainWindow(panel::Form1 *form1)
        : m_form1(form1), m_wasLoaded(form1 && form1->isLoaded())
    {
    }
    bool gone() const { return !m_form1 || (m_wasLoaded && !m_form1->isLoaded()); }
    panel::Form1 *get() const { return m_form1; }

private:
    QPointer<panel::Form1> m_form1;
    bool m_wasLoaded;
};

// Where the compositor places the windows (Qt's Wayland platform), each frozen screen is
// painted into the window's backing store, memory it shares with the compositor: made now,
// and written through once, the first paint is only the copy of the frozen screen, not
// the making of that memory and a page fault for each of its pages.
void prepareBackingStore(QWidget *window)
{
    QBackingStore *store = window->backingStore();
    if (!store || window->size().isEmpty())
        return;
    const QRect all(QPoint(), window->size());
    store->resize(all.size());
    store->beginPaint(all);
    if (QPaintDevice *device = store->paintDevice()) {
        QPainter painter(device);
        painter.fillRect(all, Qt::black);
    }
    store->endPaint();
}

} // namespace

Form3::Form3(panel::Form1 *form1, platform::ScreenShot screens)
    : Form(nullptr, OverlayFlags), m_form1(form1), m_screens(std::move(screens))
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Form3"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    // The desktop's picker's stand-in: no windows of its own.
    if (m_screens.isEmpty())
        return;

    const QList<QScreen *> screensNow = QGuiApplication::screens();
    m_home = int(screensNow.indexOf(QGuiApplication::primaryScreen()));
    if (m_home < 0 || m_home >= m_screens.size())
        m_home = 0;
    const int home = m_home;
    for (int i = 0; i < m_screens.size(); ++i) {
        const bool own = i == home;
        auto *view = new FrozenScreen(m_screens[i], this, own ? Qt::Widget : OverlayFlags);
        if (!own) {
            if (QScreen *screen = screensNow.value(i))
                view->setScreen(screen);
            view->setGeometry(m_screens[i].geometry);
        }
        connect(view, &FrozenScreen::MouseMove, this, &Form3::Form3_MouseMove);
        connect(view, &FrozenScreen::PointerEnter, this, &Form3::Form3_PointerEnter);
        connect(view, &FrozenScreen::MouseDown, this, &Form3::Form3_MouseDown);
        connect(view, &FrozenScreen::MouseUp, this, &Form3::Form3_MouseUp);
        connect(view, &FrozenScreen::KeyDown, this, &Form3::Form3_KeyDown);
        m_views.append(view);
    }
    if (QScreen *screen = screensNow.value(home))
        setScreen(screen);
    setGeometry(m_screens[home].geometry);
    m_views[home]->setGeometry(rect());
    if (!platform::windowsCanBePlaced())
        coverScreensFullScreen();

    connect(this, &Form::Unloaded, this, [this] {
        if (m_frame)
            m_frame->hide();
        for (FrozenScreen *view : std::as_const(m_views)) {
            view->hideLoupe();
            if (view->isWindow()) {
                platform::waitForPendingFrame(view);
                view->hide();
            }
        }
    });
    if (!m_screens[home].image.isNull())
        showScreens();
}

QWidget *Form3::windowOf(int screen)
{
    return screen == m_home ? static_cast<QWidget *>(this) : m_views[screen];
}

void Form3::showScreens()
{
    // Each window covers its screen's every device pixel, and the window system paints
    // the frozen screens the moment it maps the windows, so the overlay's first frame
    // does not wait for this program's first paint of each one.
    platform::ScreenAccess &access = platform::ScreenAccess::forSession();
    for (int i = 0; i < m_views.size(); ++i) {
        QWidget *window = windowOf(i);
        access.placeOnDevicePixels(window, m_screens[i]);
        if (access.showAsBackground(window, m_screens[i])) {
            window->setAttribute(Qt::WA_PaintOnScreen);
            m_views[i]->leavePaintingToWindowSystem();
        }
    }
    startAtPointer();
}

Form3::~Form3() = default;

Form3 *Form3::prepare(panel::Form1 *form1)
{
    // The screens as they are laid out now, without their images yet.
    platform::ScreenShot layout;
    for (const QScreen *screen : QGuiApplication::screens())
        layout.append({screen->name(), screen->geometry(), {}, {}, nullptr, {}});
    if (layout.isEmpty())
        return nullptr;
    auto *form3 = new Form3(form1, layout);
    // The windows themselves, made on the window system.
    for (int i = 0; i < form3->m_views.size(); ++i) {
        QWidget *window = form3->windowOf(i);
        window->winId();
        if (!platform::windowsCanBePlaced())
            prepareBackingStore(window);
    }
    return form3;
}

bool Form3::takeScreens(const platform::ScreenShot &screens)
{
    if (screens.size() != m_screens.size())
        return false;
    for (int i = 0; i < screens.size(); ++i) {
        if (screens[i].geometry != m_screens[i].geometry)
            return false;
    }
    m_screens = screens;
    for (int i = 0; i < m_views.size(); ++i)
        m_views[i]->freeze(m_screens[i]);
    showScreens();
    return true;
}

void Form3::coverScreensFullScreen()
{
    // The compositor places every window and ignores the geometries above: each window
    // asks to be full screen on the screen it was given instead.
    setWindowState(Qt::WindowFullScreen);
    for (FrozenScreen *view : std::as_const(m_views)) {
        if (view->isWindow())
            view->setWindowState(Qt::WindowFullScreen);
    }
}

Form3 *Form3::Start(panel::Form1 &form1)
{
    return Start(form1, platform::ScreenAccess::forSession());
}

Form3 *Form3::Start(panel::Form1 &form1, platform::ScreenAccess &access)
{
    if (dropperBusy())
        return nullptr;
    const Starting guard;
    const MainWindow main(&form1);
    // The main window goes first, so that the frozen screens show what lies under it:
    // the capture waits until the window manager has taken its frame away and a
    // compositor has repainted where it was. The overlay is not mapped yet, and so is
    // not in the image either.
    access.hideFromScreen(&form1, [&form1] { form1.Hide(); });
    if (main.gone())
        return nullptr;
    if (Form3 *form3 = open(&form1, access))
        return current = form3;
    if (main.gone())
        return nullptr;
    form1.Show();
    // Drawn in its place before a message box goes over it: GNOME places a window shown
    // under a box that is already there out of the box's way.
    platform::waitForFirstFrame(&form1);
    if (main.gone())
        return nullptr;
    return current = withoutScreens(&form1, access, [main](const QString &message) {
               platform::MsgBox(message, main.get());
           });
}

Form3 *Form3::StartAlone(const Tell &tell)
{
    return StartAlone(platform::ScreenAccess::forSession(), tell);
}

Form3 *Form3::StartAlone(platform::ScreenAccess &access, const Tell &tell)
{
    if (dropperBusy())
        return nullptr;
    const Starting guard;
    if (Form3 *form3 = open(nullptr, access))
        return current = form3;
    return current = withoutScreens(nullptr, access, tell);
}

Form3 *Form3::withoutScreens(panel::Form1 *form1, platform::ScreenAccess &access, const Tell &tell)
{
    using Failure = platform::ScreenAccess::Failure;
    const Failure failure = access.lastFailure();
    // The user gave the wait up: nothing more is asked or said.
    if (failure == Failure::Cancelled)
        return nullptr;
    const bool refused = failure == Failure::Refused;
    // Said before the desktop's picker takes the screen, so that the user knows why it
    // shows no loupe.
    if (refused)
        tell(platform::screenshotRefusalText());
    if (!access.capabilities().testFlag(platform::ScreenAccess::Capability::PicksColour)) {
        // Shown instead of the overlay when the window system gives no screen image.
        if (!refused)
            tell(tr("画面を読み取れません"));
        return nullptr;
    }
    auto *form3 = new Form3(form1, {});
    form3->setAttribute(Qt::WA_DeleteOnClose);
    form3->Load();
    // From the event loop, so that whoever started the dropper hears of the pick.
    QTimer::singleShot(0, form3, [form3, &access, tell, refused] {
        form3->pickWithDesktopPicker(access, refused ? Tell() : tell);
    });
    return form3;
}

void Form3::pickWithDesktopPicker(platform::ScreenAccess &access, const Tell &tell)
{
    bool cancelled = false;
    if (const std::optional<QRgb> rgb = access.pickColour(&cancelled)) {
        Q_EMIT picked(codeFromBbggrr(
            bbggrrOf(platform::rgbToColourValue(qRed(*rgb), qGreen(*rgb), qBlue(*rgb)))));
    } else if (!cancelled && tell) {
        tell(tr("画面を読み取れません"));
    }
    leave();
}

Form3 *Form3::open(panel::Form1 *form1, platform::ScreenAccess &access)
{
    // Where another program takes the shot (the desktop portal), the overlay and its
    // windows are made while it does: once the shot is there, they only take its images.
    std::unique_ptr<Form3> prepared;
    const MainWindow main(form1);
    std::optional<platform::ScreenShot> screens =
        access.frozenScreens([&] { prepared.reset(prepare(form1)); });
    if (!screens || (form1 && main.gone()))
        return nullptr;
    qCDebug(platform::shotTiming, "%.1f screens taken", platform::msSinceHide());
    Form3 *form3 = prepared && prepared->takeScreens(*screens) ? prepared.release() : nullptr;
    prepared.reset();
    if (!form3)
        form3 = new Form3(form1, std::move(*screens));
    form3->setAttribute(Qt::WA_DeleteOnClose);
    form3->Show();
    qCDebug(platform::shotTiming, "%.1f overlay shown", platform::msSinceHide());
    return form3;
}

void Form3::Form_Activate()
{
    for (FrozenScreen *view : std::as_const(m_views)) {
        if (view->isWindow()) {
            view->show();
            view->raise();
        }
    }
    // The loupe goes above the overlay's windows.
    for (FrozenScreen *view : std::as_const(m_views))
        view->raiseLoupe();
    if (!m_keyboardHolder)
        m_keyboardHolder = platform::KeyboardHolder::forXwayland(this, m_screens[m_home].geometry);
    setFocus();
    // The arrow keys, Enter and Esc reach the overlay whichever of its windows is under
    // the pointer, and whatever the window manager thinks of an unmanaged window.
    grabKeyboard();
}

void Form3::startAtPointer()
{
    // Where a new window learns the pointer's place only as the pointer enters it (Qt's
    // Wayland platform), QCursor::pos() is wherever the pointer was last seen on one of
    // this program's windows, the main window most likely: no loupe and no pick from
    // there. The first place comes with the pointer's entry or its first move.
    if (!platform::ScreenAccess::forSession().capabilities().testFlag(
            platform::ScreenAccess::Capability::KnowsPointerAtOnce))
        return;
    QList<QRect> nativeRects;
    for (const platform::CapturedScreen &screen : std::as_const(m_screens))
        nativeRects.append(screen.nativeRect());
    // The window system's own pointer position keeps the odd device pixels of a scaled
    // screen; the logical one is the fallback.
    if (const std::optional<QPoint> native =
            platform::ScreenAccess::forSession().nativePointerPosition()) {
        const int screen = screenAt(nativeRects, *native);
        if (screen >= 0) {
            setTarget(screen, *native - m_screens[screen].nativeOrigin);
            return;
        }
    }
    const QPoint logical = QCursor::pos();
    for (int i = 0; i < m_screens.size(); ++i) {
        const platform::CapturedScreen &screen = m_screens[i];
        if (screen.geometry.contains(logical)) {
            setTarget(i, pixelUnderPointer(logical, screen.geometry.topLeft(), screen.image.size(),
                                           screen.ratio()));
            return;
        }
    }
    const QSize pixels = m_screens[m_home].image.size();
    setTarget(m_home, QPoint(pixels.width() / 2, pixels.height() / 2));
}

void Form3::setTarget(int screen, QPoint pixel)
{
    if (screen == m_targetScreen && pixel == m_targetPixel)
        return;
    if (m_targetScreen >= 0 && m_targetScreen != screen)
        m_views[m_targetScreen]->hideLoupe();
    m_targetScreen = screen;
    m_targetPixel = pixel;
    // A press becomes a rectangle once the pointer has left its pixel's neighbours.
    if (m_anchor && !m_framing) {
        const QPoint moved = otherCorner() - m_anchor->pixel;
        m_framing = std::max(std::abs(moved.x()), std::abs(moved.y())) >= DragDistance;
    }
    if (m_framing) {
        showRegion();
        return;
    }
    const QString code = codeFromBbggrr(bbggrrOf(colourAt(m_screens[screen], pixel)));
    m_views[screen]->showLoupe(pixel, QStringLiteral("#") + code);
}

QPoint Form3::otherCorner() const
{
    const platform::CapturedScreen &home = m_screens[m_anchor->screen];
    const QPoint native = m_screens[m_targetScreen].nativeOrigin + m_targetPixel;
    const QPoint pixel = native - home.nativeOrigin;
    return {std::clamp(pixel.x(), 0, home.image.width() - 1),
            std::clamp(pixel.y(), 0, home.image.height() - 1)};
}

std::optional<QRect> Form3::region() const
{
    if (!m_anchor || !m_framing || m_targetScreen < 0)
        return std::nullopt;
    return QRect(m_anchor->pixel, otherCorner()).normalized();
}

void Form3::showRegion()
{
    const QRect pixels = *region();
    FrozenScreen *view = m_views[m_anchor->screen];
    // The loupe stays at the moving corner and tells the rectangle's size instead of a code.
    view->showLoupe(otherCorner(),
                    QStringLiteral("%1 × %2").arg(pixels.width()).arg(pixels.height()));
    const qreal ratio = m_screens[m_anchor->screen].ratio();
    const QRect logical = QRectF(QPointF(pixels.topLeft()) / ratio,
                                 QPointF(pixels.bottomRight() + QPoint(1, 1)) / ratio)
                              .toAlignedRect();
    // Where windows cannot be placed (Qt's Wayland platform), the view paints the frame
    // as it paints the loupe.
    if (!platform::windowsCanBePlaced()) {
        view->showFrame(logical);
        return;
    }
    if (!m_frame)
        m_frame = std::make_unique<RegionFrame>();
    m_frame->showAround(view->window()->screen(),
                        logical.translated(view->mapToGlobal(QPoint(0, 0))));
    view->raiseLoupe();
}

void Form3::dropRegion()
{
    m_anchor.reset();
    m_pressed = Qt::NoButton;
    m_framing = false;
    if (m_frame)
        m_frame->hide();
    for (FrozenScreen *view : std::as_const(m_views))
        view->showFrame(std::nullopt);
    if (m_targetScreen >= 0) {
        const int screen = m_targetScreen;
        const QPoint pixel = m_targetPixel;
        // The loupe shows the target's code again.
        m_targetScreen = -1;
        setTarget(screen, pixel);
    }
}

void Form3::takeRegion()
{
    if (!isLoaded())
        return;
    const RegionPair pair = regionPair(m_screens[m_anchor->screen].image, *region());
    Q_EMIT pickedPair(codeOf(pair.text), codeOf(pair.background), pair.doubts);
    leave();
}

void Form3::moveTarget(QPoint step)
{
    if (m_targetScreen < 0)
        return;
    const platform::CapturedScreen &from = m_screens[m_targetScreen];
    const QPoint native = from.nativeOrigin + m_targetPixel + step;
    QList<QRect> nativeRects;
    for (const platform::CapturedScreen &screen : std::as_const(m_screens))
        nativeRects.append(screen.nativeRect());
    // Across the edge of a screen into its neighbour; at the desktop's edge it stays.
    const int to = screenAt(nativeRects, native);
    if (to < 0)
        return;
    setTarget(to, native - m_screens[to].nativeOrigin);
    if (platform::ScreenAccess::forSession().moveNativePointer(native))
        m_pendingWarps.append(native);
}

void Form3::Form3_MouseMove(FrozenScreen *view, QPoint pixel)
{
    const int screen = indexOf(view);
    const qsizetype warp = m_pendingWarps.indexOf(m_screens[screen].nativeOrigin + pixel);
    if (warp >= 0) {
        // The report of a move the arrow keys made: the target is there already, or has
        // gone further since.
        m_pendingWarps.remove(0, warp + 1);
        return;
    }
    setTarget(screen, pixel);
}

void Form3::Form3_PointerEnter(FrozenScreen *view, QPoint pixel)
{
    // Only the first place: once the pointer's place is known, its moves say where it
    // goes. An entry reported after the arrow keys moved the pointer across screens
    // would pull the target back.
    if (m_targetScreen < 0)
        setTarget(indexOf(view), pixel);
}

void Form3::Form3_MouseDown(FrozenScreen *view, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                            QPoint pixel)
{
    // Every button picks, whatever the shift state, or frames a rectangle: which, its
    // release tells. A second button pressed meanwhile changes nothing.
    Q_UNUSED(shift);
    if (m_anchor)
        return;
    m_anchor = Corner{indexOf(view), pixel};
    m_pressed = button;
    m_framing = false;
}

void Form3::Form3_MouseUp(FrozenScreen *view, Qt::MouseButton button, QPoint pixel)
{
    if (!m_anchor || m_pressed == Qt::NoButton || button != m_pressed)
        return;
    // The pointer's last place before the release, whatever moves were reported.
    setTarget(indexOf(view), pixel);
    if (m_framing)
        takeRegion();
    else
        pick(m_anchor->screen, m_anchor->pixel);
}

void Form3::Form3_KeyDown(QKeyEvent *event)
{
    // Shift makes an arrow key's step ten pixels.
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const int step = shift ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        moveTarget({-step, 0});
        break;
    case Qt::Key_Right:
        moveTarget({step, 0});
        break;
    case Qt::Key_Up:
        moveTarget({0, -step});
        break;
    case Qt::Key_Down:
        moveTarget({0, step});
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_targetScreen < 0)
            break;
        if (m_anchor && m_framing) {
            takeRegion();
        } else if (shift && !m_anchor) {
            m_anchor = Corner{m_targetScreen, m_targetPixel};
            m_framing = true;
            showRegion();
        } else {
            pick(m_targetScreen, m_targetPixel);
        }
        break;
    case Qt::Key_Escape:
        if (m_anchor)
            dropRegion();
        else
            leave();
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void Form3::keyPressEvent(QKeyEvent *event)
{
    Form3_KeyDown(event);
}

void Form3::closeEvent(QCloseEvent *event)
{
    if (isLoaded())
        leave();
    event->accept();
}

void Form3::pick(int screen, QPoint pixel)
{
    if (!isLoaded())
        return;
    Q_EMIT picked(codeFromBbggrr(bbggrrOf(colourAt(m_screens[screen], pixel))));
    leave();
}

void Form3::leave()
{
    releaseKeyboard();
    m_keyboardHolder.reset();
    if (m_form1)
        m_form1->Show();
    Unload();
}

} // namespace tools
