#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>

class QDBusMessage;

namespace platform {

// One call to the XDG desktop portal that answers later: the method returns a request
// object at once, and the answer is that object's Response signal. The portal sends the
// signal to the calling connection only, and it may come before the call's own reply,
// so the request listens before it calls, on the same connection: on the path the
// portal will use (named after the caller's unique bus name and the handle token), and
// on any other path the portal's reply may name instead.
class PortalRequest : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        // 0 done, 1 cancelled by the user, 2 failed.
        uint response = 2;
        QVariantMap results;
        // The user gave the wait up (the response is then 1): a 1 from the portal itself
        // may be no choice of the user's.
        bool escaped = false;
    };
    using LateAnswer = std::function<void(const Answer &)>;

    // Calls `method` of `interface` on the portal with `arguments` and then `options`
    // (a fresh handle_token added), and waits at most `timeout` for the Response. The user
    // input that reaches this program's windows meanwhile is dropped, but for Esc and the
    // close of a window, which give the wait up: the answer is then 1, escaped, and the
    // request is closed. Nothing when there is no session bus, no portal answers the call, or no
    // Response comes in time; the request is then closed.
    // `whileWaiting` runs once the call has gone out, before the wait: work that need not
    // wait for the answer is done while the portal works on it.
    // `lateAnswer` gets a Response that comes after the user gave the wait up but within
    // `timeout` of the call, from the event loop: what the portal made for the request
    // meanwhile is not left behind. A Response after that is not heard.
    static std::optional<Answer> call(const QString &interface, const QString &method,
                                      QVariantList arguments, QVariantMap options,
                                      std::chrono::milliseconds timeout,
                                      const std::function<void()> &whileWaiting = {},
                                      const LateAnswer &lateAnswer = {});

    // Where the portal answers a caller with this unique bus name and token.
    static QString requestPath(const QString &uniqueName, const QString &token);

    ~PortalRequest() override;

public Q_SLOTS:
    // The request objects' signal, from any path (QtDBus connects slots by their
    // signature, and passes the message last).
    void Response(uint response, const QVariantMap &results, const QDBusMessage &message);

Q_SIGNALS:
    // An answer came, or the call failed.
    void finished();

private:
    // Listens on the session bus, where the call goes.
    explicit PortalRequest(const QString &expected);
    // The call's reply names the request's path: the one expected, or one the portal
    // chose (portals older than the handle_token do).
    void replied(const QString &path);
    void failed();
    void take(const Answer &answer);
    void close();
    void giveUp(const LateAnswer &lateAnswer, std::chrono::milliseconds hearFor);
    void stopHearing();

    QString m_handle;
    bool m_replied = false;
    bool m_failed = false;
    bool m_listening = false;
    // Responses on other paths, kept until the reply says whether one is this request's.
    QHash<QString, Answer> m_others;
    std::optional<Answer> m_answer;
    LateAnswer m_late;
    bool m_givenUp = false;
    bool m_deaf = false;
};

} // namespace platform
