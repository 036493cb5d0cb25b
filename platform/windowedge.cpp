#include "platform/windowedge.h"

#include <QEvent>
#include <QPainter>

namespace platform {

WindowEdge::WindowEdge(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("WindowEdge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    // Follows the window's size, and stays above controls added after it.
    window->installEventFilter(this);
    raise();
}

bool WindowEdge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded || event->type() == QEvent::Show)
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

void WindowEdge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace platform
