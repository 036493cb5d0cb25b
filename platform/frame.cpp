#include "platform/frame.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace platform {

Frame::Frame(const QString &caption, QWidget *parent) : QGroupBox(caption, parent)
{
    setFlat(false);
}

void Frame::paintEvent(QPaintEvent *)
{
    // Drawn here, not by the style: the style draws a group box's border from an image
    // file, and the first image file a run reads loads every image-format plugin
    // installed (and the SVG library with one of them) before the window's first frame.
    QPainter painter(this);
    const QString caption = title();
    const QFontMetrics metrics = fontMetrics();
    // An etched border whose top line runs through the middle of the caption.
    const int top = caption.isEmpty() ? 0 : metrics.height() / 2;
    qDrawShadeRect(&painter, rect().adjusted(0, top, 0, 0), palette(), true, 1);
    if (caption.isEmpty())
        return;
    constexpr int captionLeft = 6, captionPadding = 2;
    const QRect captionRect(captionLeft, 0, metrics.horizontalAdvance(caption) + 2 * captionPadding,
                            metrics.height());
    painter.fillRect(captionRect, palette().window());
    style()->drawItemText(&painter, captionRect, Qt::AlignCenter, palette(), isEnabled(), caption,
                          QPalette::WindowText);
}

} // namespace platform
