#include "contrast/contrast.h"

#include <array>
#include <cmath>
#include <utility>

namespace contrast {

double linearFromSrgb(double encoded)
{
    // For 8-bit values the threshold 0.04045 and the older 0.03928 part the same codes.
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double srgbFromLinear(double linear)
{
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

double relativeLuminance(Srgb8 colour)
{
    return 0.2126 * linearFromSrgb(colour.red / 255.0) +
           0.7152 * linearFromSrgb(colour.green / 255.0) +
           0.0722 * linearFromSrgb(colour.blue / 255.0);
}

namespace {

double ratioOfLuminances(double la, double lb)
{
    return la >= lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

} // namespace

double contrastRatio(Srgb8 a, Srgb8 b)
{
    return ratioOfLuminances(relativeLuminance(a), relativeLuminance(b));
}

namespace {

// The luminance's weights and its 0.05 in ten-thousandths: whole numbers, so that the
// exact comparison below can gather them without rounding.
constexpr int Weights[3] = {2126, 7152, 722};
constexpr int Flare = 500;

// Codes 0 to 10 lie on the straight part of the curve, where the linear light
// code / 255 / 12.92 is 5 x code / 16473; 255 is 1. These are the only codes whose
// linear light is rational.
constexpr int StraightDenominator = 16473;

bool hasRationalLinear(int code)
{
    return code <= 10 || code == 255;
}

// Their linear light times 16473, a whole number.
long long rationalLinear(int code)
{
    return code == 255 ? StraightDenominator : 5 * code;
}

__extension__ using Quad = __float128;

// The power part in quad precision. The base (code / 255 + 0.055) / 1.055 is exactly
// (40 code + 561) / 10761, and its 2.4th power is its square times the fifth root of
// that square, which Newton's method takes from the double's root to the last bit.
Quad quadLinear(int code)
{
    const Quad base = Quad(40 * code + 561) / 10761;
    const Quad square = base * base;
    Quad root = std::pow(double(square), 0.2);
    for (int i = 0; i < 3; ++i) {
        const Quad fourth = (root * root) * (root * root);
        root -= (fourth * root - square) / (5 * fourth);
    }
    return square * root;
}

const std::array<Quad, 256> &quadLinearTable()
{
    static const std::array<Quad, 256> table = [] {
        std::array<Quad, 256> t{};
        for (int code = 0; code < 256; ++code)
            t[code] = hasRationalLinear(code) ? Quad(rationalLinear(code)) / StraightDenominator
                                              : quadLinear(code);
        return t;
    }();
    return table;
}

// The sign of 100 (L of lighter + 0.05) - k (L of darker + 0.05), exact.
//
// Terms of one code are gathered first, so that a channel both colours share cancels
// exactly. The rational ones are summed as whole numbers; when nothing else is left, that
// sum is the answer to the last digit (black on white is 21, equal colours are 1). The
// linear lights of the other codes, fifth roots of the squares of (40 code + 561) / 10761
// with no two a rational fifth power apart, are independent over the rationals: one left
// with a coefficient makes the difference irrational and never zero, and quad precision
// reads its sign about 1e-30 from the truth: of the 2^48 pairs, the nearest to a
// hundredth can be expected some 1e-18 from it.
int exactSign(Srgb8 lighter, Srgb8 darker, int k)
{
    const int lighterCodes[3] = {lighter.red, lighter.green, lighter.blue};
    const int darkerCodes[3] = {darker.red, darker.green, darker.blue};
    struct Term
    {
        int code;
        long long coefficient;
    };
    std::array<Term, 6> terms{};
    int count = 0;
    const auto add = [&](int code, long long coefficient) {
        for (int i = 0; i < count; ++i) {
            if (terms[i].code == code) {
                terms[i].coefficient += coefficient;
                return;
            }
        }
        terms[count++] = {code, coefficient};
    };
    for (int c = 0; c < 3; ++c) {
        add(lighterCodes[c], 100LL * Weights[c]);
        add(darkerCodes[c], -1LL * k * Weights[c]);
    }

    // Everything in units of 1 / (10000 x 16473).
    long long whole = (100LL - k) * Flare * StraightDenominator;
    Quad irrational = 0;
    bool anyIrrational = false;
    for (int i = 0; i < count; ++i) {
        if (terms[i].coefficient == 0)
            continue;
        if (hasRationalLinear(terms[i].code)) {
            whole += terms[i].coefficient * rationalLinear(terms[i].code);
        } else {
            anyIrrational = true;
            irrational += Quad(terms[i].coefficient) * quadLinearTable()[terms[i].code];
        }
    }
    if (!anyIrrational)
        return whole > 0 ? 1 : whole < 0 ? -1 : 0;
    return Quad(whole) + StraightDenominator * irrational > 0 ? 1 : -1;
}

// How far 100 x the ratio worked in doubles may be from 100 x the exact one, with a wide
// margin: each luminance is within a few units in the last place (about 1e-15 of it), so
// at 2100 the error stays under 1e-11.
constexpr double Doubt = 1e-8;

int hundredthsOf(Srgb8 a, Srgb8 b, double la, double lb)
{
    if (la < lb) {
        std::swap(a, b);
        std::swap(la, lb);
    }
    const double scaled = 100 * (la + 0.05) / (lb + 0.05);
    const double nearest = std::round(scaled);
    if (std::abs(scaled - nearest) > Doubt)
        return int(std::floor(scaled));
    // Close to a whole hundredth the double cannot tell the side; the exact sign does. A
    // ratio is never below 1, also where two nearly equal luminances came out in the wrong
    // order.
    const int k = int(nearest);
    if (k <= 100)
        return 100;
    return exactSign(a, b, k) >= 0 ? k : k - 1;
}

} // namespace

int ratioInHundredths(Srgb8 a, Srgb8 b)
{
    return hundredthsOf(a, b, relativeLuminance(a), relativeLuminance(b));
}

bool reaches(int hundredths, double minimum)
{
    return hundredths >= int(std::lround(minimum * 100));
}

namespace {

// APCA-W3 0.0.98G-4g. The screen luminance uses a plain 2.4 power, not the piecewise
// sRGB curve, with the sRGB matrix's luminance row.
constexpr double MainTrc = 2.4;
constexpr double RedY = 0.2126729, GreenY = 0.7151522, BlueY = 0.0721750;
// Exponents for normal polarity (dark text on light) and reverse polarity.
constexpr double NormalBackground = 0.56, NormalText = 0.57;
constexpr double ReverseBackground = 0.65, ReverseText = 0.62;
// Near black, luminance is raised softly: the screen's flare makes a very dark colour
// look lighter than its value.
constexpr double BlackThreshold = 0.022, BlackClampExponent = 1.414;
constexpr double Scale = 1.14;
constexpr double LowOffset = 0.027;
constexpr double LowClip = 0.1;
constexpr double DeltaYMinimum = 0.0005;

double screenLuminance(Srgb8 c)
{
    const double y = RedY * std::pow(c.red / 255.0, MainTrc) +
                     GreenY * std::pow(c.green / 255.0, MainTrc) +
                     BlueY * std::pow(c.blue / 255.0, MainTrc);
    return y < BlackThreshold ? y + std::pow(BlackThreshold - y, BlackClampExponent) : y;
}

} // namespace

double apcaLc(Srgb8 text, Srgb8 background)
{
    const double yText = screenLuminance(text), yBack = screenLuminance(background);
    if (std::abs(yBack - yText) < DeltaYMinimum)
        return 0;
    if (yBack > yText) {
        const double s = (std::pow(yBack, NormalBackground) - std::pow(yText, NormalText)) * Scale;
        return s < LowClip ? 0 : (s - LowOffset) * 100;
    }
    const double s = (std::pow(yBack, ReverseBackground) - std::pow(yText, ReverseText)) * Scale;
    return s > -LowClip ? 0 : (s + LowOffset) * 100;
}

namespace {

constexpr int BoldWeight = 700;

bool isBold(TextSize size)
{
    return size.weight >= BoldWeight;
}

} // namespace

bool isLargeText(TextSize size)
{
    return size.points >= 18 || (isBold(size) && size.points >= 14);
}

double wcagMinimum(WcagLevel level, bool largeText)
{
    if (level == WcagLevel::AA)
        return largeText ? 3 : 4.5;
    return largeText ? 4.5 : 7;
}

ApcaUse apcaUseFor(TextSize size)
{
    // The bronze levels name their sizes in CSS pixels, 96 to the inch: 16 px is 12 pt,
    // 24 px is 18 pt and 36 px is 27 pt.
    if (size.points >= 27 || (isBold(size) && size.points >= 18))
        return ApcaUse::LargeText;
    if (size.points >= 18 || (isBold(size) && size.points >= 12))
        return ApcaUse::ContentText;
    return ApcaUse::BodyText;
}

double apcaMinimum(ApcaUse use)
{
    switch (use) {
    case ApcaUse::LargeText:
        return 45;
    case ApcaUse::ContentText:
        return 60;
    case ApcaUse::BodyText:
        break;
    }
    return 75;
}

Judgement judge(Srgb8 text, Srgb8 background, TextSize size)
{
    Judgement j;
    const double lt = relativeLuminance(text), lb = relativeLuminance(background);
    j.ratio = ratioOfLuminances(lt, lb);
    j.hundredths = hundredthsOf(text, background, lt, lb);
    j.largeText = isLargeText(size);
    j.meetsAA = reaches(j.hundredths, wcagMinimum(WcagLevel::AA, j.largeText));
    j.meetsAAA = reaches(j.hundredths, wcagMinimum(WcagLevel::AAA, j.largeText));
    j.lc = apcaLc(text, background);
    j.lcMinimum = apcaMinimum(apcaUseFor(size));
    j.meetsApca = std::abs(j.lc) >= j.lcMinimum;
    return j;
}

} // namespace contrast
