#pragma once

#include "contrast/contrast.h"

#include <QString>

namespace panel {

// What the contrast line shows for a judged pair, made without a widget, so that the
// command line prints the line as the window shows it.
struct ContrastLineText
{
    // "4.47:1 AA × AAA ×"
    QString ratio;
    // "Lc 71 × (75) 通常の文字", the text size's word in the interface's language.
    QString apca;
    // "Lc 71 × (75)", the same without the text size word.
    QString apcaFigures;
    // What a screen reader says for each: the figures with words for the verdicts.
    QString ratioSpoken;
    QString apcaSpoken;
};

ContrastLineText contrastLineText(const contrast::Judgement &judgement);

// The figures as the line shows them: the ratio cut to two decimals ("4.47"), Lc and its
// level cut towards zero, so that a shown 75 has reached 75.
QString ratioText(int hundredths);
int shownLc(const contrast::Judgement &judgement);
int shownLcMinimum(const contrast::Judgement &judgement);

} // namespace panel
