#include "tools/loupe.h"

#include <QPainter>
#include <cmath>

namespace tools {

namespace {

constexpr int GridSide = Loupe::Cells * Loupe::CellSize + 1;
const QColor GridColour(90, 90, 90);
// Cells beyond the screen's edge: hatched, so that they do not pass for black pixels.
const QColor NoPixelColour(40, 40, 40);
const QColor NoPixelHatch(140, 140, 140);

// A one-pixel ring along the inside of rect.
void ring(QPainter &painter, const QRect &rect, const QColor &colour)
{
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), colour);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), colour);
}

} // namespace

QSize Loupe::size()
{
    return {GridSide, GridSide + CaptionHeight};
}

QRect Loupe::place(QPointF pointer, const QRect &area)
{
    const QSize s = size();
    const int x = int(std::floor(pointer.x()));
    const int y = int(std::floor(pointer.y()));
    const int right = x + Gap;
    const int left = x - Gap - s.width();
    const int below = y + Gap;
    const int above = y - Gap - s.height();
    for (const QPoint corner :
         {QPoint(right, below), QPoint(left, below), QPoint(right, above), QPoint(left, above)}) {
        const QRect candidate(corner, s);
        if (area.contains(candidate))
            return candidate;
    }
    // An area too small for the loupe on either side of the pointer: keep it on the area.
    QRect fallback(QPoint(right, below), s);
    fallback.moveRight(std::min(fallback.right(), area.right()));
    fallback.moveBottom(std::min(fallback.bottom(), area.bottom()));
    fallback.moveLeft(std::max(fallback.left(), area.left()));
    fallback.moveTop(std::max(fallback.top(), area.top()));
    return fallback;
}

void Loupe::paint(QPainter &painter, const QRect &rect, const QImage &image, QPoint pixel,
                  const QString &caption)
{
    const QRect grid(rect.topLeft(), QSize(GridSide, GridSide));
    painter.fillRect(grid, GridColour);
    constexpr int half = Cells / 2;
    for (int row = 0; row < Cells; ++row) {
        for (int column = 0; column < Cells; ++column) {
            const QPoint source = pixel + QPoint(column - half, row - half);
            const QRect cell(grid.left() + 1 + column * CellSize, grid.top() + 1 + row * CellSize,
                             CellSize - 1, CellSize - 1);
            if (image.valid(source)) {
                painter.fillRect(cell, QColor(image.pixel(source) | 0xff000000u));
            } else {
                painter.fillRect(cell, NoPixelColour);
                painter.fillRect(cell, QBrush(NoPixelHatch, Qt::BDiagPattern));
            }
        }
    }
    // The picked pixel, framed white inside black so that the frame shows on any colour.
    const QRect centre(grid.left() + 1 + half * CellSize, grid.top() + 1 + half * CellSize,
                       CellSize - 1, CellSize - 1);
    ring(painter, centre.adjusted(-1, -1, 1, 1), Qt::white);
    ring(painter, centre.adjusted(-2, -2, 2, 2), Qt::black);

    const QRect strip(grid.left(), grid.bottom() + 1, GridSide, CaptionHeight);
    painter.fillRect(strip, Qt::white);
    ring(painter, strip, GridColour);
    painter.setPen(Qt::black);
    painter.drawText(strip, Qt::AlignCenter, caption);
}

} // namespace tools
