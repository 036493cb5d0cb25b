#pragma once

#include "platform/form.h"
#include "screen/capturedscreen.h"
#include "tools/regionpair.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

#include <memory>
#include <optional>

namespace platform {
class KeyboardHolder;
}

namespace panel {
class Form1;
}

namespace platform {
class ScreenAccess;
}

namespace tools {

class FrozenScreen;
class RegionFrame;

// The screen dropper's overlay: a borderless window over every screen showing the
// screens as they were when the dropper started. A click of any mouse button, or Enter,
// takes the pixel under the pointer and hands its code to whoever started the dropper
// (picked); Esc leaves without taking anything. A press, a drag and a release instead
// frame a rectangle, whose text and background colours go back together (pickedPair);
// from the keyboard, Shift+Enter places its first corner, the arrow keys move the other
// and Enter takes it. Esc while a rectangle is framed drops it and the dropper stays.
// It starts from the main window, or alone, with none.
class Form3 : public platform::Form
{
    Q_OBJECT
public:
    // Over the screens of the shot; over their places only, showing nothing yet, where
    // the shot holds no images (see takeScreens()). With no main window (null) a pick
    // is only reported.
    Form3(panel::Form1 *form1, platform::ScreenShot screens);
    ~Form3() override;

    using Tell = std::function<void(const QString &message)>;

    // The dropper button: hides the main window, freezes the screens and shows the
    // overlay over them. Where the screens cannot be frozen, the main window comes back
    // and a message box tells why (unless the user gave the wait up); where the desktop
    // has a picker of its own, a Form3 with no overlay then lets it take the pixel, from
    // the event loop, and reports it as picked() all the same. Null when nothing more
    // comes: also while another dropper is being started or is up, and where the main
    // window was closed while the screens were read. `access` is the session's way of
    // reading the screen.
    static Form3 *Start(panel::Form1 &form1);
    static Form3 *Start(panel::Form1 &form1, platform::ScreenAccess &access);
    // The dropper with no main window, the same; why the screens cannot be frozen goes to
    // `tell`.
    static Form3 *StartAlone(const Tell &tell);
    static Form3 *StartAlone(platform::ScreenAccess &access, const Tell &tell);

    // One view per screen, in the order of the screen shot. The primary screen's view
    // fills Form3 itself; the others are windows of their own on their screens.
    const QList<FrozenScreen *> &views() const { return m_views; }

    // Where a pick would read now: a screen's index and a pixel of its image; -1 while
    // the window system has not said where the pointer is.
    int targetScreen() const { return m_targetScreen; }
    QPoint targetPixel() const { return m_targetPixel; }

    // The overlay's pointer and key events, from whichever view they reach, with the
    // image pixel under the pointer: moving sets the target, a press and its release pick
    // or frame a rectangle, the keys move the target, pick, frame and leave.
    void Form3_MouseMove(FrozenScreen *view, QPoint pixel);
    void Form3_PointerEnter(FrozenScreen *view, QPoint pixel);
    void Form3_MouseDown(FrozenScreen *view, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                         QPoint pixel);
    void Form3_MouseUp(FrozenScreen *view, Qt::MouseButton button, QPoint pixel);
    void Form3_KeyDown(QKeyEvent *event);

    // The rectangle being framed, in pixels of the image of its screen (regionScreen());
    // none while no corner is placed or the press has not moved far enough.
    std::optional<QRect> region() const;
    int regionScreen() const { return m_anchor ? m_anchor->screen : -1; }
    // The rectangle's frame on the screen; null until a first rectangle is framed.
    const RegionFrame *regionFrame() const { return m_frame.get(); }
    // How far, in device pixels, a press must move to start a rectangle rather than a
    // click.
    static constexpr int DragDistance = 3;

Q_SIGNALS:
    // A pixel was taken: its code, six upper-case digits (RRGGBB). The overlay unloads
    // right after, and the main window, if there is one, is shown again.
    void picked(const QString &code);
    // A rectangle was taken: the codes of its text and background colours, and why they
    // are only an estimate (nothing where they were found as such). The overlay unloads
    // right after, as after picked().
    void pickedPair(const QString &text, const QString &background, tools::RegionDoubts doubts);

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
    static Form3 *open(panel::Form1 *form1, platform::ScreenAccess &access);
    // Where open() gave nothing: tells why, and where the desktop has a picker of its own,
    // a Form3 with no overlay that runs it.
    static Form3 *withoutScreens(panel::Form1 *form1, platform::ScreenAccess &access,
                                 const Tell &tell);
    // The desktop's picker takes the pixel; then the dropper leaves.
    void pickWithDesktopPicker(platform::ScreenAccess &access, const Tell &tell);
    // The shot's images into an overlay made by prepare(); false, with the overlay to be
    // thrown away, where the screens changed meanwhile.
    bool takeScreens(const platform::ScreenShot &screens);
    void coverScreensFullScreen();
    void setTarget(int screen, QPoint pixel);
    void startAtPointer();
    void moveTarget(QPoint step);
    void pick(int screen, QPoint pixel);
    // The rectangle's other corner: the target, in the first corner's screen and inside it.
    QPoint otherCorner() const;
    void showRegion();
    void dropRegion();
    void takeRegion();
    void leave();

    // Closed, and gone, where the run ended while the dropper was up.
    QPointer<panel::Form1> m_form1;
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

    // The first corner of a rectangle: where a press was, or where Shift+Enter placed it.
    struct Corner
    {
        int screen = -1;
        QPoint pixel;
    };
    std::optional<Corner> m_anchor;
    // The button pressed, for a corner a press placed; NoButton for the keyboard's.
    Qt::MouseButton m_pressed = Qt::NoButton;
    // The press moved far enough to frame a rectangle (always, for the keyboard's).
    bool m_framing = false;
    std::unique_ptr<RegionFrame> m_frame;
};

} // namespace tools
