#pragma once

#include <QStringView>
#include <optional>
#include <span>

namespace css {

// A colour as the CSS named colours give it: 8-bit sRGB and an alpha of 0 or 255.
struct NamedColour
{
    const char *name;
    unsigned char red, green, blue, alpha;
};

// The colour a CSS colour keyword names, in any ASCII letter case ("RebeccaPurple",
// "TRANSPARENT"), or nothing. currentcolor and the system colours are no fixed colour and
// are not among them.
std::optional<NamedColour> namedColour(QStringView name);

// Every named colour and transparent, sorted by name.
std::span<const NamedColour> namedColours();

} // namespace css
