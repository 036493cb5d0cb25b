#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace tools {

// The magnifier beside the pointer over the frozen screen: the pixels around the one
// that would be picked, each drawn as a square cell of a grid, that one framed in the
// middle, and its code underneath.
class Loupe
{
public:
    // Pixels across and down; odd, so that the picked one sits in the middle.
    static constexpr int Cells = 15;
    // Logical pixels per cell, its grid line included.
    static constexpr int CellSize = 8;
    static constexpr int CaptionHeight = 20;
    // Logical pixels from the pointer to the loupe's nearest corner.
    static constexpr int Gap = 16;

    static QSize size();

    // Where the loupe goes for a pointer at `pointer` in `area` (both logical): below and
    // to the right of the pointer, flipped to the left or above where the area ends, so
    // that it stays inside the area and never covers the pointer's pixel.
    static QRect place(QPointF pointer, const QRect &area);

    // Draws the loupe into `rect`, magnifying the pixels of `image` around `pixel`;
    // cells that fall outside the image are drawn as "no pixel".
    static void paint(QPainter &painter, const QRect &rect, const QImage &image, QPoint pixel,
                      const QString &caption);
};

} // namespace tools
