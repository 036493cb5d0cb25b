#include "contrast/oklab.h"

#include <algorithm>
#include <cmath>

namespace contrast {

// The matrices of the published OKLab definition: linear sRGB to an LMS cone response,
// a cube root, then to L, a, b; and back.
Oklab oklabFromLinear(LinearRgb c)
{
    const double l =
        std::cbrt(0.4122214708 * c.red + 0.5363325363 * c.green + 0.0514459929 * c.blue);
    const double m =
        std::cbrt(0.2119034982 * c.red + 0.6806995451 * c.green + 0.1073969566 * c.blue);
    const double s =
        std::cbrt(0.0883024619 * c.red + 0.2817188376 * c.green + 0.6299787005 * c.blue);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

LinearRgb linearFromOklab(Oklab lab)
{
    const double l1 = lab.L + 0.3963377774 * lab.a + 0.2158037573 * lab.b;
    const double m1 = lab.L - 0.1055613458 * lab.a - 0.0638541728 * lab.b;
    const double s1 = lab.L - 0.0894841775 * lab.a - 1.2914855480 * lab.b;
    const double l = l1 * l1 * l1, m = m1 * m1 * m1, s = s1 * s1 * s1;
    return {+4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

Oklab oklabFromSrgb8(Srgb8 c)
{
    return oklabFromLinear({linearFromSrgb(c.red / 255.0), linearFromSrgb(c.green / 255.0),
                            linearFromSrgb(c.blue / 255.0)});
}

Oklch toOklch(Oklab lab)
{
    return {lab.L, std::hypot(lab.a, lab.b), std::atan2(lab.b, lab.a)};
}

Oklab toOklab(Oklch lch)
{
    return {lch.L, lch.C * std::cos(lch.h), lch.C * std::sin(lch.h)};
}

double oklabDistance(Oklab x, Oklab y)
{
    return std::sqrt((x.L - y.L) * (x.L - y.L) + (x.a - y.a) * (x.a - y.a) +
                     (x.b - y.b) * (x.b - y.b));
}

bool inSrgbGamut(LinearRgb c)
{
    // The matrices carry ten digits; white itself comes back a few 1e-10 outside.
    constexpr double Slack = 1e-7;
    return std::min({c.red, c.green, c.blue}) >= -Slack &&
           std::max({c.red, c.green, c.blue}) <= 1 + Slack;
}

namespace {

int toChannel(double linear)
{
    const double encoded = srgbFromLinear(std::clamp(linear, 0.0, 1.0));
    return std::clamp(int(std::lround(encoded * 255)), 0, 255);
}

} // namespace

Srgb8 srgb8AtLightness(double L, double chroma, double hue)
{
    L = std::clamp(L, 0.0, 1.0);
    LinearRgb rgb = linearFromOklab(toOklab({L, chroma, hue}));
    if (!inSrgbGamut(rgb)) {
        // Chroma 0 (a grey) is always inside; halve the interval until the largest chroma
        // inside is known to far below one 8-bit step.
        double inside = 0, outside = chroma;
        for (int i = 0; i < 24; ++i) {
            const double mid = (inside + outside) / 2;
            if (inSrgbGamut(linearFromOklab(toOklab({L, mid, hue}))))
                inside = mid;
            else
                outside = mid;
        }
        rgb = linearFromOklab(toOklab({L, inside, hue}));
    }
    return {toChannel(rgb.red), toChannel(rgb.green), toChannel(rgb.blue)};
}

} // namespace contrast
