#include "platform/interfacelanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

InterfaceLanguage interfaceLanguageFor(const QStringList &uiLanguages)
{
    if (uiLanguages.isEmpty())
        return InterfaceLanguage::Japanese;
    const QString &first = uiLanguages.first();
    if (first.isEmpty() || first == u"C" || first == u"POSIX")
        return InterfaceLanguage::Japanese;
    const QLocale::Language language = QLocale(first).language();
    if (language == QLocale::Japanese || language == QLocale::C)
        return InterfaceLanguage::Japanese;
    return InterfaceLanguage::English;
}

namespace {

// Installs the translation file, when it loads; the application keeps the translator.
void install(const QString &file, const QString &directory)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(file, directory))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

InterfaceLanguage installInterfaceTranslation()
{
    const InterfaceLanguage language = interfaceLanguageFor(QLocale::system().uiLanguages());
    switch (language) {
    case InterfaceLanguage::English:
        // Qt's own texts are English already; only the tool's need translating. The
        // file is built into the program and read in place.
        install(QStringLiteral("pigmora_en"), QStringLiteral(":/i18n"));
        break;
    case InterfaceLanguage::Japanese:
        // The font dialog and the message box buttons speak Japanese too, where the
        // system has Qt's Japanese translation (Debian's qt6-translations-l10n).
        install(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        break;
    }
    return language;
}

} // namespace platform
