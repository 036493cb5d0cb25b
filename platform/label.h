#pragma once

#include "platform/colourvalue.h"

#include <QLabel>

namespace platform {

// A label of the form runtime: its caption is shown exactly as it stands (never as
// rich text, whatever it looks like), it wraps at spaces like the runtime's labels, and
// it answers a double-click.
class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(const QString &caption = {}, QWidget *parent = nullptr);

    // Places the label in twips of its parent. A label whose design height is shorter
    // than a line of its font grows downwards to one line: the Japanese gothic faces
    // that stand in for the design font have taller lines than it had, and a label cut
    // at the design height would lose the lower half of its letters.
    void setPlaceTwips(int left, int top, int width, int height);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption);

    ColourValue ForeColor() const { return paletteColour(this, QPalette::WindowText); }
    void setForeColor(ColourValue value) { setPaletteColour(this, QPalette::WindowText, value); }

    bool FontUnderline() const { return font().underline(); }
    void setFontUnderline(bool on);
    bool FontStrikethru() const { return font().strikeOut(); }
    void setFontStrikethru(bool on);

Q_SIGNALS:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

} // namespace platform
