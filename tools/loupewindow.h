#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace tools {

// The loupe on the screen: a small window of its own above the dropper's overlay, out
// of the pointer's way (the pointer passes through it to the overlay). Moving it costs
// only its own paint: the window system repaints the frozen screen where it was.
class LoupeWindow : public QWidget
{
    Q_OBJECT
public:
    // `image` is the screen the loupe magnifies; it must outlive the window.
    explicit LoupeWindow(const QImage &image);

    // Shows the loupe at a place of the desktop (logical), magnifying `pixel` of the
    // image.
    void showAt(QPoint topLeft, QPoint pixel, const QString &caption);

    QPoint pixel() const { return m_pixel; }
    QString caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage &m_image;
    QPoint m_pixel;
    QString m_caption;
};

} // namespace tools
