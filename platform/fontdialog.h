#pragma once

#include <QFont>
#include <optional>

class QWidget;

namespace platform {

// The font dialog the font chooser asks. It offers the installed fonts with the effects
// underline and strikeout, and tells a cancel from a choice.
class FontDialog
{
public:
    virtual ~FontDialog() = default;

    // Shows the dialog modally, starting from initial. Returns the chosen font (family,
    // size in points, bold, italic, underline, strikeout), or nothing when the user
    // cancels.
    virtual std::optional<QFont> ShowFont(const QFont &initial, QWidget *parent) = 0;
};

// The dialog in use: Qt's own font dialog unless a test has put another in its place.
FontDialog &fontDialog();

// Tests that cannot answer the real dialog put a stand-in here; nullptr restores the
// real one. Returns the dialog it replaced (nullptr for the real one). The caller keeps
// ownership of the stand-in.
FontDialog *setFontDialog(FontDialog *dialog);

} // namespace platform
