#include "platform/designfont.h"

#include <QFontDatabase>
#include <QStringList>

namespace platform {

namespace {

// The installed faces that stand in for the design fonts. A font asked for by a family
// that is not installed sends every lookup, once for each script of text it draws,
// through fontconfig's full fallback sort before its substitutes are tried; a font
// that names an installed family finds its face at once.
QString &gothicFamily()
{
    static QString family = DesignFont;
    return family;
}

QString &proportionalFamily()
{
    static QString family = DesignProportionalFont;
    return family;
}

// The installed family that is the family itself or, failing that, its first installed
// substitute, under the installed family's spelling (substitutes are kept in lower
// case). Looked up in the list of installed families: asking the database about a
// family that is not installed makes fontconfig resolve it as an alias, which costs as
// much as the lookup it saves.
QString firstInstalled(const QString &family, const QStringList &installed)
{
    const QStringList candidates = QStringList{family} + QFont::substitutes(family);
    for (const QString &candidate : candidates) {
        for (const QString &name : installed) {
            if (name.compare(candidate, Qt::CaseInsensitive) == 0)
                return name;
        }
    }
    return family;
}

} // namespace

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

    const QStringList installed = QFontDatabase::families();
    gothicFamily() = firstInstalled(DesignFont, installed);
    proportionalFamily() = firstInstalled(DesignProportionalFont, installed);
}

QFont designFont(double points, bool bold)
{
    QFont font(gothicFamily());
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFont designProportionalFont(double points)
{
    QFont font(proportionalFamily());
    font.setPointSizeF(points);
    return font;
}

} // namespace platform
