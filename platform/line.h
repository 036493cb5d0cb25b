#pragma once

#include "platform/colourvalue.h"

#include <QWidget>

namespace platform {

// A line control from (x1, y1) to (x2, y2), in twips of its parent. It draws itself and
// takes no input.
class Line : public QWidget
{
    Q_OBJECT
public:
    Line(QWidget *parent, int x1, int y1, int x2, int y2, ColourValue colour = 0,
         int widthPixels = 1);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    int m_width;
    QPoint m_from;
    QPoint m_to;
};

} // namespace platform
