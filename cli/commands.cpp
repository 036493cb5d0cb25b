#include "cli/commands.h"

#include "cli/commandline.h"
#include "cli/contrastcommand.h"
#include "platform/interfacelanguage.h"

#include <QCoreApplication>
#include <cstdio>

namespace cli {

namespace {

void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void complain(const QString &message)
{
    write(stderr, QStringLiteral("pigmora: ") + message + QLatin1Char('\n'));
}

} // namespace

int runWithoutDisplay(int &argc, char **argv)
{
    // No QGuiApplication: nothing here opens a display, a window system or a font, and
    // nothing reads or writes the settings file.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pigmora"));
    platform::installInterfaceTranslation();
    // Read again now that the messages can be in the interface's language.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandParse parse = parseCommandLine(arguments);
    if (!parse.command) {
        complain(parse.error);
        write(stderr, usageText());
        return 2;
    }
    switch (parse.command->mode) {
    case Mode::Help:
        write(stdout, helpText());
        return 0;
    case Mode::Version:
        write(stdout, versionText());
        return 0;
    case Mode::Contrast: {
        const int status = runContrast(*parse.command, stdin, stdout, stderr);
        std::fflush(stdout);
        return status;
    }
    default:
        return 2;
    }
}

} // namespace cli
