#include "contrast/contrast.h"

#include <cmath>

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

double contrastRatio(Srgb8 a, Srgb8 b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return la >= lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

int ratioInHundredths(double ratio)
{
    // Ratios that are whole hundredths (21, 1) come out of the division a few units in
    // the last place below or above; the small allowance keeps 21 from showing as 20.99.
    return int(std::floor(ratio * 100 + 1e-9));
}

double ratioCutToHundredths(double ratio)
{
    return ratioInHundredths(ratio) / 100.0;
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
    j.ratio = contrastRatio(text, background);
    j.largeText = isLargeText(size);
    j.meetsAA = j.ratio >= wcagMinimum(WcagLevel::AA, j.largeText);
    j.meetsAAA = j.ratio >= wcagMinimum(WcagLevel::AAA, j.largeText);
    j.lc = apcaLc(text, background);
    j.lcMinimum = apcaMinimum(apcaUseFor(size));
    j.meetsApca = std::abs(j.lc) >= j.lcMinimum;
    return j;
}

} // namespace contrast
