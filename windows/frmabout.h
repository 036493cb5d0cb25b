#pragma once

#include "platform/commandbutton.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/line.h"

namespace windows {

// The about box: the program's title, version and description, a short notice and an
// OK button. It is modeless and independent of the main window, and keeps the run going
// while it is open, even after the main window has closed.
class frmAbout : public platform::Form
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // Shows the box, loading a new one when none is loaded; a box already open only
    // comes to the front. Returns the box shown.
    static frmAbout *showBox();

    // The program's name, its version and what it is for, one line each.
    platform::Label *lblTitle;
    platform::Label *lblVersion;
    platform::Label *lblDescription;
    // The etched rule: Line1[0] is the white lower half, Line1[1] the grey upper half.
    platform::Line *Line1[2];
    // The notice under the rule: what the program does, no warranty, free to use.
    platform::Label *Label1;
    // "OK": unloads the box.
    platform::CommandButton *cmdOK;

    void cmdOK_Click();

protected:
    void Form_Load() override;
    // cmdOK is both the default and the cancel button: Enter and Esc press it.
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace windows
