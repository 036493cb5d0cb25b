#pragma once

#include "platform/colourvalue.h"

#include <QPlainTextEdit>

namespace platform {

// A multi-line text box with the same Change semantics as TextBox. QPlainTextEdit
// reports every assignment, even of the text it already holds, and moves the cursor
// to the start when its text is set; this box compares first, so that an unchanged
// assignment neither raises Change nor disturbs the user's cursor.
//
// Text() gives back exactly the text last assigned, with the user's edits applied to
// it. The document cannot hold everything a text can (CR LF, CR and LF are all one
// paragraph break in it, and toPlainText turns no-break spaces into spaces), so the
// box keeps the text itself and carries each edit of the document over into it; what
// the user did not touch stays as it was assigned.
//
// The box wraps its lines at words, or anywhere in a word too long for a line; a text
// with a run of more than a thousand characters and no place to break a line in is
// wrapped anywhere throughout, which Qt does in a time in proportion to the text.
class MultiLineTextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MultiLineTextBox(QWidget *parent = nullptr);

    QString Text() const { return m_text; }
    // A text longer than MaxLength() is cut to it, as a one-line box does.
    void setText(const QString &text);

    // The most characters the box holds; typing, pasting and dropping stop there.
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    ColourValue BackColor() const { return paletteColour(this, QPalette::Base); }
    void setBackColor(ColourValue value) { setPaletteColour(this, QPalette::Base, value); }
    ColourValue ForeColor() const { return paletteColour(this, QPalette::Text); }
    void setForeColor(ColourValue value) { setPaletteColour(this, QPalette::Text, value); }

Q_SIGNALS:
    void Change();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void documentChanged();
    void wrapAnywhere(bool anywhere);
    // How many more characters fit, once the selection is replaced.
    qsizetype room() const;

    // The text as of the last Change, exactly.
    QString m_text;
    // The document's raw text (QTextDocument::toRawText) that m_text is shown as; an
    // edit is what differs between the two.
    QString m_shown;
    int m_maxLength = 32767;
};

} // namespace platform
