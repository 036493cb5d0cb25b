#include "tools/pickcode.h"

#include "css/hexcode.h"

namespace tools {

QString bbggrrOf(platform::ColourValue value)
{
    return css::hexCode({int(value >> 16 & 0xff), int(value >> 8 & 0xff), int(value & 0xff)});
}

QString codeFromBbggrr(const QString &bbggrr)
{
    return bbggrr.mid(4, 2) + bbggrr.mid(2, 2) + bbggrr.mid(0, 2);
}

} // namespace tools
