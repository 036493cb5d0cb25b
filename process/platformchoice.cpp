#include "process/platformchoice.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

bool preferX11Platform()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return false;
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    return true;
}

void forgetPreferredPlatform(bool preferred)
{
    if (preferred)
        qunsetenv("QT_QPA_PLATFORM");
}

} // namespace platform
