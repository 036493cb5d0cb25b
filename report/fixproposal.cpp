/*
 * Works out one Fix menu entry: splits the pair into the colour to change and the one that stays,
 * looks up the minimum for the measure and text size, and leaves the search to the contrast or
 * vision code.
 */
#include "report/fixproposal.h"

#include "vision/vision.h"

namespace panel {

FixProposal fixProposal(contrast::Side side, FixMeasure measure, contrast::Srgb8 text,
                        contrast::Srgb8 background, contrast::TextSize size)
{
    const bool onText = side == contrast::Side::Text;
    const contrast::Srgb8 current = onText ? text : background;
    const contrast::Srgb8 other = onText ? background : text;
    FixProposal proposal;
    if (measure == FixMeasure::Apca) {
        // The level the line judges by, for the text size.
        const double minimum = contrast::apcaMinimum(contrast::apcaUseFor(size));
        // Lc depends on which colour is the text, so the search is told the side; the WCAG ratio
        // is the same both ways and needs none.
        if (const auto p = contrast::nearestApcaColour(current, side, other, minimum)) {
            proposal.colour = p->colour;
            proposal.passesAlready = p->steps == 0;
            proposal.lc = p->lc;
        }
        // With no colour found, the figures keep their defaults, so read `colour` first.
        return proposal;
    }
    // AAForEveryVision takes the AA level here; only its search differs.
    const auto level =
        measure == FixMeasure::AAA ? contrast::WcagLevel::AAA : contrast::WcagLevel::AA;
    const double minimum = contrast::wcagMinimum(level, contrast::isLargeText(size));
    const std::optional<contrast::Proposal> p =
        measure == FixMeasure::AAForEveryVision
            ? vision::nearestPassingForEveryVision(current, other, minimum)
            : contrast::nearestPassingColour(current, other, minimum);
    if (p) {
        proposal.colour = p->colour;
        proposal.passesAlready = p->steps == 0;
        proposal.hundredths = p->hundredths;
    }
    return proposal;
}

} // namespace panel
