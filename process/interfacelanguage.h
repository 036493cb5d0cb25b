#pragma once

#include <QStringList>

namespace platform {

// The languages the interface is written in. Japanese is the design: its texts are the
// source strings in the code, and it needs no translation of its own.
enum class InterfaceLanguage
{
    Japanese,
    English
};

// The interface language for the user's preferred languages, most preferred first, as
// QLocale::uiLanguages() lists them: Japanese when the first is Japanese, and also for
// the C and POSIX locales and for no locale at all (what scripts and stored files that
// drive the window rely on); English for every other language.
InterfaceLanguage interfaceLanguageFor(const QStringList &uiLanguages);

// The command line's language: the interface's, except that the C and POSIX locales and
// no locale at all, where scripts and CI run, speak English. `messagesLocale` is the
// locale the C library takes messages from (LC_ALL, else LC_MESSAGES, else LANG): where it
// is C or POSIX, or none is set, a LANGUAGE inherited from the desktop is not heard, as
// the C library's own message catalogues do not hear it there, so that `LC_ALL=C`
// before a command gives English whatever the session's LANGUAGE says.
InterfaceLanguage commandLineLanguageFor(const QStringList &uiLanguages,
                                         const QString &messagesLocale);

// Chooses the interface language from the user's locale settings (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG, as Qt reads them) and installs the translations that show it: the
// tool's own, built into the program, and Qt's own for its dialogs where the system has
// them. Call it once, after the application object exists and before any window is made.
InterfaceLanguage installInterfaceTranslation();
// The same for the command line's language.
InterfaceLanguage installCommandLineTranslation();

} // namespace platform
