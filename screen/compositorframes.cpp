#include "screen/compositorframes.h"

#include "platform/pendingframe.h"

#include <QEvent>
#include <QEventLoop>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

namespace platform {

namespace {

// Counts the frames the compositor draws after each of its commits: Qt's Wayland
// platform delivers an update request that is asked for while a frame callback is
// pending only once that callback is done.
class Witness : public QRasterWindow
{
public:
    explicit Witness(int wanted, QEventLoop &loop) : m_wanted(wanted), m_loop(loop)
    {
        setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                 Qt::WindowTransparentForInput);
        QSurfaceFormat format;
        format.setAlphaBufferSize(8);
        setFormat(format);
        resize(1, 1);
    }

    int frames = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 0, width(), height()), Qt::transparent);
        m_painted = true;
    }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest && m_painted) {
            // The frame after the last commit is drawn.
            m_painted = false;
            if (++frames >= m_wanted)
                m_loop.quit();
            else
                update();
            return true;
        }
        const bool handled = QRasterWindow::event(event);
        // Painted and committed just now (on an expose or an update request): the next
        // update request waits for the frame that follows.
        if (m_painted)
            requestUpdate();
        return handled;
    }

private:
    const int m_wanted;
    QEventLoop &m_loop;
    bool m_painted = false;
};

} // namespace

bool waitForCompositorFrames(int frames, std::chrono::milliseconds bound)
{
    QEventLoop loop;
    Witness witness(frames, loop);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(bound);
    witness.show();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Qt's Wayland thread may still hold the witness's frame lock as it hands on the last
    // frame: the window goes once it is done with it. (By its destruction the window is
    // hidden, and the guard of every window's destruction no longer waits.)
    waitForPendingFrame(&witness);
    return witness.frames >= frames;
}

} // namespace platform
