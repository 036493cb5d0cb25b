/*
 * Makes a one-pixel window that asks for the keyboard focus and passes its key events to another
 * object.
 */
#include "screen/keyboardholder.h"

#include "platform/waylandsession.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace platform {

std::unique_ptr<KeyboardHolder> KeyboardHolder::forXwayland(QObject *keys, const QRect &screen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !xServerIsXwayland())
        return nullptr;
    // The constructor is private, out of std::make_unique's reach.
    std::unique_ptr<KeyboardHolder> window(new KeyboardHolder(keys));
    // Out of the taskbar and without a frame; it never paints, lying under the overlay.
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint);
    window->setTitle(QStringLiteral("pigmora keyboard"));
    window->setGeometry(QRect(screen.topLeft(), QSize(1, 1)));
    window->show();
    window->requestActivate();
    return window;
}

bool KeyboardHolder::event(QEvent *event)
{
    // m_keys turns null when its object is destroyed; keys then get QWindow's own handling, as
    // other events do.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && m_keys) {
        QCoreApplication::sendEvent(m_keys, event);
        return true;
    }
    return QWindow::event(event);
}

} // namespace platform
