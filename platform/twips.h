#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

namespace platform {

// Places and sizes are written in twips, 1440 to the inch. At the 96 logical dots per
// inch that Qt lays widgets out in, that is 15 twips to a logical pixel; Qt scales
// logical pixels to device pixels on high-density screens.
inline constexpr int TwipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    // Round half away from zero so that negative places (the compact bar sits a little
    // off the screen) map symmetrically.
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                      : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

constexpr int pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

inline QPoint twipsPoint(int left, int top)
{
    return QPoint(twipsToPixels(left), twipsToPixels(top));
}

inline QSize twipsSize(int width, int height)
{
    return QSize(twipsToPixels(width), twipsToPixels(height));
}

} // namespace platform

#include <QWidget>

namespace platform {

// Places a control at left, top with width x height, all in twips of its parent.
inline void placeTwips(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsRect(left, top, width, height));
}

} // namespace platform
