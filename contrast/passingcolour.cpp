#include "contrast/passingcolour.h"

#include "contrast/contrast.h"
#include "contrast/oklab.h"

#include <algorithm>
#include <cmath>

namespace contrast {

namespace {

double lightnessAfter(double start, Direction direction, int steps)
{
    const double L = start + (direction == Direction::Darker ? -steps : steps) * LightnessStep;
    return std::clamp(L, 0.0, 1.0);
}

std::optional<Proposal> walk(const Oklch &start, Srgb8 other, double minimumRatio,
                             Direction direction)
{
    for (int steps = 1;; ++steps) {
        const double L = lightnessAfter(start.L, direction, steps);
        const Srgb8 colour = srgb8AtLightness(L, start.C, start.h);
        const int hundredths = ratioInHundredths(colour, other);
        if (reaches(hundredths, minimumRatio))
            return Proposal{colour, contrastRatio(colour, other), hundredths, direction, steps};
        // Black or white was the last step there is.
        if (L == 0.0 || L == 1.0)
            return std::nullopt;
    }
}

} // namespace

Srgb8 lightnessStep(Srgb8 current, Direction direction, int steps)
{
    if (steps == 0)
        return current;
    const Oklch start = toOklch(oklabFromSrgb8(current));
    return srgb8AtLightness(lightnessAfter(start.L, direction, steps), start.C, start.h);
}

std::optional<Proposal> nearestPassingColour(Srgb8 current, Srgb8 other, double minimumRatio)
{
    const int now = ratioInHundredths(current, other);
    if (reaches(now, minimumRatio))
        return Proposal{current, contrastRatio(current, other), now, Direction::Darker, 0};

    const Oklab here = oklabFromSrgb8(current);
    const Oklch start = toOklch(here);
    const std::optional<Proposal> darker = walk(start, other, minimumRatio, Direction::Darker);
    const std::optional<Proposal> lighter = walk(start, other, minimumRatio, Direction::Lighter);
    if (!darker || !lighter)
        return darker ? darker : lighter;
    const double toDarker = oklabDistance(oklabFromSrgb8(darker->colour), here);
    const double toLighter = oklabDistance(oklabFromSrgb8(lighter->colour), here);
    return toLighter < toDarker ? lighter : darker;
}

} // namespace contrast
