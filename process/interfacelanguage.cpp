#include "process/interfacelanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

namespace {

// No language asked for: no locale at all, the C or the POSIX locale.
bool asksForNoLanguage(const QStringList &uiLanguages)
{
    if (uiLanguages.isEmpty())
        return true;
    const QString &first = uiLanguages.first();
    return first.isEmpty() || first == u"C" || first == u"POSIX" ||
           QLocale(first).language() == QLocale::C;
}

} // namespace

InterfaceLanguage interfaceLanguageFor(const QStringList &uiLanguages)
{
    if (asksForNoLanguage(uiLanguages) ||
        QLocale(uiLanguages.first()).language() == QLocale::Japanese)
        return InterfaceLanguage::Japanese;
    return InterfaceLanguage::English;
}

InterfaceLanguage commandLineLanguageFor(const QStringList &uiLanguages,
                                         const QString &messagesLocale)
{
    if (asksForNoLanguage({messagesLocale}) || asksForNoLanguage(uiLanguages))
        return InterfaceLanguage::English;
    return interfaceLanguageFor(uiLanguages);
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

InterfaceLanguage installTranslationOf(InterfaceLanguage language)
{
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

} // namespace

InterfaceLanguage installInterfaceTranslation()
{
    return installTranslationOf(interfaceLanguageFor(QLocale::system().uiLanguages()));
}

InterfaceLanguage installCommandLineTranslation()
{
    // Qt lists LANGUAGE first whatever the locale; the C library's messages come from the
    // first of these that is set.
    QString messagesLocale;
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messagesLocale = qEnvironmentVariable(name);
        if (!messagesLocale.isEmpty())
            break;
    }
    return installTranslationOf(
        commandLineLanguageFor(QLocale::system().uiLanguages(), messagesLocale));
}

} // namespace platform
