#pragma once

#include "contrast/srgb8.h"

#include <functional>
#include <optional>

namespace contrast {

// The nearest colour to a current one that reaches a contrast ratio against another,
// found by changing only its OKLCH lightness: the hue stays, and the chroma is lowered
// only where the sRGB gamut needs it at the new lightness.
//
// The lightness is walked away from the current colour, darker and lighter, in steps of
// LightnessStep; each step is rounded to 8 bits and judged as rounded. The first step
// that passes is the proposal in that direction, so the step before it, one step closer
// to the current colour, fails. Of the two directions the one nearer the current colour
// in OKLab wins.

inline constexpr double LightnessStep = 1.0 / 2048;

enum class Direction
{
    Darker,
    Lighter
};

struct Proposal
{
    Srgb8 colour;
    double ratio = 1;
    // The ratio as shown, which the pass is judged on.
    int hundredths = 100;
    Direction direction = Direction::Darker;
    // Steps from the current colour; 0 when the current colour already passes.
    int steps = 0;
};

// The colour the walk reaches after the given number of steps: lightness changed by
// steps x LightnessStep, held at black or white once the walk reaches it.
Srgb8 lightnessStep(Srgb8 current, Direction direction, int steps);

// The proposal, or nothing when neither black nor white at this hue reaches the ratio, a
// whole number of hundredths (as every WCAG level is).
std::optional<Proposal> nearestPassingColour(Srgb8 current, Srgb8 other, double minimumRatio);

// The walk judged by any test of the colour: the nearer of the first colours, darker and
// lighter, that pass it; the current colour itself, 0 steps, when it passes already.
struct Walked
{
    Srgb8 colour;
    Direction direction = Direction::Darker;
    int steps = 0;
};
std::optional<Walked> nearestColourThat(Srgb8 current, const std::function<bool(Srgb8)> &passes);

// The same walk judged by APCA: the nearest colour whose |Lc| reaches the least Lc given.
// APCA tells text from background, so the side the current colour is on is given.
enum class Side
{
    Text,
    Background
};

struct ApcaProposal
{
    Srgb8 colour;
    // Lc of the proposed pair, signed as apcaLc() gives it.
    double lc = 0;
    Direction direction = Direction::Darker;
    // Steps from the current colour; 0 when the current colour already passes.
    int steps = 0;
};

std::optional<ApcaProposal> nearestApcaColour(Srgb8 current, Side side, Srgb8 other,
                                              double minimumLc);

} // namespace contrast
