#pragma once

#include <QFont>
#include <QString>

namespace platform {

// The fonts the windows were designed with. They are not installed on this system;
// installDesignFontSubstitutes() maps them to installed Japanese gothic faces, so every
// Japanese caption renders as glyphs.
inline const QString DesignFont = QStringLiteral("ＭＳ ゴシック");
inline const QString DesignProportionalFont = QStringLiteral("ＭＳ Ｐゴシック");

void installDesignFontSubstitutes();

// The design font at the given size in points.
QFont designFont(double points, bool bold = false);

} // namespace platform
