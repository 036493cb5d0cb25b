#include "tools/frozenscreen.h"

#include "platform/pendingframe.h"
#include "platform/waylandsession.h"
#include "screen/screenaccess.h"
#include "screen/shottiming.h"
#include "tools/loupe.h"
#include "tools/loupewindow.h"
#include "tools/pixelmapping.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace tools {

FrozenScreen::FrozenScreen(const platform::CapturedScreen &screen, QWidget *parent,
                           Qt::WindowFlags flags)
    : QWidget(parent, flags), m_screen(screen), m_loupeInView(!platform::windowsCanBePlaced())
{
    // The image covers every pixel: nothing needs clearing before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::CrossCursor);
    // Made now, so that the loupe's first showing costs only its paint.
    if (!m_loupeInView) {
        m_loupeWindow = std::make_unique<LoupeWindow>(m_screen.image);
        m_loupeWindow->winId();
    }
}

FrozenScreen::~FrozenScreen() = default;

void FrozenScreen::leavePaintingToWindowSystem()
{
    m_byWindowSystem = true;
    // A view inside the overlay's own window paints on the screen with that window; made
    // to paint on the screen itself, it would get a native window of its own, without the
    // frozen screen as its background.
    if (isWindow())
        setAttribute(Qt::WA_PaintOnScreen);
}

QPaintEngine *FrozenScreen::paintEngine() const
{
    // Painting on the screen needs no engine: the view paints nothing then.
    return nullptr;
}

void FrozenScreen::showEvent(QShowEvent *event)
{
    // The pointer is followed on the window rather than on the widget: Qt hands the
    // window the pointer's position with its fractions of a logical pixel, the device
    // pixels of a scaled screen, and rounds them away before a widget sees it. The view
    // fills its window, so their positions agree. A view that paints on the screen has
    // a native window of its own, and the pointer's events go to that one.
    QWindow *window = windowHandle() ? windowHandle() : this->window()->windowHandle();
    // A view inside the overlay's window that Qt has given a native window of its own (it
    // does so beside other top-level views) needs the frozen screen as that window's
    // background too: otherwise nothing repaints where the loupe was.
    if (m_byWindowSystem && !isWindow() && windowHandle())
        platform::ScreenAccess::forSession().showAsBackground(this, m_screen);
    if (window && window != m_watched) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        window->installEventFilter(this);
        m_watched = window;
    }
    QWidget::showEvent(event);
}

bool FrozenScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched) {
        if (event->type() == QEvent::MouseMove) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            Q_EMIT MouseMove(this, pixelAt(mouse->position()));
        } else if (event->type() == QEvent::Enter) {
            // A Wayland compositor tells a new window where the pointer is only here, and
            // sends no move until the pointer moves.
            const auto *enter = static_cast<QEnterEvent *>(event);
            Q_EMIT PointerEnter(this, pixelAt(enter->position()));
        } else if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            Q_EMIT MouseDown(this, mouse->button(), mouse->modifiers(), pixelAt(mouse->position()));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            Q_EMIT MouseUp(this, mouse->button(), pixelAt(mouse->position()));
        }
    }
    return QWidget::eventFilter(watched, event);
}

QPoint FrozenScreen::pixelAt(QPointF position) const
{
    // The view covers its screen exactly, so a position in it is one on the screen. The
    // global position is not used: Qt's logical coordinates of several scaled screens
    // do not join up, and a view's own positions are always consistent with it.
    const QPoint origin = m_screen.geometry.topLeft();
    return pixelUnderPointer(position + QPointF(origin), origin, m_screen.image.size(),
                             m_screen.ratio());
}

void FrozenScreen::showLoupe(QPoint pixel, const QString &caption)
{
    const QRect placed = Loupe::place(pointerOverPixel(pixel, m_screen.ratio()), rect());
    if (m_loupeInView) {
        // Painted here: only where the loupe was and where it is.
        QRegion dirty(placed);
        if (m_loupe)
            dirty += *m_loupe;
        update(dirty);
    }
    m_loupe = placed;
    m_loupePixel = pixel;
    m_caption = caption;
    placeLoupeWindow();
}

namespace {

// The four edges of a frame, each as wide as the dashes are.
QRegion edgesOf(const QRect &area)
{
    constexpr int Width = 2;
    return QRegion(area) - QRegion(area.adjusted(Width, Width, -Width, -Width));
}

} // namespace

void FrozenScreen::showFrame(std::optional<QRect> area)
{
    if (area == m_frame)
        return;
    // Only the edges were and are painted: the inside shows the frozen screen.
    QRegion dirty;
    if (m_frame)
        dirty += edgesOf(*m_frame);
    if (area)
        dirty += edgesOf(*area);
    m_frame = area;
    update(dirty);
}

void FrozenScreen::hideLoupe()
{
    if (m_loupeInView && m_loupe)
        update(*m_loupe);
    m_loupe.reset();
    if (m_loupeWindow) {
        // It follows the pointer, so it has nearly always just committed a frame.
        platform::waitForPendingFrame(m_loupeWindow.get());
        m_loupeWindow->hide();
    }
}

void FrozenScreen::raiseLoupe()
{
    m_raised = true;
    placeLoupeWindow();
    if (m_loupe && m_loupeWindow)
        m_loupeWindow->raise();
}

void FrozenScreen::placeLoupeWindow()
{
    if (!m_loupe || !m_raised || !m_loupeWindow)
        return;
    if (QScreen *screen = window()->screen(); screen && m_loupeWindow->screen() != screen)
        m_loupeWindow->setScreen(screen);
    m_loupeWindow->showAt(mapToGlobal(m_loupe->topLeft()), m_loupePixel, m_caption);
}

void FrozenScreen::paintEvent(QPaintEvent *event)
{
    if (m_byWindowSystem)
        return;
    QPainter painter(this);
    const qreal ratio = m_screen.ratio();
    for (const QRect &r : event->region()) {
        // The source rectangle in image pixels, drawn at its natural size: one image
        // pixel to one device pixel where the image has the screen's device resolution.
        const QRectF source(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio);
        painter.drawImage(QPointF(r.topLeft()), m_screen.image, source);
    }
    if (m_frame && event->region().intersects(edgesOf(*m_frame))) {
        // Black and white dashes, as the frame's own windows draw them elsewhere.
        painter.setClipRegion(edgesOf(*m_frame));
        QPen pen(Qt::white, 2);
        painter.setPen(pen);
        const QRectF line = QRectF(*m_frame).adjusted(1, 1, -1, -1);
        painter.drawRect(line);
        pen.setColor(Qt::black);
        pen.setDashPattern({2, 2});
        painter.setPen(pen);
        painter.drawRect(line);
        painter.setClipping(false);
    }
    if (m_loupeInView && m_loupe && event->region().intersects(*m_loupe))
        Loupe::paint(painter, *m_loupe, m_screen.image, m_loupePixel, m_caption);
    qCDebug(platform::shotTiming, "%.1f frozen screen painted", platform::msSinceHide());
}

void FrozenScreen::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT KeyDown(event);
}

} // namespace tools
