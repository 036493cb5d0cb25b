#pragma once

#include "contrast/srgb8.h"

#include <QString>
#include <QStringView>
#include <array>

namespace css {

// An 8-bit colour written for a style sheet. Each form reads back as the same 8-bit colour,
// in parseColour and in other CSS readers: every channel the text gives, unrounded on the
// 0..255 scale, lies more than 1e-3 inside the half steps around the colour's own value, so
// that rounding halves up or to even, or arithmetic a few digits off, changes nothing.
// hsl() and oklch() are rounded as far as that allows and no further.

// "#FF0000"
QString formatHex(contrast::Srgb8 colour);
// "rgb(255 0 0)"
QString formatRgb(contrast::Srgb8 colour);
// "hsl(0 100% 50%)": whole numbers where they read back, else one decimal or more.
QString formatHsl(contrast::Srgb8 colour);
// "oklch(62.8% 0.258 29.2)": L to 0.1%, C to three decimals and H to 0.1 degree, or more
// decimals where those do not read back.
QString formatOklch(contrast::Srgb8 colour);

// One of the forms above, as the Copy menus offer it and --format names it.
struct ColourFormat
{
    // Its name on the command line, in lower case.
    const char *keyword;
    QString (*write)(contrast::Srgb8 colour);
};

// Every form, in the order they are offered; the first is the default.
inline constexpr std::array<ColourFormat, 4> ColourFormats = {{
    {"hex", formatHex},
    {"rgb", formatRgb},
    {"hsl", formatHsl},
    {"oklch", formatOklch},
}};

// The form a keyword names, letter for letter; none for any other word.
const ColourFormat *colourFormatNamed(QStringView keyword);

} // namespace css
