// The part of the program with the windows, loaded by its entry (main.cpp) when the
// arguments ask for a window: the main window when they name no option of the tool's,
// the dropper alone for --pick, the holder of a copied colour.
#include "app/applicationsetup.h"
#include "app/pickcommand.h"
#include "cli/commandline.h"
#include "panel/form1.h"
#include "platform/fontconfigload.h"
#include "platform/form.h"
#include "platform/pendingframe.h"
#include "process/platformchoice.h"

#include <QApplication>

namespace {

int runMainWindow(int &argc, char **argv)
{
    // Qt picks its platform theme from the desktop's name: under GNOME the GTK 3 theme,
    // which starts GTK inside the process (tens of milliseconds, a dozen megabytes) for
    // native dialogs and the desktop's fonts and colours. This window uses none of them:
    // its fonts, colours, places and dialogs are its own. Without the desktop's settings
    // Qt takes its generic theme, as on any other desktop; a theme the user names in
    // QT_QPA_PLATFORMTHEME is still loaded.
    QGuiApplication::setDesktopSettingsAware(false);
    // In a Wayland session the tool runs on Xwayland, as it does when only Qt's X11
    // plugin is installed: its windows open at the places they were designed and saved
    // at, which only X11 lets a program choose. Qt's Wayland plugin is the fallback
    // where there is no X server; QT_QPA_PLATFORM or -platform still choose. Only this
    // process is told: programs it starts choose for themselves.
    const bool preferred = platform::preferX11Platform();
    // Read while the application below connects to the display.
    platform::FontConfigurationLoad fontConfiguration;
    QApplication app(argc, argv);
    platform::forgetPreferredPlatform(preferred);
    app::setUpApplication(fontConfiguration);

    // The run ends when the last loaded window is unloaded, not when the last visible
    // one closes: the main window stays loaded while hidden behind the compact bar or
    // the dropper.
    platform::FormRuntime::endRunWithLastForm();

    auto *form1 = new panel::Form1;
    form1->setAttribute(Qt::WA_DeleteOnClose);
    form1->Load();
    form1->Show();
    return platform::endRun(QApplication::exec());
}

} // namespace

extern "C" Q_DECL_EXPORT int pigmora_windows_main(int *argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < *argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const cli::CommandParse parse = cli::parseCommandLine(arguments);
    if (parse.command && parse.command->mode == cli::Mode::Pick)
        return cli::runPick(*argc, argv, *parse.command);
    if (parse.command && parse.command->mode == cli::Mode::HoldClipboard)
        return cli::runHoldClipboard(*argc, argv, *parse.command);
    return runMainWindow(*argc, argv);
}
