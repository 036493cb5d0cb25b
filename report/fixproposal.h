#pragma once

#include "contrast/contrast.h"
#include "contrast/passingcolour.h"

#include <QStringView>
#include <optional>

namespace panel {

// An entry as the menu writes it: the side, the measure, the colour's code without "#"
// and the ratio as shown; for APCA the side, the code and Lc cut towards zero.
inline constexpr QStringView FixEntry = u"%1 %2: #%3 (%4:1)";
inline constexpr QStringView ApcaFixEntry = u"%1 APCA: #%2 (Lc %3)";

// The measures the Fix menu proposes a colour for, on each side of the pair.
enum class FixMeasure
{
    AA,
    AAA,
    Apca,
    // AA for normal vision and as each of the simulated viewers sees the pair.
    AAForEveryVision
};

// One entry of the Fix menu, worked out without a widget so that the command line
// proposes what the menu proposes.
struct FixProposal
{
    // Nothing when neither black nor white at the colour's hue reaches the measure.
    std::optional<contrast::Srgb8> colour;
    // The colour already passes: it is the current one.
    bool passesAlready = false;
    // The WCAG measures: the ratio as shown (for every vision, the lowest of them).
    int hundredths = 100;
    // APCA: Lc of the proposed pair, signed as apcaLc() gives it.
    double lc = 0;
};

// The nearest colour on the side given, hue kept, that makes the pair pass the measure
// at the text size: by the levels the contrast line judges that size by.
FixProposal fixProposal(contrast::Side side, FixMeasure measure, contrast::Srgb8 text,
                        contrast::Srgb8 background, contrast::TextSize size);

} // namespace panel
