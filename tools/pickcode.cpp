#include "tools/pickcode.h"

namespace tools {

QString bbggrrOf(platform::ColourValue value)
{
    return (QStringLiteral("00000") + QString::number(value, 16).toUpper()).right(6);
}

QString codeFromBbggrr(const QString &bbggrr)
{
    return bbggrr.mid(4, 2) + bbggrr.mid(2, 2) + bbggrr.mid(0, 2);
}

} // namespace tools
