#pragma once

#include <QFont>
#include <QString>

namespace platform {

// The fonts the windows were designed with. They are not installed on this system;
// installDesignFontSubstitutes() maps them to installed Japanese gothic faces, so every
// Japanese caption renders as glyphs, and picks the face that designFont() and
// designProportionalFont() name from then on.
inline const QString DesignFont = QStringLiteral("ＭＳ ゴシック");
inline const QString DesignProportionalFont = QStringLiteral("ＭＳ Ｐゴシック");

void installDesignFontSubstitutes();

// The design font at the given size in points, under the name of the installed face
// that stands in for it (the design name itself before installDesignFontSubstitutes()).
QFont designFont(double points, bool bold = false);
// The proportional design font, likewise.
QFont designProportionalFont(double points);

} // namespace platform
