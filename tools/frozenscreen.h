#pragma once

#include "platform/screenaccess.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace tools {

// One screen of the dropper's overlay: shows the screen as it was captured, device pixel
// for device pixel, and the loupe while the pointer is over it. It paints only when the
// loupe moves, and then only where the loupe was and where it is.
class FrozenScreen : public QWidget
{
    Q_OBJECT
public:
    FrozenScreen(const platform::CapturedScreen &screen, QWidget *parent, Qt::WindowFlags flags);

    const platform::CapturedScreen &screen() const { return m_screen; }

    // The image pixel under a position in this view.
    QPoint pixelAt(QPointF position) const;

    // Puts the loupe over a pixel of this screen, or takes it away.
    void showLoupe(QPoint pixel, const QString &caption);
    void hideLoupe();
    std::optional<QRect> loupeRect() const { return m_loupe; }

Q_SIGNALS:
    void MouseMove(tools::FrozenScreen *view, QPoint pixel);
    void MouseDown(tools::FrozenScreen *view, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                   QPoint pixel);
    void KeyDown(QKeyEvent *event);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    platform::CapturedScreen m_screen;
    QPointer<QWindow> m_watched;
    std::optional<QRect> m_loupe;
    QPoint m_loupePixel;
    QString m_caption;
};

} // namespace tools
