#pragma once

#include "platform/commandbutton.h"
#include "platform/form.h"
#include "platform/label.h"

#include <QPointer>

namespace panel {
class Form1;
}

namespace windows {

// The compact bar: a strip at the left edge of the screen that stands in for the hidden
// main window, with the product's name written down its length and buttons to start the
// memo editor, to save and exit, and to bring the main window back. It has no close
// box; it is left by its buttons only.
//
//   Label1    the name, one letter a line, down the bar
//   Command3  "MEMO": starts a text editor for notes, as the main window's MEMO does
//   Command2  "X": saves the settings file and unloads the bar and the main window,
//             as the main window's 閉じる does
//   Command1  ">": unloads the bar and shows the main window again
//
// The bar works on the main window it stands in for (saving its panel, showing it).
class Form2 : public platform::Form
{
    Q_OBJECT
public:
    explicit Form2(panel::Form1 &form1, QWidget *parent = nullptr);

    // Top to bottom, as listed above.
    platform::Label *Label1;
    platform::CommandButton *Command3;
    platform::CommandButton *Command2;
    platform::CommandButton *Command1;

    // Event handlers, one per button.
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

protected:
    // A close request from the window system (a window manager's menu, Alt+F4) is
    // refused: unloading the bar alone would leave the hidden main window running with
    // nothing on the screen to bring it back.
    void closeEvent(QCloseEvent *event) override;

private:
    // The hidden main window; null once it has gone.
    QPointer<panel::Form1> m_form1;
};

} // namespace windows
