#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>

namespace platform {

// One call to the XDG desktop portal that answers later: the method returns a request
// object at once, and the answer is that object's Response signal. The portal sends the
// signal to the calling connection only, and it may come before the call's own reply,
// so the request listens on the path the portal will use (named after the caller's
// unique bus name and the handle token) before it calls, on the same connection.
class PortalRequest : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        // 0 done, 1 cancelled by the user, 2 failed.
        uint response = 2;
        QVariantMap results;
    };

    // Calls `method` of `interface` on the portal with `arguments` and then `options`
    // (a fresh handle_token added), and waits at most `timeout` for the Response, taking
    // no user input meanwhile. Nothing when there is no session bus, no portal answers
    // the call, or no Response comes in time; the request is then closed.
    // `whileWaiting` runs once the call has gone out, before the wait: work that need not
    // wait for the answer is done while the portal works on it.
    static std::optional<Answer> call(const QString &interface, const QString &method,
                                      QVariantList arguments, QVariantMap options,
                                      std::chrono::milliseconds timeout,
                                      const std::function<void()> &whileWaiting = {});

    // Where the portal answers a caller with this unique bus name and token.
    static QString requestPath(const QString &uniqueName, const QString &token);

public Q_SLOTS:
    // The request object's signal (QtDBus connects slots by their signature).
    void Response(uint response, const QVariantMap &results);

Q_SIGNALS:
    void answered();

private:
    std::optional<Answer> m_answer;
};

} // namespace platform
