#include "tools/fontchooser.h"

#include "panel/form1.h"
#include "platform/fontdialog.h"

#include <QFontInfo>

namespace tools {

void chooseFont(panel::Form1 &form, platform::FontDialog &dialog)
{
    // The dialog opens on the face and style the preview really shows: the design font
    // is a name that stands for an installed face, and a family may have no style
    // called "Normal" (the dialog would then open on its first style, an italic
    // perhaps). The effects are the ones the name label shows.
    QFont initial = form.Text3->font();
    const QFontInfo shown(initial);
    initial.setFamily(shown.family());
    initial.setStyleName(shown.styleName());
    initial.setUnderline(form.Label7->FontUnderline());
    initial.setStrikeOut(form.Label7->FontStrikethru());

    const std::optional<QFont> chosen = dialog.ShowFont(initial, &form);
    if (!chosen)
        return;

    // One step at a time, in this order; each is visible at once, so a step that cannot
    // be taken leaves the earlier ones applied.
    const QString name = chosen->family();
    if (name.isEmpty())
        return;
    QFont font = form.Text3->font();
    font.setFamily(name);
    form.Text3->setFont(font);

    form.F_NAME = name;
    form.Label9->setCaption(form.F_NAME);

    // A font measured in pixels has no size in points to give the box.
    const double size = chosen->pointSizeF();
    if (!(size > 0))
        return;
    font.setPointSizeF(size);
    form.Text3->setFont(font);

    font.setBold(chosen->bold());
    form.Text3->setFont(font);
    font.setItalic(chosen->italic());
    form.Text3->setFont(font);

    // Underline and strikeout mark the background name label, not the preview.
    form.Label7->setFontUnderline(chosen->underline());
    form.Label7->setFontStrikethru(chosen->strikeOut());
    form.Label7->setForeColor(0);
}

} // namespace tools
