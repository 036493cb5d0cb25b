#pragma once

#include "appinfo.h"

#include <QString>

namespace platform {

// Titles every message box and the about box: the program's name.
inline QString appTitle()
{
    return QString::fromLatin1(appinfo::Name);
}

} // namespace platform
