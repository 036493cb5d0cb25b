#include "platform/textbox.h"

namespace platform {

TextBox::TextBox(QWidget *parent) : QLineEdit(parent)
{
    // The boxes are narrow (a six-digit code box is 43 pixels wide): no extra margins.
    setTextMargins(0, 0, 0, 0);
    connect(this, &QLineEdit::textChanged, this, &TextBox::Change, Qt::DirectConnection);
}

void TextBox::setText(const QString &text)
{
    if (text == QLineEdit::text())
        return;
    QLineEdit::setText(text);
}

} // namespace platform
