#pragma once

#include <QWidget>

namespace platform {

// The thin fixed border of a tool window, drawn by the window itself: one pixel round
// its edge, above its controls. Qt cannot ask a window manager for a border without a
// title bar (a window without a title hint gets decoration hints of 0: no border at
// all), and most window managers that are asked for a border alone draw a title bar
// with it (xfwm4, mutter, KWin); this border looks the same under every one of them and
// under none. It takes no mouse input, so the controls under its pixel still answer.
class WindowEdge : public QWidget
{
    Q_OBJECT
public:
    explicit WindowEdge(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace platform
