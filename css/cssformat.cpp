#include "css/cssformat.h"

#include "contrast/oklab.h"
#include "css/csscolour.h"
#include "css/hexcode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace css {

using contrast::Srgb8;

namespace {

// A number with at most the given decimals, without trailing zeros or "-0".
QString decimal(double v, int decimals)
{
    QString s = QString::number(v, 'f', decimals);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (s == u"-0")
        s = QStringLiteral("0");
    return s;
}

// A hue rounded to the decimals, 360 wrapped to 0.
double roundedHue(double degrees, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double h = std::round(degrees * scale) / scale;
    return h >= 360 ? h - 360 : h;
}

// How far inside the half steps around the colour's own value every channel a text gives
// must lie, on the 0..255 scale. Readers round a half differently (this one up, others to
// even), so a channel within 1e-3 of a half step is ambiguous. They also differ in their
// last digits (OKLab's matrices come in several precisions: CSS's own, through XYZ, put
// oklch() channels up to 4.3e-4 away from this reader's), so this reader asks for 2e-3,
// which leaves every other reader more than 1e-3 too.
constexpr double HalfStepMargin = 2e-3;

bool channelReadsBackAs(double channel, int value)
{
    return std::abs(channel * 255 - value) < 0.5 - HalfStepMargin;
}

// Whether a text reads back as the colour in any reader: each of its channels, unrounded,
// lies clearly inside the half steps around the colour's.
bool readsBackAs(const QString &text, Srgb8 colour)
{
    const ColourParse p = parseColour(text);
    return p.ok() && channelReadsBackAs(p.colour->red, colour.red) &&
           channelReadsBackAs(p.colour->green, colour.green) &&
           channelReadsBackAs(p.colour->blue, colour.blue);
}

// The most decimals tried beyond the first choice; two more already read back for every
// 8-bit colour, so the last try is never taken in practice.
constexpr int MoreDecimals = 6;

} // namespace

QString formatHex(Srgb8 c)
{
    return QLatin1Char('#') + hexCode(c);
}

QString formatRgb(Srgb8 c)
{
    return QStringLiteral("rgb(%1 %2 %3)").arg(c.red).arg(c.green).arg(c.blue);
}

QString formatHsl(Srgb8 c)
{
    const double r = c.red / 255.0, g = c.green / 255.0, b = c.blue / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double lightness = (max + min) / 2;
    const double d = max - min;
    double hue = 0, saturation = 0;
    if (d > 0) {
        saturation = (max - lightness) / std::min(lightness, 1 - lightness);
        if (max == r)
            hue = (g - b) / d + (g < b ? 6 : 0);
        else if (max == g)
            hue = (b - r) / d + 2;
        else
            hue = (r - g) / d + 4;
        hue *= 60;
    }
    QString text;
    for (int decimals = 0; decimals <= MoreDecimals; ++decimals) {
        text = QStringLiteral("hsl(%1 %2% %3%)")
                   .arg(decimal(roundedHue(hue, decimals), decimals),
                        decimal(saturation * 100, decimals), decimal(lightness * 100, decimals));
        if (readsBackAs(text, c))
            break;
    }
    return text;
}

QString formatOklch(Srgb8 c)
{
    const contrast::Oklch lch = contrast::toOklch(contrast::oklabFromSrgb8(c));
    double hue = lch.h * 180 / std::numbers::pi;
    if (hue < 0)
        hue += 360;
    QString text;
    for (int more = 0; more <= MoreDecimals; ++more) {
        const QString chroma = decimal(lch.C, 3 + more);
        // A grey's hue is noise; with no chroma shown it says nothing.
        const QString h =
            chroma == u"0" ? QStringLiteral("0") : decimal(roundedHue(hue, 1 + more), 1 + more);
        text = QStringLiteral("oklch(%1% %2 %3)").arg(decimal(lch.L * 100, 1 + more), chroma, h);
        if (readsBackAs(text, c))
            break;
    }
    return text;
}

const ColourFormat *colourFormatNamed(QStringView keyword)
{
    for (const ColourFormat &format : ColourFormats) {
        if (keyword == QLatin1String(format.keyword))
            return &format;
    }
    return nullptr;
}

} // namespace css
