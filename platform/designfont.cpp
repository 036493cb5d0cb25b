#include "platform/designfont.h"

#include <QStringList>

namespace platform {

void installDesignFontSubstitutes()
{
    // Monospaced gothic first, as the design font is; then any Japanese gothic face.
    const QStringList gothic = {QStringLiteral("Noto Sans Mono CJK JP"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"),
                                QStringLiteral("VL Gothic"), QStringLiteral("TakaoGothic")};
    QFont::insertSubstitutions(DesignFont, gothic);
    QStringList proportional = gothic;
    proportional.swapItemsAt(0, 1);
    QFont::insertSubstitutions(DesignProportionalFont, proportional);
}

QFont designFont(double points, bool bold)
{
    QFont font(DesignFont);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

} // namespace platform
