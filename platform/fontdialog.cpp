#include "platform/fontdialog.h"

#include "platform/qtfontdialog.h"

#include <utility>

namespace platform {

namespace {

FontDialog *&swappedDialog()
{
    static FontDialog *dialog = nullptr;
    return dialog;
}

} // namespace

FontDialog &fontDialog()
{
    static QtFontDialog real;
    if (FontDialog *d = swappedDialog())
        return *d;
    return real;
}

FontDialog *setFontDialog(FontDialog *dialog)
{
    return std::exchange(swappedDialog(), dialog);
}

} // namespace platform
