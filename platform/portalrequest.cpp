#include "platform/portalrequest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

namespace platform {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

QString newToken()
{
    // Letters, digits and underscores only: the token becomes an element of an object
    // path.
    return QStringLiteral("pigmora_%1")
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

bool listen(QDBusConnection &bus, const QString &path, PortalRequest *request)
{
    return bus.connect(PortalService, path, RequestInterface, QStringLiteral("Response"), request,
                       SLOT(Response(uint, QVariantMap)));
}

void stopListening(QDBusConnection &bus, const QString &path, PortalRequest *request)
{
    bus.disconnect(PortalService, path, RequestInterface, QStringLiteral("Response"), request,
                   SLOT(Response(uint, QVariantMap)));
}

} // namespace

QString PortalRequest::requestPath(const QString &uniqueName, const QString &token)
{
    // ":1.42" answers at .../request/1_42/TOKEN.
    QString sender = uniqueName.startsWith(QLatin1Char(':')) ? uniqueName.mid(1) : uniqueName;
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

void PortalRequest::Response(uint response, const QVariantMap &results)
{
    if (m_answer)
        return;
    m_answer = Answer{response, results};
    Q_EMIT answered();
}

std::optional<PortalRequest::Answer>
PortalRequest::call(const QString &interface, const QString &method, QVariantList arguments,
                    QVariantMap options, std::chrono::milliseconds timeout,
                    const std::function<void()> &whileWaiting)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    const QString token = newToken();
    const QString expected = requestPath(bus.baseService(), token);
    PortalRequest request;
    if (!listen(bus, expected, &request))
        return std::nullopt;
    QString handle = expected;

    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    QDBusMessage message =
        QDBusMessage::createMethodCall(PortalService, PortalPath, interface, method);
    message.setArguments(arguments);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&request, &PortalRequest::answered, &loop, &QEventLoop::quit);
    bool called = false;
    QDBusPendingCallWatcher watcher(bus.asyncCall(message, int(timeout.count())));
    connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
        const QDBusPendingReply<QDBusObjectPath> reply = watcher;
        if (reply.isError()) {
            // No portal on the bus, or none that offers this interface.
            loop.quit();
            return;
        }
        called = true;
        // Portals older than the handle_token choose a path of their own.
        if (const QString path = reply.value().path(); path != handle) {
            stopListening(bus, handle, &request);
            handle = path;
            listen(bus, handle, &request);
        }
    });
    deadline.start(timeout);
    // The answer, should it come meanwhile, waits in the event queue for the loop.
    if (whileWaiting)
        whileWaiting();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    stopListening(bus, handle, &request);

    if (!request.m_answer && called) {
        // No answer in time: the portal may drop the request (a dialog it shows goes).
        bus.send(QDBusMessage::createMethodCall(PortalService, handle, RequestInterface,
                                                QStringLiteral("Close")));
    }
    return request.m_answer;
}

} // namespace platform
