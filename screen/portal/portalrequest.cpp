#include "screen/portal/portalrequest.h"

#include "screen/shottiming.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace platform {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const char *const ResponseSlot = SLOT(Response(uint, QVariantMap, QDBusMessage));

QString newToken()
{
    // Letters, digits and underscores only: the token becomes an element of an object
    // path.
    return QStringLiteral("pigmora_%1")
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

// While a request waits, what the user does to this program's windows does nothing, but
// for Esc and closing a window, which give the wait up: the portal may be showing a dialog
// of its own (GNOME asks whether programs may take screenshots, and waits 25 s for the
// user), and the user may not want to wait.
class WaitInput : public QObject
{
public:
    explicit WaitInput(QEventLoop &loop) : m_loop(loop) { qApp->installEventFilter(this); }
    ~WaitInput() override { qApp->removeEventFilter(this); }
    bool escaped() const { return m_escaped; }

protected:
    bool eventFilter(QObject *target, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
                escape();
            return true;
        case QEvent::Close:
            // The window system's close of a window, which reaches its QWindow first: the
            // window stays, only the wait goes.
            if (qobject_cast<QWindow *>(target)) {
                event->ignore();
                escape();
                return true;
            }
            return false;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }

private:
    void escape()
    {
        m_escaped = true;
        m_loop.quit();
    }

    QEventLoop &m_loop;
    bool m_escaped = false;
};

} // namespace

QString PortalRequest::requestPath(const QString &uniqueName, const QString &token)
{
    // ":1.42" answers at .../request/1_42/TOKEN.
    QString sender = uniqueName.startsWith(QLatin1Char(':')) ? uniqueName.mid(1) : uniqueName;
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

PortalRequest::PortalRequest(const QString &expected) : m_handle(expected)
{
    // Every path, not only the expected one: a portal that chooses a path of its own may
    // answer on it before its reply names it, and a signal nobody listens for is lost.
    // Only the owner of the portal's name is heard.
    m_listening = QDBusConnection::sessionBus().connect(
        PortalService, QString(), RequestInterface, QStringLiteral("Response"), this, ResponseSlot);
}

PortalRequest::~PortalRequest()
{
    if (m_listening)
        QDBusConnection::sessionBus().disconnect(PortalService, QString(), RequestInterface,
                                                 QStringLiteral("Response"), this, ResponseSlot);
}

void PortalRequest::Response(uint response, const QVariantMap &results, const QDBusMessage &message)
{
    qCDebug(shotTiming, "%.1f portal answered", msSinceHide());
    const Answer answer{response, results};
    if (message.path() == m_handle)
        take(answer);
    else if (!m_replied)
        m_others.insert(message.path(), answer);
}

void PortalRequest::take(const Answer &answer)
{
    if (m_answer)
        return;
    m_answer = answer;
    if (m_givenUp) {
        if (m_late && !m_deaf)
            m_late(*m_answer);
        deleteLater();
        return;
    }
    Q_EMIT finished();
}

void PortalRequest::replied(const QString &path)
{
    m_replied = true;
    if (path != m_handle) {
        m_handle = path;
        if (const auto early = m_others.constFind(path); early != m_others.cend())
            take(*early);
    }
    m_others.clear();
    if (m_givenUp && !m_answer)
        close();
    if (m_deaf)
        deleteLater();
}

void PortalRequest::failed()
{
    m_failed = true;
    if (m_givenUp)
        deleteLater();
    else
        Q_EMIT finished();
}

void PortalRequest::close()
{
    // The portal may drop the request (a dialog it shows goes).
    QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
        PortalService, m_handle, RequestInterface, QStringLiteral("Close")));
}

void PortalRequest::giveUp(const LateAnswer &lateAnswer, std::chrono::milliseconds hearFor)
{
    if (m_failed) {
        delete this;
        return;
    }
    m_givenUp = true;
    m_late = lateAnswer;
    // Goes with the program at the latest.
    setParent(QCoreApplication::instance());
    // Closed now if the reply has named the request, else once it does.
    if (m_replied)
        close();
    if (hearFor.count() > 0)
        QTimer::singleShot(hearFor, this, &PortalRequest::stopHearing);
    else
        stopHearing();
}

void PortalRequest::stopHearing()
{
    // The call's reply, which names the request to close, comes within the call's own
    // time, which is the time heard.
    m_deaf = true;
    m_late = {};
    if (m_replied)
        deleteLater();
}

std::optional<PortalRequest::Answer>
PortalRequest::call(const QString &interface, const QString &method, QVariantList arguments,
                    QVariantMap options, std::chrono::milliseconds timeout,
                    const std::function<void()> &whileWaiting, const LateAnswer &lateAnswer)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    const QString token = newToken();
    // Owned here until the wait is given up; then it keeps listening on its own.
    std::unique_ptr<PortalRequest> request(
        new PortalRequest(requestPath(bus.baseService(), token)));
    if (!request->m_listening)
        return std::nullopt;

    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    QDBusMessage message =
        QDBusMessage::createMethodCall(PortalService, PortalPath, interface, method);
    message.setArguments(arguments);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(request.get(), &PortalRequest::finished, &loop, &QEventLoop::quit);
    // Belongs to the request, which may outlive this call: a reply that comes after the
    // wait still names the request to close.
    auto *watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(message, int(timeout.count())), request.get());
    PortalRequest *r = request.get();
    connect(watcher, &QDBusPendingCallWatcher::finished, r, [r, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        // No portal on the bus, or none that offers this interface.
        if (reply.isError())
            r->failed();
        else
            r->replied(reply.value().path());
    });
    deadline.start(timeout);
    qCDebug(shotTiming, "%.1f request sent", msSinceHide());
    // The answer, should it come meanwhile, waits in the event queue for the loop.
    if (whileWaiting)
        whileWaiting();
    qCDebug(shotTiming, "%.1f made ready meanwhile", msSinceHide());
    bool escaped = false;
    if (!request->m_answer && !request->m_failed) {
        const WaitInput input(loop);
        loop.exec();
        escaped = input.escaped();
    }

    if (request->m_answer)
        return request->m_answer;
    const auto left = std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
    request.release()->giveUp(lateAnswer, deadline.isActive() ? left : 0ms);
    if (escaped)
        return Answer{1, {}, true};
    return std::nullopt;
}

} // namespace platform
