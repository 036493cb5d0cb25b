#include "tools/frozenscreen.h"

#include "tools/loupe.h"
#include "tools/pixelmapping.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <cstdlib>

namespace tools {

FrozenScreen::FrozenScreen(const platform::CapturedScreen &screen, QWidget *parent,
                           Qt::WindowFlags flags)
    : QWidget(parent, flags), m_screen(screen)
{
    // The image covers every pixel: nothing needs clearing before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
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

QPoint FrozenScreen::pixelUnder(const QMouseEvent *event) const
{
    const QPoint fromEvent = pixelAt(event->position());
    if (m_screen.ratio() == 1.0)
        return fromEvent;
    // Qt rounds pointer positions to whole logical pixels, so on a scaled screen an event
    // cannot tell the device pixels of one logical pixel apart; the window system can.
    // Its answer is the pointer's position now: it stands for the event only while it
    // lies in the logical pixel the event reported.
    const std::optional<QPoint> native = platform::nativePointerPosition();
    if (!native)
        return fromEvent;
    const QPoint pixel = *native - m_screen.nativeOrigin;
    const int slack = int(std::ceil(m_screen.ratio() / 2)) + 1;
    const QPoint off = pixel - fromEvent;
    if (!m_screen.image.rect().contains(pixel) || std::abs(off.x()) > slack ||
        std::abs(off.y()) > slack)
        return fromEvent;
    return pixel;
}

void FrozenScreen::showLoupe(QPoint pixel, const QString &caption)
{
    const QRect placed = Loupe::place(pointerOverPixel(pixel, m_screen.ratio()), rect());
    QRegion dirty(placed);
    if (m_loupe)
        dirty += *m_loupe;
    m_loupe = placed;
    m_loupePixel = pixel;
    m_caption = caption;
    update(dirty);
}

void FrozenScreen::hideLoupe()
{
    if (!m_loupe)
        return;
    update(*m_loupe);
    m_loupe.reset();
}

void FrozenScreen::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const qreal ratio = m_screen.ratio();
    for (const QRect &r : event->region()) {
        // The source rectangle in image pixels, drawn at its natural size: one image
        // pixel to one device pixel where the image has the screen's device resolution.
        const QRectF source(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio);
        painter.drawImage(QPointF(r.topLeft()), m_screen.image, source);
    }
    if (m_loupe && event->region().intersects(*m_loupe))
        Loupe::paint(painter, *m_loupe, m_screen.image, m_loupePixel, m_caption);
}

void FrozenScreen::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT MouseMove(this, pixelUnder(event));
}

void FrozenScreen::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT MouseDown(this, event->button(), event->modifiers(), pixelUnder(event));
}

void FrozenScreen::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT KeyDown(event);
}

} // namespace tools
