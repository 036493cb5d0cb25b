#include "platform/pendingframe.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QTimer>
#include <QWidget>
#include <QtCore/private/qeventdispatcher_glib_p.h>
#include <QtCore/private/qeventdispatcher_unix_p.h>
#include <QtCore/private/qobject_p.h>
#include <qpa/qplatformwindow.h>

#include <cerrno>
#include <cstdio>
#include <glib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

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

// Blocks this, the GUI thread, until another thread posts it an event or `deadline` is up,
// and delivers nothing. A post wakes the thread's event dispatcher; the GLib main context
// it runs on is prepared, polled and checked here but not dispatched, so that whatever it
// found ready waits for the event loop, which looks again when it next runs. A descriptor
// of the loop's that stays readable (a socket notifier's data, left unread) ends each poll
// at once: the caller then looks again round after round until its bound. False where the
// dispatcher is not GLib's.
bool waitOnGlib(QAbstractEventDispatcher *dispatcher, const QDeadlineTimer &deadline)
{
    if (!dispatcher->inherits("QEventDispatcherGlib"))
        return false;
    GMainContext *context =
        static_cast<QEventDispatcherGlibPrivate *>(QObjectPrivate::get(dispatcher))->mainContext;
    // Held already while the GUI thread handles an event of its loop's, and taken once more
    // here: GLib counts its owner's acquisitions.
    if (!g_main_context_acquire(context))
        return false;
    gint readyPriority = 0;
    g_main_context_prepare(context, &readyPriority);
    // Every descriptor of the context's, the one its wake-ups are written to among them.
    std::vector<GPollFD> fds(8);
    gint timeout = 0;
    for (;;) {
        const gint count =
            g_main_context_query(context, G_MAXINT, &timeout, fds.data(), gint(fds.size()));
        const bool fitted = count <= gint(fds.size());
        fds.resize(std::size_t(count));
        if (fitted)
            break;
    }
    int polled = 0;
    do
        polled = g_poll(fds.data(), guint(fds.size()), int(deadline.remainingTime()));
    while (polled < 0 && errno == EINTR);
    // Takes the wake-up, so that the next wait blocks until the next post.
    g_main_context_check(context, G_MAXINT, fds.data(), gint(fds.size()));
    g_main_context_release(context);
    return true;
}

// The same for Qt's own dispatcher, where GLib is not used (QT_NO_GLIB): a post wakes it
// through its thread pipe, an eventfd or a pipe, which this takes the wake-up from as the
// dispatcher itself does.
bool waitOnThreadPipe(QAbstractEventDispatcher *dispatcher, const QDeadlineTimer &deadline)
{
    auto *qtDispatcher = qobject_cast<QEventDispatcherUNIX *>(dispatcher);
    if (!qtDispatcher)
        return false;
    QThreadPipe &pipe =
        static_cast<QEventDispatcherUNIXPrivate *>(QObjectPrivate::get(qtDispatcher))->threadPipe;
    pollfd wake{pipe.fds[0], POLLIN, 0};
    int polled = 0;
    do
        polled = ::poll(&wake, 1, int(deadline.remainingTime()));
    while (polled < 0 && errno == EINTR);
    if (polled > 0 && (wake.revents & POLLIN)) {
        if (pipe.fds[1] == -1) {
            eventfd_t value = 0;
            eventfd_read(pipe.fds[0], &value);
        } else {
            char drained[16];
            while (::read(pipe.fds[0], drained, sizeof drained) > 0) {
            }
        }
        // Lets the next post write its wake-up again.
        pipe.wakeUps.testAndSetRelease(1, 0);
    }
    return true;
}

// Blocks until another thread posts this, the GUI thread, an event, or `deadline` is up,
// and delivers nothing; false where it cannot wait on this thread's event dispatcher.
bool waitForPost(const QDeadlineTimer &deadline)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher &&
           (waitOnGlib(dispatcher, deadline) || waitOnThreadPipe(dispatcher, deadline));
}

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
    const QDeadlineTimer deadline(bound);
    // Twice: the event thread posts the first delivery while it still holds the window's
    // frame lock, and goes on to wake the window's waiters; the platform takes that lock as
    // the second update is asked for, so once that one is delivered, the event thread is
    // done with the window.
    for (int asked = 0; asked < 2; ++asked) {
        catcher.seen = false;
        window->requestUpdate();
        for (;;) {
            QCoreApplication::sendPostedEvents(platformWindow, QEvent::MetaCall);
            if (catcher.seen || deadline.hasExpired() || !waitForPost(deadline))
                break;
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
