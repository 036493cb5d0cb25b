#pragma once

#include "contrast/srgb8.h"

namespace contrast {

// WCAG 2 relative luminance of an 8-bit sRGB colour, 0 (black) to 1 (white).
double relativeLuminance(Srgb8 colour);

// WCAG 2 contrast ratio, the lighter colour's (L + 0.05) over the darker one's: 1 to 21.
// It does not matter which of the two is the text.
double contrastRatio(Srgb8 a, Srgb8 b);

// The ratio as it is shown, in whole hundredths: cut, never rounded up (447 for 4.478),
// so that a shown 4.50 always means the pair really reaches 4.5. It is the floor of the
// exact ratio, not of the double above: a pair a trillionth below 4.5 shows 4.49.
int ratioInHundredths(Srgb8 a, Srgb8 b);

// Whether a ratio of so many hundredths reaches a least ratio that is a whole number of
// hundredths, as every WCAG level is: then the cut loses nothing the verdict needs.
bool reaches(int hundredths, double minimum);

// APCA-W3 lightness contrast Lc (0.0.98G-4g), signed: positive for dark text on a light
// background, negative for light text on a dark one. Text and background are not
// interchangeable.
double apcaLc(Srgb8 text, Srgb8 background);

// The preview's text as the thresholds see it: its size in points and its CSS weight
// (400 normal, 700 bold).
struct TextSize
{
    double points = 12;
    int weight = 400;
};

// WCAG 2 large-scale text: at least 18 pt, or at least 14 pt bold.
bool isLargeText(TextSize size);

enum class WcagLevel
{
    AA,
    AAA
};

// The least ratio a level asks for: AA 4.5 (3 for large text), AAA 7 (4.5 for large text).
double wcagMinimum(WcagLevel level, bool largeText);

// The APCA use the text size falls in, with the bronze levels' least |Lc| for each.
enum class ApcaUse
{
    BodyText,    // Lc 75
    ContentText, // Lc 60: at least 24 px (18 pt), or 16 px (12 pt) bold
    LargeText,   // Lc 45: at least 36 px (27 pt), or 24 px (18 pt) bold
};
ApcaUse apcaUseFor(TextSize size);
double apcaMinimum(ApcaUse use);

// Everything the contrast line shows for one pair and one text size. Every verdict is
// taken on the exact value, not on the shown one; for the WCAG levels the two agree, as
// their thresholds are whole hundredths.
struct Judgement
{
    double ratio = 1;
    int hundredths = 100;
    bool largeText = false;
    bool meetsAA = false;
    bool meetsAAA = false;
    double lc = 0;
    double lcMinimum = 75;
    bool meetsApca = false;
};
Judgement judge(Srgb8 text, Srgb8 background, TextSize size);

} // namespace contrast
