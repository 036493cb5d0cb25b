#include "platform/line.h"

#include "platform/twips.h"

#include <QPainter>
#include <algorithm>

namespace platform {

Line::Line(QWidget *parent, int x1, int y1, int x2, int y2, ColourValue colour, int widthPixels)
    : QWidget(parent), m_colour(colourFromValue(colour)), m_width(widthPixels)
{
    const QPoint a = twipsPoint(x1, y1);
    const QPoint b = twipsPoint(x2, y2);
    // The widget is the line's bounding box, grown by the pen width so that a wide line
    // is drawn inside the line's place rather than half outside it.
    const QRect box = QRect(a, b).normalized().adjusted(0, 0, m_width, m_width);
    setGeometry(box);
    m_from = a - box.topLeft();
    m_to = b - box.topLeft();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Line::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    if (m_from.y() == m_to.y()) {
        const int left = std::min(m_from.x(), m_to.x());
        painter.drawRect(left, m_from.y(), std::abs(m_to.x() - m_from.x()), m_width);
    } else {
        painter.setPen(QPen(m_colour, m_width));
        painter.drawLine(m_from, m_to);
    }
}

} // namespace platform
