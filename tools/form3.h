#pragma once

#include "platform/form.h"
#include "platform/screen/capturedscreen.h"

#include <QList>
#include <QPoint>

#include <memory>

namespace platform {
class KeyboardHolder;
}

namespace panel {
class Form1;
}

namespace tools {

class FrozenScreen;

// The screen dropper's overlay: a borderless window over every screen showing the
// screens as they were when the dropper started. A press of any mouse button, or Enter,
// takes the pixel under the pointer and hands its code to whoever started the dropper
// (picked); Esc leaves without taking anything. It starts from the main window, or alone,
// with none.
class Form3 : public platform::Form
{
    Q_OBJECT
public:
    // Over the screens of the shot; over their places only, showing nothing yet, where
    // the shot holds no images (see takeScreens()). With no main window (null) a pick
    // is only reported.
    Form3(panel::Form1 *form1, platform::ScreenShot screens);
    ~Form3() override;

    // The dropper button: hides the main window, freezes the screens and shows the
    // overlay over them; tells the user when the screens cannot be read, and then gives
    // no overlay.
    static Form3 *Start(panel::Form1 &form1);
    // The dropper with no main window: freezes the screens and shows the overlay over
    // them. Null, with nothing shown, when the screens cannot be read.
    static Form3 *StartAlone();

    // One view per screen, in the order of the screen shot. The primary screen's view
    // fills Form3 itself; the others are windows of their own on their screens.
    const QList<FrozenScreen *> &views() const { return m_views; }

    // Where a pick would read now: a screen's index and a pixel of its image; -1 while
    // the window system has not said where the pointer is.
    int targetScreen() const { return m_targetScreen; }
    QPoint targetPixel() const { return m_targetPixel; }

    void Form3_MouseMove(FrozenScreen *view, QPoint pixel);
    void Form3_PointerEnter(FrozenScreen *view, QPoint pixel);
    void Form3_MouseDown(FrozenScreen *view, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                         QPoint pixel);
    void Form3_KeyDown(QKeyEvent *event);

Q_SIGNALS:
    // A pixel was taken: its code, six upper-case digits (RRGGBB). The overlay unloads
    // right after, and the main window, if there is one, is shown again.
    void picked(const QString &code);

protected:
    void Form_Activate() override;
    // Where the window system paints the frozen screen, the overlay paints on the screen
    // without an engine of its own, that is: not at all.
    QPaintEngine *paintEngine() const override { return nullptr; }
    void keyPressEvent(QKeyEvent *event) override;
    // Closed by the window system: leave as with Esc, so that the main window comes back.
    void closeEvent(QCloseEvent *event) override;

private:
    int indexOf(const FrozenScreen *view) const { return int(m_views.indexOf(view)); }
    // The window that shows a screen: Form3 itself for its home screen.
    QWidget *windowOf(int screen);
    // Shows the images of the shot the overlay was made with.
    void showScreens();
    // An overlay over the screens as they are now, its windows made but not shown, that
    // shows nothing until it takes a shot of them.
    static Form3 *prepare(panel::Form1 *form1);
    // Freezes the screens and shows the overlay over them; null when they cannot be read.
    static Form3 *open(panel::Form1 *form1);
    // The shot's images into an overlay made by prepare(); false, with the overlay to be
    // thrown away, where the screens changed meanwhile.
    bool takeScreens(const platform::ScreenShot &screens);
    void coverScreensFullScreen();
    void setTarget(int screen, QPoint pixel);
    void startAtPointer();
    void moveTarget(QPoint step);
    void pick(int screen, QPoint pixel);
    void leave();

    panel::Form1 *m_form1;
    platform::ScreenShot m_screens;
    QList<FrozenScreen *> m_views;
    // The screen whose view fills Form3 itself.
    int m_home = 0;
    int m_targetScreen = -1;
    QPoint m_targetPixel;
    // Where the arrow keys moved the pointer to, in device coordinates, until the window
    // system reports each move back: a report that arrives after a further key press
    // must not pull the target back.
    QList<QPoint> m_pendingWarps;
    // Where Xwayland hears keys only through a managed window of the program's own.
    std::unique_ptr<platform::KeyboardHolder> m_keyboardHolder;
};

} // namespace tools
