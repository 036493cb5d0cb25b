#include "platform/multilinetextbox.h"

namespace platform {

MultiLineTextBox::MultiLineTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &MultiLineTextBox::documentChanged,
            Qt::DirectConnection);
}

void MultiLineTextBox::setText(const QString &text)
{
    if (text == m_text)
        return;
    setPlainText(text);
    // setPlainText leaves the cursor at the start; put it at the end, where the
    // user's typing in the mirrored box happens.
    moveCursor(QTextCursor::End);
}

void MultiLineTextBox::documentChanged()
{
    QString now = toPlainText();
    if (now == m_text)
        return;
    m_text = std::move(now);
    Q_EMIT Change();
}

} // namespace platform
