#pragma once

#include <QString>

namespace platform {

// Titles every message box and the about box.
inline QString appTitle()
{
    return QStringLiteral("pigmora");
}

} // namespace platform
