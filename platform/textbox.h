#pragma once

#include "platform/colourvalue.h"

#include <QLineEdit>

namespace platform {

// A one-line text box. Change is raised synchronously for a user's edit and for an
// assignment by the program alike, and only when the text really changes.
class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

    QString Text() const { return text(); }
    // Assigning the text the box already holds does nothing: no Change, no cursor move.
    void setText(const QString &text);

    // From now on the box holds no line break, however the text comes in (typed, pasted,
    // dropped or assigned): each one is taken out before the text is shown or reported.
    void refuseLineBreaks();

    ColourValue BackColor() const { return paletteColour(this, QPalette::Base); }
    void setBackColor(ColourValue value) { setPaletteColour(this, QPalette::Base, value); }
    ColourValue ForeColor() const { return paletteColour(this, QPalette::Text); }
    void setForeColor(ColourValue value) { setPaletteColour(this, QPalette::Text, value); }

Q_SIGNALS:
    void Change();

private:
    void textChangedByQt();

    // The text as of the last Change: QLineEdit reports every edit, also one that puts
    // back what was there (one "F" of "FFFFFF" typed over with "F"), and those raise
    // nothing.
    QString m_text;
};

} // namespace platform
