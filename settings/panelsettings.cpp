#include "settings/panelsettings.h"

#include "panel/form1.h"

namespace settings {

void restorePanel(panel::Form1 &)
{
}

bool savePanel(panel::Form1 &)
{
    return true;
}

} // namespace settings
