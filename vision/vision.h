#pragma once

#include "contrast/contrast.h"
#include "contrast/oklab.h"
#include "contrast/passingcolour.h"
#include "contrast/srgb8.h"

#include <array>
#include <optional>
#include <string_view>

namespace vision {

// How a viewer sees colour: normal trichromatic vision, one of the three full
// dichromacies (no long-, medium- or short-wavelength cones) or achromatopsia (no cones
// that tell colours apart at all).
enum class Vision
{
    Normal,
    Protanopia,
    Deuteranopia,
    Tritanopia,
    Achromatopsia
};

// The four that are simulated, in the order they are shown.
inline constexpr std::array<Vision, 4> Simulated = {Vision::Protanopia, Vision::Deuteranopia,
                                                    Vision::Tritanopia, Vision::Achromatopsia};
// Normal vision and the four, the viewers a pair must pass for.
inline constexpr std::array<Vision, 5> Every = {Vision::Normal, Vision::Protanopia,
                                                Vision::Deuteranopia, Vision::Tritanopia,
                                                Vision::Achromatopsia};

// The name a script gives it: "normal", "protanopia", "deuteranopia", "tritanopia",
// "achromatopsia".
std::string_view keyword(Vision vision);
std::optional<Vision> visionForKeyword(std::string_view keyword);

// The colour as the viewer sees it, in linear sRGB, not clipped to the gamut.
//
// Protanopia and deuteranopia follow Vienot, Brettel & Mollon (1999): in their LMS space
// the missing cone's signal is replaced by the one that the two remaining cones give on
// the plane through black, the screen's white and its blue primary. Tritanopia follows
// Brettel, Vienot & Mollon (1997): the short-wavelength signal is replaced by the one
// on one of two half-planes through the white, one through 485 nm and one through
// 660 nm, the half-plane on the colour's side. Achromatopsia is the colour's relative
// luminance as a grey. Normal vision is the colour itself.
contrast::LinearRgb simulateLinear(Vision vision, contrast::LinearRgb colour);

// The same for an 8-bit colour: decoded, simulated, clipped to the gamut, encoded and
// rounded to 8 bits. Cheap (a table, a 3 x 3 matrix and a search of a table), so that
// the preview can be drawn through it on every step of a drag.
contrast::Srgb8 simulate(Vision vision, contrast::Srgb8 colour);

// The pair judged as the viewer sees it: both colours simulated, then judged as the
// contrast line judges a pair.
contrast::Judgement judgeAs(Vision vision, contrast::Srgb8 text, contrast::Srgb8 background,
                            contrast::TextSize size);

// What the menu shows for a pair: its judgement for each of the four, the one that sees
// it worst (the lowest ratio; of equal ratios the smaller |Lc|), and whether it passes
// AA for normal vision and for all four.
struct VisionFigures
{
    std::array<contrast::Judgement, 4> judgements;
    // An index into Simulated.
    int worst = 0;
    bool aaForEvery = false;
};
VisionFigures visionFigures(contrast::Srgb8 text, contrast::Srgb8 background,
                            contrast::TextSize size);

// The nearest colour to the current one, by the lightness walk of the proposals, whose
// pair with the other colour reaches the least ratio for normal vision and as each of
// the four sees it. Its ratio and hundredths are the lowest of the five. Nothing when
// neither black nor white at this hue reaches it for all of them.
std::optional<contrast::Proposal>
nearestPassingForEveryVision(contrast::Srgb8 current, contrast::Srgb8 other, double minimumRatio);

} // namespace vision
