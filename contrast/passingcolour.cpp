#include "contrast/passingcolour.h"

#include "contrast/contrast.h"
#include "contrast/oklab.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace contrast {

namespace {

double lightnessAfter(double start, Direction direction, int steps)
{
    const double L = start + (direction == Direction::Darker ? -steps : steps) * LightnessStep;
    return std::clamp(L, 0.0, 1.0);
}

// The first step in the direction whose colour passes, with its steps; nothing once black
// or white, the last step there is, fails too.
template <typename Passes>
std::optional<std::pair<Srgb8, int>> walk(const Oklch &start, Direction direction, Passes passes)
{
    for (int steps = 1;; ++steps) {
        const double L = lightnessAfter(start.L, direction, steps);
        const Srgb8 colour = srgb8AtLightness(L, start.C, start.h);
        if (passes(colour))
            return std::pair{colour, steps};
        if (L == 0.0 || L == 1.0)
            return std::nullopt;
    }
}

// Both directions walked; of two passing colours the one nearer the current colour in
// OKLab wins.
template <typename Passes>
std::optional<std::pair<Srgb8, int>> nearer(Srgb8 current, Direction &direction, Passes passes)
{
    const Oklab here = oklabFromSrgb8(current);
    const Oklch start = toOklch(here);
    const auto darker = walk(start, Direction::Darker, passes);
    const auto lighter = walk(start, Direction::Lighter, passes);
    const bool takeLighter =
        lighter && (!darker || oklabDistance(oklabFromSrgb8(lighter->first), here) <
                                   oklabDistance(oklabFromSrgb8(darker->first), here));
    direction = takeLighter ? Direction::Lighter : Direction::Darker;
    return takeLighter ? lighter : darker;
}

} // namespace

Srgb8 lightnessStep(Srgb8 current, Direction direction, int steps)
{
    if (steps == 0)
        return current;
    const Oklch start = toOklch(oklabFromSrgb8(current));
    return srgb8AtLightness(lightnessAfter(start.L, direction, steps), start.C, start.h);
}

std::optional<Walked> nearestColourThat(Srgb8 current, const std::function<bool(Srgb8)> &passes)
{
    if (passes(current))
        return Walked{current, Direction::Darker, 0};
    Direction direction = Direction::Darker;
    const auto found = nearer(current, direction, passes);
    if (!found)
        return std::nullopt;
    return Walked{found->first, direction, found->second};
}

std::optional<Proposal> nearestPassingColour(Srgb8 current, Srgb8 other, double minimumRatio)
{
    const int now = ratioInHundredths(current, other);
    if (reaches(now, minimumRatio))
        return Proposal{current, contrastRatio(current, other), now, Direction::Darker, 0};

    Direction direction = Direction::Darker;
    const auto found = nearer(current, direction, [&](Srgb8 colour) {
        return reaches(ratioInHundredths(colour, other), minimumRatio);
    });
    if (!found)
        return std::nullopt;
    const auto [colour, steps] = *found;
    return Proposal{colour, contrastRatio(colour, other), ratioInHundredths(colour, other),
                    direction, steps};
}

std::optional<ApcaProposal> nearestApcaColour(Srgb8 current, Side side, Srgb8 other,
                                              double minimumLc)
{
    const auto lcOf = [&](Srgb8 colour) {
        return side == Side::Text ? apcaLc(colour, other) : apcaLc(other, colour);
    };
    // Judged on the exact Lc, as the contrast line's verdict is.
    const auto passes = [&](Srgb8 colour) { return std::abs(lcOf(colour)) >= minimumLc; };
    if (passes(current))
        return ApcaProposal{current, lcOf(current), Direction::Darker, 0};
    Direction direction = Direction::Darker;
    const auto found = nearer(current, direction, passes);
    if (!found)
        return std::nullopt;
    return ApcaProposal{found->first, lcOf(found->first), direction, found->second};
}

} // namespace contrast
