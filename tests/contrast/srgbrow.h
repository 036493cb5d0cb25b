#pragma once

#include "contrast/srgb8.h"

#include <QString>
#include <QTest>

// Reads "#RRGGBB" or "RRGGBB" from a test table.
inline contrast::Srgb8 srgb(const QString &code)
{
    const QString hex = code.startsWith(u'#') ? code.mid(1) : code;
    bool ok = false;
    const uint v = hex.toUInt(&ok, 16);
    if (!ok || hex.size() != 6)
        qFatal("bad colour in a test table: %s", qPrintable(code));
    return {int(v >> 16), int((v >> 8) & 0xFF), int(v & 0xFF)};
}

inline QString codeOf(contrast::Srgb8 c)
{
    return QStringLiteral("%1%2%3")
        .arg(c.red, 2, 16, QLatin1Char('0'))
        .arg(c.green, 2, 16, QLatin1Char('0'))
        .arg(c.blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

namespace QTest {
template <> inline char *toString(const contrast::Srgb8 &c)
{
    return qstrdup(qPrintable(codeOf(c)));
}
} // namespace QTest
