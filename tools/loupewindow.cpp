#include "tools/loupewindow.h"

#include "screen/screenaccess.h"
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
    setAccessibleName(tr("ルーペ"));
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
    if (!isVisible()) {
        // The window system shows the first picture itself, the moment it maps the
        // window, without waiting for this program to hear that the window is exposed.
        QImage first(size() * devicePixelRatioF(), QImage::Format_RGB32);
        first.setDevicePixelRatio(devicePixelRatioF());
        QPainter painter(&first);
        Loupe::paint(painter, rect(), m_image, m_pixel, m_caption);
        painter.end();
        platform::ScreenAccess::forSession().showImageAsBackground(this, first);
        show();
    } else if (changed) {
        update();
    }
}

void LoupeWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Loupe::paint(painter, rect(), m_image, m_pixel, m_caption);
}

} // namespace tools
