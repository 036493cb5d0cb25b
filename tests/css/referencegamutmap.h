#pragma once

// A second, separate reading of CSS Color 4's gamut mapping, to check the library's
// against. It takes the way the CSS sample code goes (every space through CIE XYZ, OKLab
// from XYZ by the recalculated LMS matrices of conversions.js) where the library goes from
// linear sRGB to OKLab directly, and it tests the gamut exactly, with no allowance.

#include "contrast/srgb8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace reference {

using Vec = std::array<double, 3>;
using Mat = std::array<Vec, 3>;

inline Vec operator*(const Mat &m, const Vec &v)
{
    Vec r{};
    for (int i = 0; i < 3; ++i)
        r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

// CSS Color 4, conversions.js.
inline constexpr Mat LinearSrgbToXyz{
    {{0.41239079926595934, 0.357584339383878, 0.1804807884018343},
     {0.21263900587151027, 0.715168678767756, 0.07219231536073371},
     {0.01933081871559182, 0.11919477979462598, 0.9505321522496607}}};
inline constexpr Mat XyzToLinearSrgb{
    {{3.2409699419045226, -1.537383177570094, -0.4986107602930034},
     {-0.9692436362808796, 1.8759675015077202, 0.04155505740717559},
     {0.05563007969699366, -0.20397695888897652, 1.0569715142428786}}};
inline constexpr Mat XyzToLms{{{0.8190224432164319, 0.3619062562801221, -0.12887378261216414},
                               {0.0329836671980271, 0.9292868468965546, 0.03614466816999844},
                               {0.048177199566046255, 0.26423952494422764, 0.6335478258136937}}};
inline constexpr Mat LmsToOklab{{{0.2104542553, 0.7936177850, -0.0040720468},
                                 {1.9779984951, -2.4285922050, 0.4505937099},
                                 {0.0259040371, 0.7827717662, -0.8086757660}}};
inline constexpr Mat OklabToLms{
    {{0.99999999845051981432, 0.39633779217376785678, 0.21580375806075880339},
     {1.0000000088817607767, -0.1055613423236563494, -0.063854174771705903402},
     {1.0000000546724109177, -0.089484182094965759684, -1.2914855378640917399}}};
inline constexpr Mat LmsToXyz{{{1.2268798733741557, -0.5578149965554813, 0.28139105017721583},
                               {-0.04057576262431372, 1.1122868293970594, -0.07171106666151701},
                               {-0.07637294974672142, -0.4214933239627914, 1.5869240244272418}}};
inline constexpr Mat LinearP3ToXyz{{{0.4865709486482162, 0.26566769316909306, 0.1982172852343625},
                                    {0.2289745640697488, 0.6917385218365064, 0.079286914093745},
                                    {0.0, 0.04511338185890264, 1.043944368900976}}};
inline constexpr Mat D50ToD65{{{0.9554734527042182, -0.023098536874261423, 0.0632593086610217},
                               {-0.028369706963208136, 1.0099954580058226, 0.021041398966943008},
                               {0.012314001688319899, -0.020507696433477912, 1.3303659366080753}}};

inline Vec oklabFromXyz(Vec xyz)
{
    Vec lms = XyzToLms * xyz;
    for (double &c : lms)
        c = std::cbrt(c);
    return LmsToOklab * lms;
}

inline Vec xyzFromOklab(Vec lab)
{
    Vec lms = OklabToLms * lab;
    for (double &c : lms)
        c = c * c * c;
    return LmsToXyz * lms;
}

inline Vec oklabFromOklch(Vec lch)
{
    const double h = lch[2] * std::numbers::pi / 180;
    return {lch[0], lch[1] * std::cos(h), lch[1] * std::sin(h)};
}

inline Vec oklchFromOklab(Vec lab)
{
    double h = std::atan2(lab[2], lab[1]) * 180 / std::numbers::pi;
    return {lab[0], std::hypot(lab[1], lab[2]), h < 0 ? h + 360 : h};
}

inline double linearChannel(double v)
{
    const double a = std::abs(v);
    return a <= 0.04045 ? v / 12.92 : std::copysign(std::pow((a + 0.055) / 1.055, 2.4), v);
}

inline Vec xyzFromDisplayP3(Vec p3)
{
    return LinearP3ToXyz * Vec{linearChannel(p3[0]), linearChannel(p3[1]), linearChannel(p3[2])};
}

inline Vec xyzFromLab(Vec lab)
{
    const double k = 24389.0 / 27, e = 216.0 / 24389;
    const double f1 = (lab[0] + 16) / 116, f0 = lab[1] / 500 + f1, f2 = f1 - lab[2] / 200;
    const Vec d50{0.3457 / 0.3585, 1.0, (1.0 - 0.3457 - 0.3585) / 0.3585};
    const Vec xyz{std::pow(f0, 3) > e ? std::pow(f0, 3) : (116 * f0 - 16) / k,
                  lab[0] > k * e ? std::pow(f1, 3) : lab[0] / k,
                  std::pow(f2, 3) > e ? std::pow(f2, 3) : (116 * f2 - 16) / k};
    return D50ToD65 * Vec{xyz[0] * d50[0], xyz[1], xyz[2] * d50[2]};
}

inline Vec linearSrgbOfOklch(Vec lch)
{
    return XyzToLinearSrgb * xyzFromOklab(oklabFromOklch(lch));
}

inline bool inGamut(Vec rgb)
{
    return std::all_of(rgb.begin(), rgb.end(), [](double c) { return c >= 0 && c <= 1; });
}

inline Vec clip(Vec rgb)
{
    for (double &c : rgb)
        c = std::clamp(c, 0.0, 1.0);
    return rgb;
}

inline double deltaEOK(Vec linearRgb, Vec lch)
{
    const Vec x = oklabFromXyz(LinearSrgbToXyz * linearRgb), y = oklabFromOklch(lch);
    return std::sqrt((x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) +
                     (x[2] - y[2]) * (x[2] - y[2]));
}

inline contrast::Srgb8 toSrgb8(Vec linear)
{
    int out[3];
    for (int i = 0; i < 3; ++i) {
        const double c = std::clamp(linear[i], 0.0, 1.0);
        const double encoded = c > 0.0031308 ? 1.055 * std::pow(c, 1 / 2.4) - 0.055 : 12.92 * c;
        out[i] = int(std::floor(encoded * 255 + 0.5));
    }
    return {out[0], out[1], out[2]};
}

// The colour plain clipping would give, to show that the mapping is something else.
inline contrast::Srgb8 clipped(Vec oklch)
{
    return toSrgb8(clip(linearSrgbOfOklch(oklch)));
}

// The steps of "CSS gamut map" into sRGB, one for one, for a colour given in OKLCH
// (hue in degrees).
inline contrast::Srgb8 gamutMap(Vec origin)
{
    if (origin[0] >= 1)
        return {255, 255, 255};
    if (origin[0] <= 0)
        return {0, 0, 0};
    if (inGamut(linearSrgbOfOklch(origin)))
        return toSrgb8(linearSrgbOfOklch(origin));
    const double jnd = 0.02, epsilon = 0.0001;
    Vec current = origin;
    Vec clippedNow = clip(linearSrgbOfOklch(current));
    if (deltaEOK(clippedNow, current) < jnd)
        return toSrgb8(clippedNow);
    double min = 0, max = origin[1];
    bool minInGamut = true;
    while (max - min > epsilon) {
        const double chroma = (min + max) / 2;
        current[1] = chroma;
        if (minInGamut && inGamut(linearSrgbOfOklch(current))) {
            min = chroma;
            continue;
        }
        clippedNow = clip(linearSrgbOfOklch(current));
        const double e = deltaEOK(clippedNow, current);
        if (e < jnd) {
            if (jnd - e < epsilon)
                return toSrgb8(clippedNow);
            minInGamut = false;
            min = chroma;
        } else {
            max = chroma;
        }
    }
    return toSrgb8(clippedNow);
}

} // namespace reference
