#include "platform/scrollbar.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace platform {

ScrollBar::ScrollBar(QWidget *parent, int max) : QScrollBar(Qt::Horizontal, parent)
{
    setRange(0, max);
    // Arrow and trough steps of one, so a click moves exactly one channel step.
    setSingleStep(1);
    setPageStep(1);
    setFocusPolicy(Qt::StrongFocus);
    // QScrollBar inverts its keys by default, so that Right would lower the value. A
    // channel slider moves the way its arrows point: Right and Up raise it.
    setInvertedControls(false);
    // Direct connection: the handler runs inside the assignment, before it returns.
    connect(this, &QAbstractSlider::valueChanged, this, &ScrollBar::Change, Qt::DirectConnection);
}

bool ScrollBar::setValue(int v)
{
    if (v < minimum() || v > maximum())
        return false;
    QScrollBar::setValue(v);
    return true;
}

void ScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

} // namespace platform
