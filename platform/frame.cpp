#include "platform/frame.h"

namespace platform {

Frame::Frame(const QString &caption, QWidget *parent) : QGroupBox(caption, parent)
{
    setFlat(false);
}

} // namespace platform
