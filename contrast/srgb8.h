#pragma once

namespace contrast {

// An 8-bit sRGB colour, as a colour code or three sliders give it: each channel 0 to 255.
struct Srgb8
{
    int red = 0;
    int green = 0;
    int blue = 0;

    friend bool operator==(const Srgb8 &, const Srgb8 &) = default;
};

// The sRGB transfer function undone: a channel 0..1 to linear light 0..1.
double linearFromSrgb(double encoded);
// And done: linear light to the encoded channel (not clamped).
double srgbFromLinear(double linear);

} // namespace contrast
