#pragma once

namespace panel {
class Form1;
}
namespace platform {
class FontDialog;
}

namespace tools {

// The font button of the main window: asks the dialog for a font and applies it to the
// preview box, its name to Label9 and F_NAME, and underline and strikeout to the
// background name label. A cancel changes nothing; a step that fails ends the chooser
// silently and keeps what the earlier steps applied.
void chooseFont(panel::Form1 &form, platform::FontDialog &dialog);

} // namespace tools
