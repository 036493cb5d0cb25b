#include "platform/messagebox.h"

#include "platform/apptitle.h"

#include <QMessageBox>

namespace platform {

namespace {

MessageBoxHandler &handler()
{
    static MessageBoxHandler h;
    return h;
}

void showRealBox(const QString &prompt, QWidget *parent)
{
    QMessageBox box(QMessageBox::NoIcon, appTitle(), prompt, QMessageBox::Ok, parent);
    // A prompt is shown as it stands, like every caption of the tool.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void MsgBox(const QString &prompt, QWidget *parent)
{
    if (handler())
        handler()(prompt, parent);
    else
        showRealBox(prompt, parent);
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler h)
{
    return std::exchange(handler(), std::move(h));
}

} // namespace platform
