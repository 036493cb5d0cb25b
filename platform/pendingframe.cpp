#include "platform/pendingframe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <qpa/qplatformwindow.h>

#include <cstdio>
#include <unistd.h>

namespace platform {

namespace {

bool onQtWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Takes the update request asked for below, so that the window paints nothing more
// before it goes.
class UpdateCatcher : public QObject
{
public:
    bool seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        seen = true;
        return true;
    }
};

// Ends the loop once the window it watches is exposed; the exposure is handled (the
// window painted and committed) before the loop returns.
class ExposeWatch : public QObject
{
public:
    ExposeWatch(QWindow *window, QEventLoop &loop) : m_window(window), m_loop(loop) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && m_window->isExposed())
            m_loop.quit();
        return false;
    }

private:
    QWindow *m_window;
    QEventLoop &m_loop;
};

class DestructionGuard : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
            if (auto *window = qobject_cast<QWindow *>(watched))
                waitForPendingFrame(window);
        }
        return false;
    }
};

} // namespace

void waitForPendingFrame(QWindow *window, std::chrono::milliseconds bound)
{
    if (!window || !window->isVisible() || !onQtWayland())
        return;
    // The platform's window is the object the event thread posts to when the frame
    // callback is done; an update request asked for now is delivered from that post, or,
    // with no callback pending, from one posted at once.
    auto *platformWindow = dynamic_cast<QObject *>(window->handle());
    if (!platformWindow)
        return;
    UpdateCatcher catcher;
    window->installEventFilter(&catcher);
    QElapsedTimer waited;
    waited.start();
    // Twice: the event thread posts the first delivery while it still holds the window's
    // frame lock, and goes on to wake the window's waiters; the platform takes that lock as
    // the second update is asked for, so once that one is delivered, the event thread is
    // done with the window.
    for (int asked = 0; asked < 2; ++asked) {
        catcher.seen = false;
        window->requestUpdate();
        for (;;) {
            QCoreApplication::sendPostedEvents(platformWindow, QEvent::MetaCall);
            if (catcher.seen || waited.elapsed() >= bound.count())
                break;
            QThread::usleep(200);
        }
        if (!catcher.seen)
            break;
    }
    window->removeEventFilter(&catcher);
}

void waitForPendingFrame(QWidget *widget, std::chrono::milliseconds bound)
{
    if (widget && widget->isVisible())
        waitForPendingFrame(widget->window()->windowHandle(), bound);
}

void waitForFirstFrame(QWidget *widget, std::chrono::milliseconds bound)
{
    if (!widget || !widget->isVisible() || !onQtWayland())
        return;
    QWindow *window = widget->window()->windowHandle();
    if (!window)
        return;
    QElapsedTimer waited;
    waited.start();
    if (!window->isExposed()) {
        QEventLoop loop;
        ExposeWatch watch(window, loop);
        window->installEventFilter(&watch);
        QTimer::singleShot(bound, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        window->removeEventFilter(&watch);
    }
    const auto left = bound - std::chrono::milliseconds(waited.elapsed());
    if (window->isExposed() && left.count() > 0)
        waitForPendingFrame(window, left);
}

void waitForPendingFramesBeforeDestruction()
{
    static DestructionGuard *guard = nullptr;
    if (guard || !qApp)
        return;
    guard = new DestructionGuard;
    guard->setParent(qApp);
    qApp->installEventFilter(guard);
}

int endRun(int status)
{
    if (!onQtWayland())
        return status;
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace platform
