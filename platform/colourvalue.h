#pragma once

#include <QColor>
#include <cstdint>

namespace platform {

// The colour integer the panel speaks: red + 256 * green + 65536 * blue (0x00BBGGRR).
using ColourValue = std::uint32_t;

constexpr ColourValue rgbToColourValue(int red, int green, int blue)
{
    return static_cast<ColourValue>(red) | (static_cast<ColourValue>(green) << 8) |
           (static_cast<ColourValue>(blue) << 16);
}

inline QColor colourFromValue(ColourValue value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

inline ColourValue valueFromColour(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return rgbToColourValue(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace platform

#include <QPalette>
#include <QWidget>

namespace platform {

// Text boxes keep their back and text colours in the palette roles Base and Text.
inline ColourValue paletteColour(const QWidget *widget, QPalette::ColorRole role)
{
    return valueFromColour(widget->palette().color(role));
}

inline void setPaletteColour(QWidget *widget, QPalette::ColorRole role, ColourValue value)
{
    QPalette p = widget->palette();
    p.setColor(role, colourFromValue(value));
    widget->setPalette(p);
}

} // namespace platform
