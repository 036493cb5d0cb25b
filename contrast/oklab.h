#pragma once

#include "contrast/srgb8.h"

namespace contrast {

// OKLab: L 0 (black) to 1 (white), a and b the opponent axes. OKLCH is the same space in
// polar form: C the chroma, h the hue angle in radians.
struct Oklab
{
    double L = 0, a = 0, b = 0;
};
struct Oklch
{
    double L = 0, C = 0, h = 0;
};

// Linear-light sRGB, each channel 0..1 inside the gamut.
struct LinearRgb
{
    double red = 0, green = 0, blue = 0;
};

Oklab oklabFromLinear(LinearRgb rgb);
LinearRgb linearFromOklab(Oklab lab);
Oklab oklabFromSrgb8(Srgb8 colour);

Oklch toOklch(Oklab lab);
Oklab toOklab(Oklch lch);

// Euclidean distance in OKLab.
double oklabDistance(Oklab x, Oklab y);

// True when the linear colour lies inside the sRGB cube, up to a rounding's worth.
bool inSrgbGamut(LinearRgb rgb);

// The colour of lightness L and hue h with the chroma given, or, when that chroma
// leaves the sRGB gamut at this lightness, with the largest chroma below it that stays
// inside; rounded to 8 bits.
Srgb8 srgb8AtLightness(double L, double chroma, double hue);

} // namespace contrast
