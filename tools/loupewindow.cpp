#include "tools/loupewindow.h"

#include "tools/loupe.h"

#include <QPainter>

namespace tools {

LoupeWindow::LoupeWindow(const QImage &image)
    : QWidget(nullptr, Qt::Window | Qt::Tool | Qt::FramelessWindowHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
      m_image(image)
{
    setObjectName(QStringLiteral("Loupe"));
    setAccessibleName(QStringLiteral("ルーペ"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The loupe paints every pixel of itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedSize(Loupe::size());
}

void LoupeWindow::showAt(QPoint topLeft, QPoint pixel, const QString &caption)
{
    const bool changed = pixel != m_pixel || caption != m_caption;
    m_pixel = pixel;
    m_caption = caption;
    move(topLeft);
    if (!isVisible())
        show();
    else if (changed)
        update();
}

void LoupeWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Loupe::paint(painter, rect(), m_image, m_pixel, m_caption);
}

} // namespace tools
