#include "platform/commandbutton.h"

namespace platform {

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &CommandButton::Click, Qt::DirectConnection);
}

} // namespace platform
