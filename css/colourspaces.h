#pragma once

#include "contrast/oklab.h"

namespace css {

// Gamma-encoded sRGB as CSS computes it, each channel 0..1 inside the gamut.
struct EncodedRgb
{
    double red = 0, green = 0, blue = 0;
};

// The predefined colour spaces of color().
enum class PredefinedSpace
{
    Srgb,
    SrgbLinear,
    DisplayP3,
    DisplayP3Linear,
    A98Rgb,
    ProphotoRgb,
    Rec2020,
    XyzD50,
    XyzD65
};

// Linear-light sRGB of a colour in a predefined space; outside the sRGB gamut the
// channels leave 0..1.
contrast::LinearRgb linearFromPredefined(PredefinedSpace space, double c1, double c2, double c3);

// Linear-light sRGB of a CIE Lab colour (D50 white, adapted to D65 by Bradford).
contrast::LinearRgb linearFromLab(double L, double a, double b);

// The sRGB transfer function, extended to negative values by reflection about zero.
contrast::LinearRgb linearFromEncoded(EncodedRgb rgb);

bool insideUnitCube(EncodedRgb rgb);

// The CSS gamut mapping into sRGB: a colour outside the gamut keeps its OKLCH lightness
// and hue while its chroma is lowered, found by halving, to the point where clipping it
// changes it by less than a just noticeable difference (deltaEOK 0.02); then it is
// clipped. A colour inside is only encoded. The origin's own OKLab is given where the
// colour was written in OKLab, so that it is not computed back from the linear light.
EncodedRgb gamutMapToSrgb(contrast::LinearRgb linear);
EncodedRgb gamutMapToSrgb(contrast::LinearRgb linear, contrast::Oklab origin);

} // namespace css
