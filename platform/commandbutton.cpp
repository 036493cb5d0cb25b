#include "platform/commandbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>
#include <algorithm>

namespace platform {

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &CommandButton::Click, Qt::DirectConnection);
}

void CommandButton::paintEvent(QPaintEvent *event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The room the style's own size hint gives a caption: the contents less its margin.
    const int room =
        contents.width() - style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    const QFontMetricsF metrics(font());
    if (!icon().isNull() || metrics.horizontalAdvance(text()) <= room) {
        QPushButton::paintEvent(event);
        return;
    }

    // Break the caption into lines that fit that room.
    QTextLayout layout(text(), font());
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    QList<QTextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(room, 1));
        lines.append(line);
    }
    layout.endLayout();

    QStylePainter painter(this);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                        QPalette::ButtonText));
    painter.setFont(font());

    // The block of lines is centred in the button; each line's capitals are centred in
    // its share of the height.
    const qreal pitch = std::min(metrics.lineSpacing(), contents.height() / qreal(lines.size()));
    qreal top = contents.top() + (contents.height() - pitch * lines.size()) / 2;
    for (const QTextLine &line : lines) {
        const QString part = text().mid(line.textStart(), line.textLength()).trimmed();
        const qreal left =
            contents.left() + (contents.width() - metrics.horizontalAdvance(part)) / 2;
        const qreal baseline = top + (pitch + metrics.capHeight()) / 2;
        painter.drawText(QPointF(left, baseline), part);
        top += pitch;
    }
}

} // namespace platform
