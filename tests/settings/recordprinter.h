/*
 * Prepares settings records for Qt Test, so that they can be the columns of a data-driven test and
 * a failed comparison prints both sides.
 */
#pragma once

#include "settings/settingsfile.h"

#include <QMetaType>
#include <QStringList>
#include <QTest>

Q_DECLARE_METATYPE(settings::SettingsRecord)

namespace settings {

// Lets QCOMPARE show both records when they differ.
inline char *toString(const SettingsRecord &r)
{
    // A missing number prints as a bare dash, while a present zero prints as 0.
    const auto n = [](const std::optional<int> &v) {
        return v ? QString::number(*v) : QStringLiteral("-");
    };
    // The quotes tell a present but empty text from a missing one.
    const auto t = [](const std::optional<QString> &v) {
        return v ? QLatin1Char('"') + *v + QLatin1Char('"') : QStringLiteral("-");
    };
    const QStringList fields = {n(r.backRed),   n(r.backGreen), n(r.backBlue), n(r.textRed),
                                n(r.textGreen), n(r.textBlue),  t(r.backCode), t(r.textCode),
                                t(r.backName),  t(r.textName)};
    return QTest::toString(QLatin1Char('{') + fields.join(QStringLiteral(", ")) + QLatin1Char('}'));
}

} // namespace settings
