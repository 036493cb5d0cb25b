#include "platform/label.h"

#include "platform/twips.h"

#include <QMouseEvent>
#include <algorithm>

namespace platform {

Label::Label(const QString &caption, QWidget *parent) : QLabel(parent)
{
    // Qt would guess rich text from a caption such as "<b>x</b>" or "<img src=...>".
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    setText(caption);
}

void Label::setPlaceTwips(int left, int top, int width, int height)
{
    QRect r = twipsRect(left, top, width, height);
    r.setHeight(std::max(r.height(), fontMetrics().height()));
    setGeometry(r);
}

void Label::setCaption(const QString &caption)
{
    setText(caption);
}

void Label::setFontUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void Label::setFontStrikethru(bool on)
{
    QFont f = font();
    f.setStrikeOut(on);
    setFont(f);
}

void Label::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    Q_EMIT DblClick();
}

} // namespace platform
