#include "cli/pickcommand.h"

#include "cli/commandline.h"
#include "css/cssformat.h"
#include "platform/designfont.h"
#include "platform/heldclipboard.h"
#include "platform/interfacelanguage.h"
#include "platform/platformchoice.h"
#include "tools/form3.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <optional>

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

contrast::Srgb8 colourOfCode(const QString &code)
{
    const uint rgb = code.toUInt(nullptr, 16);
    return {int(rgb >> 16 & 0xff), int(rgb >> 8 & 0xff), int(rgb & 0xff)};
}

QString formatted(contrast::Srgb8 colour, PickFormat format)
{
    switch (format) {
    case PickFormat::Rgb:
        return css::formatRgb(colour);
    case PickFormat::Hsl:
        return css::formatHsl(colour);
    case PickFormat::Oklch:
        return css::formatOklch(colour);
    case PickFormat::Hex:
        break;
    }
    return css::formatHex(colour);
}

} // namespace

int runPick(int &argc, char **argv, const Command &command)
{
    // The same application as the main window's, on the same platform, so that the
    // dropper works wherever the window's does; but no main window and no settings.
    QGuiApplication::setDesktopSettingsAware(false);
    const bool preferred = platform::preferX11Platform();
    QApplication app(argc, argv);
    platform::forgetPreferredPlatform(preferred);
    QApplication::setApplicationName(QStringLiteral("pigmora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.pigmora.Pigmora"));
    platform::installInterfaceTranslation();
    platform::installDesignFontSubstitutes();
    QApplication::setFont(platform::designFont(9));
    // The run ends with the overlay's unload, below, and not before: the overlay hides
    // its windows first.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // Told why the screens cannot be frozen (and, for a refusal, how to allow them again).
    bool told = false;
    tools::Form3 *form3 = tools::Form3::StartAlone([&told](const QString &message) {
        complain(message);
        told = true;
    });
    if (!form3)
        return told ? 2 : 1;
    std::optional<QString> picked;
    QObject::connect(form3, &tools::Form3::picked, &app,
                     [&picked](const QString &code) { picked = code; });
    QObject::connect(form3, &platform::Form::Unloaded, &app, &QCoreApplication::quit);
    QApplication::exec();
    if (!picked)
        return told ? 2 : 1;

    const QString text = formatted(colourOfCode(*picked), command.format);
    write(stdout, text + QLatin1Char('\n'));
    if (command.copy && !platform::holdOnClipboard(text, HoldClipboardOption)) {
        complain(QCoreApplication::translate("cli::CommandLine", "色をクリップボードに置けません"));
        return 2;
    }
    return 0;
}

int runHoldClipboard(int &argc, char **argv, const Command &command)
{
    QGuiApplication::setDesktopSettingsAware(false);
    QGuiApplication app(argc, argv);
    return platform::serveClipboard(command.heldText);
}

} // namespace cli
