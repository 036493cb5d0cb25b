#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>

namespace platform {

// The pixels of a capture as the window system keeps them, where a way has it keep them
// (the X11 way's pixmap over shared memory) so that the window system paints them
// itself. What they are is known only to the way that made them.
class KeptPixels
{
public:
    virtual ~KeptPixels() = default;
};

// One screen as it looked at the moment of a capture.
struct CapturedScreen
{
    QString name;
    // Where the screen lies on the desktop, in logical pixels (QScreen::geometry).
    QRect geometry;
    // The screen's pixels, as many as could be read: device pixels wherever the window
    // system gives them. The image's device pixel ratio is how many of its pixels make
    // one logical pixel of the geometry.
    QImage image;
    // The top-left pixel in the window system's own (device pixel) coordinates, as the
    // window system lays the screen out.
    QPoint nativeOrigin;

    // The same pixels kept by the window system, where it keeps them, and where in them
    // this screen lies.
    std::shared_ptr<const KeptPixels> serverPixels;
    QRect serverPart;

    qreal ratio() const { return image.devicePixelRatio(); }
    QRect nativeRect() const { return {nativeOrigin, image.size()}; }
};

// Every screen, in the order of QGuiApplication::screens().
using ScreenShot = QList<CapturedScreen>;

} // namespace platform
