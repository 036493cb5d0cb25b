#pragma once

namespace panel {
class Form1;
}

namespace settings {

// Restores the panel from the settings file in the current directory, creating the file
// with its default lines when it is absent.
void restorePanel(panel::Form1 &form);

// Saves the panel into the settings file. When the save fails the user is told why in a
// message box and the old file is left as it was; returns whether the file was saved.
bool savePanel(panel::Form1 &form);

} // namespace settings
