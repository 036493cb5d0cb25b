#pragma once

#include <QString>
#include <array>
#include <cstddef>

namespace panel {

struct ColourNameRow
{
    const char16_t *code;
    const char16_t *name;
};

inline constexpr std::size_t ColourNameCount = 138;

const std::array<ColourNameRow, ColourNameCount> &colourNameTable();

// The name of the first row whose code equals the text exactly, or the text itself.
QString colourNameFor(const QString &code);

} // namespace panel
