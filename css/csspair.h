#pragma once

#include "css/csscolour.h"

#include <QStringView>
#include <optional>

namespace css {

// What a pasted text held: one colour alone, or declarations of the text colour (color),
// the background (background-color, or background when it is one colour) or both.
enum class PairKind
{
    Colour,
    Text,
    Background,
    TextAndBackground
};

struct CssPair
{
    PairKind kind = PairKind::Colour;
    // For PairKind::Colour the colour is in text; the caller decides where it goes.
    std::optional<CssColour> text;
    std::optional<CssColour> background;
};

struct PairParse
{
    std::optional<CssPair> pair;
    ParseFailure failure; // when there is no pair; positions in the whole text

    bool ok() const { return pair.has_value(); }
};

// Reads "color: X; background-color: Y" in either order, each with or without its ";" and
// "!important", or one colour alone (a ";" after it allowed). Property names in any
// letter case; a property given twice takes its last value, as in a style sheet.
PairParse parsePair(QStringView text);

// A page's canvas, under every background.
inline constexpr contrast::Srgb8 PageWhite{255, 255, 255};

} // namespace css
