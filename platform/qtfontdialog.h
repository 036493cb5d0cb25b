#pragma once

#include "platform/fontdialog.h"

namespace platform {

// The font dialog of Qt itself. Its own widgets are used on every desktop, never a
// native dialog: the desktops' native font choosers leave out underline and strikeout.
class QtFontDialog : public FontDialog
{
public:
    std::optional<QFont> ShowFont(const QFont &initial, QWidget *parent) override;
};

} // namespace platform
