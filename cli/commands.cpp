#include "cli/commands.h"

#include "appinfo.h"
#include "cli/commandline.h"
#include "cli/contrastcommand.h"
#include "cli/output.h"
#include "process/interfacelanguage.h"

#include <QCoreApplication>
#include <cstdio>

namespace cli {

namespace {

// Help and version: the text, or status 2 when it could not be written.
int print(const QString &text)
{
    Output out(stdout);
    if (out.write(text))
        return 0;
    complain(stderr, outputFailure(out.error()));
    return 2;
}

} // namespace

int runWithoutDisplay(int &argc, char **argv)
{
    // No QGuiApplication: nothing here opens a display, a window system or a font, and
    // nothing reads or writes the settings file.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(appinfo::Name));
    platform::installCommandLineTranslation();
    // Read again now that the messages can be in the interface's language.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandParse parse = parseCommandLine(arguments);
    if (!parse.command) {
        complain(stderr, parse.error);
        Output(stderr).write(usageText());
        return 2;
    }
    switch (parse.command->mode) {
    case Mode::Help:
        return print(helpText());
    case Mode::Version:
        return print(versionText());
    case Mode::Contrast:
        return runContrast(*parse.command, stdin, stdout, stderr);
    default:
        return 2;
    }
}

} // namespace cli
