#pragma once

#include "screen/capturedscreen.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <optional>

namespace tools {

class LoupeWindow;

// One screen of the dropper's overlay: shows the screen as it was captured, device pixel
// for device pixel, and the loupe while the pointer is over it. Where the window system
// paints the captured screen itself (as the window's background) the view paints
// nothing at all; otherwise it paints the image once, and again only where the window
// system asks. The loupe is a small window of its own, or, where windows cannot be placed,
// painted by the view where it was and where it is.
class FrozenScreen : public QWidget
{
    Q_OBJECT
public:
    FrozenScreen(const platform::CapturedScreen &screen, QWidget *parent, Qt::WindowFlags flags);
    ~FrozenScreen() override;

    // The window system paints the captured screen as this view's window's background:
    // the view leaves its window to it (its window paints on the screen, without a
    // buffer of its own).
    void leavePaintingToWindowSystem();
    bool paintedByWindowSystem() const { return m_byWindowSystem; }

    // Once the overlay is on the screen: puts the loupe above it.
    void raiseLoupe();
    // The loupe's own window; none where windows cannot be placed (Qt's Wayland
    // platform), where the view paints the loupe itself.
    LoupeWindow *loupeWindow() const { return m_loupeWindow.get(); }

    const platform::CapturedScreen &screen() const { return m_screen; }
    // The screen's image, for a view made before it was taken (the same screen).
    void freeze(const platform::CapturedScreen &screen) { m_screen = screen; }

    // The image pixel under a position in this view.
    QPoint pixelAt(QPointF position) const;

    // Puts the loupe over a pixel of this screen, or takes it away.
    void showLoupe(QPoint pixel, const QString &caption);
    void hideLoupe();
    std::optional<QRect> loupeRect() const { return m_loupe; }

    // Where windows cannot be placed, the view frames the dragged rectangle itself (a
    // rectangle of the view, logical), or takes the frame away (none).
    void showFrame(std::optional<QRect> area);
    std::optional<QRect> frameRect() const { return m_frame; }

Q_SIGNALS:
    void MouseMove(tools::FrozenScreen *view, QPoint pixel);
    // The pointer came onto the view: where the window system says it came in.
    void PointerEnter(tools::FrozenScreen *view, QPoint pixel);
    void MouseDown(tools::FrozenScreen *view, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                   QPoint pixel);
    void MouseUp(tools::FrozenScreen *view, Qt::MouseButton button, QPoint pixel);
    void KeyDown(QKeyEvent *event);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QPaintEngine *paintEngine() const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void placeLoupeWindow();

    platform::CapturedScreen m_screen;
    const bool m_loupeInView;
    std::unique_ptr<LoupeWindow> m_loupeWindow;
    bool m_byWindowSystem = false;
    // The overlay is on the screen: the loupe may show.
    bool m_raised = false;
    QPointer<QWindow> m_watched;
    std::optional<QRect> m_loupe;
    QPoint m_loupePixel;
    QString m_caption;
    std::optional<QRect> m_frame;
};

} // namespace tools
