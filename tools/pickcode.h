#pragma once

#include "platform/colourvalue.h"

#include <QString>

namespace tools {

// The colour value in hexadecimal as the window system orders it, BBGGRR: upper-case
// digits, "00000" put in front and the last six characters kept, so that black still has
// six digits.
QString bbggrrOf(platform::ColourValue value);

// The colour code RRGGBB from BBGGRR: its last two characters, then its third and fourth,
// then its first two.
QString codeFromBbggrr(const QString &bbggrr);

} // namespace tools
