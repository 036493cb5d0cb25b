#pragma once

#include <QPointer>
#include <QRect>
#include <QWindow>

#include <memory>

namespace platform {

// Xwayland hears the keyboard only while the compositor gives it to one of its managed
// windows; an unmanaged window, such as the dropper's overlay, is never given it, and its
// keyboard grab then holds no key at all: where the dropper starts alone (from a
// terminal or a shortcut), or where the desktop gives the focus to another program once
// the main window has gone. This small managed window, shown under the overlay and
// activated, takes the keyboard for the X server, and hands every key it hears on to the
// overlay.
class KeyboardHolder : public QWindow
{
public:
    // Null where nothing needs holding (a real X server, Qt's Wayland platform).
    static std::unique_ptr<KeyboardHolder> forXwayland(QObject *keys, const QRect &screen);

protected:
    bool event(QEvent *event) override;

private:
    explicit KeyboardHolder(QObject *keys) : m_keys(keys) {}
    QPointer<QObject> m_keys;
};

} // namespace platform
