#pragma once

#include "platform/colourvalue.h"

#include <QPlainTextEdit>

namespace platform {

// A multi-line text box with the same Change semantics as TextBox. QPlainTextEdit
// reports every assignment, even of the text it already holds, and moves the cursor
// to the start when its text is set; this box compares first, so that an unchanged
// assignment neither raises Change nor disturbs the user's cursor.
class MultiLineTextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MultiLineTextBox(QWidget *parent = nullptr);

    QString Text() const { return m_text; }
    void setText(const QString &text);

    ColourValue BackColor() const { return paletteColour(this, QPalette::Base); }
    void setBackColor(ColourValue value) { setPaletteColour(this, QPalette::Base, value); }
    ColourValue ForeColor() const { return paletteColour(this, QPalette::Text); }
    void setForeColor(ColourValue value) { setPaletteColour(this, QPalette::Text, value); }

Q_SIGNALS:
    void Change();

private:
    void documentChanged();

    // The text as of the last Change: QPlainTextEdit also signals edits that leave the
    // text as it was (an undo of nothing, a format change), and those raise nothing.
    QString m_text;
};

} // namespace platform
