#pragma once

#include <QScrollBar>

namespace platform {

// A horizontal scroll bar of the form runtime: its value is a whole number 0 to Max,
// a value outside that range is refused (Qt would clamp it), and Change is raised
// synchronously, only when the value really changes, whoever changed it.
class ScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit ScrollBar(QWidget *parent = nullptr, int max = 255);

    int Value() const { return value(); }
    int Max() const { return maximum(); }

    // Returns false and keeps the value when v lies outside 0..Max.
    [[nodiscard]] bool setValue(int v);

Q_SIGNALS:
    void Change();

protected:
    // Qt's styles draw no focus mark on a scroll bar; keyboard users need to see which
    // slider the arrow keys move.
    void paintEvent(QPaintEvent *event) override;
};

} // namespace platform
