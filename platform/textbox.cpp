#include "platform/textbox.h"

#include <QValidator>

namespace platform {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// QLineEdit runs its validator on every change, the user's and the program's, before it
// shows the text or reports it; a text the validator rewrites is put in its place, and
// only that text is reported.
class LineBreakRemover : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        int removedBeforeCursor = 0;
        qsizetype kept = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (isLineBreak(input[i])) {
                if (i < pos)
                    ++removedBeforeCursor;
                continue;
            }
            input[kept++] = input[i];
        }
        input.truncate(kept);
        pos -= removedBeforeCursor;
        return Acceptable;
    }
};

} // namespace

TextBox::TextBox(QWidget *parent) : QLineEdit(parent)
{
    // The boxes are narrow (a six-digit code box is 43 pixels wide): no extra margins.
    setTextMargins(0, 0, 0, 0);
    connect(this, &QLineEdit::textChanged, this, &TextBox::textChangedByQt, Qt::DirectConnection);
}

void TextBox::setText(const QString &text)
{
    if (text == QLineEdit::text())
        return;
    QLineEdit::setText(text);
}

void TextBox::refuseLineBreaks()
{
    setValidator(new LineBreakRemover(this));
    // What the box holds already goes through it too.
    const QString now = text();
    QString cleaned = now;
    int pos = 0;
    validator()->validate(cleaned, pos);
    if (cleaned != now)
        QLineEdit::setText(cleaned);
}

void TextBox::textChangedByQt()
{
    QString now = text();
    if (now == m_text)
        return;
    m_text = std::move(now);
    Q_EMIT Change();
}

} // namespace platform
