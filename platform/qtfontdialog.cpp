#include "platform/qtfontdialog.h"

#include <QFontDialog>

namespace platform {

std::optional<QFont> QtFontDialog::ShowFont(const QFont &initial, QWidget *parent)
{
    QFontDialog dialog(initial, parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

} // namespace platform
