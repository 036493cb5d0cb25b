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
class Form2 : public platform::Form
{
    Q_OBJECT
public:
    explicit Form2(panel::Form1 &form1, QWidget *parent = nullptr);

    platform::Label *Label1;
    platform::CommandButton *Command3;
    platform::CommandButton *Command2;
    platform::CommandButton *Command1;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

protected:
    // A close request from the window system (a window manager's menu, Alt+F4) is
    // refused: unloading the bar alone would leave the hidden main window running with
    // nothing on the screen to bring it back.
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<panel::Form1> m_form1;
};

} // namespace windows
