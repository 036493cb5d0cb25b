#include "app/pickcommand.h"

#include "app/applicationsetup.h"
#include "cli/commandline.h"
#include "cli/output.h"
#include "css/cssformat.h"
#include "css/hexcode.h"
#include "platform/heldclipboard.h"
#include "platform/pendingframe.h"
#include "process/interfacelanguage.h"
#include "process/platformchoice.h"
#include "tools/form3.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace cli {

namespace {

void complain(const QString &message)
{
    cli::complain(stderr, message);
}

// The message when no window system can be reached, in the interface's language: the
// application object that installs the translations could not be made.
QString screenUnreachable()
{
    const char source[] = QT_TRANSLATE_NOOP("cli::CommandLine", "画面に届きません");
    QTranslator translator;
    if (platform::interfaceLanguageFor(QLocale::system().uiLanguages()) ==
            platform::InterfaceLanguage::English &&
        translator.load(QStringLiteral("pigmora_en"), QStringLiteral(":/i18n"))) {
        const QString translated = translator.translate("cli::CommandLine", source);
        if (!translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(source);
}

QtMessageHandler qtHandler = nullptr;

// While the application object is made: Qt's platform plugin ends the run with a fatal
// message (and an abort) when there is no display, or no server at DISPLAY; the
// program says so and ends with the status of a screen it cannot read. Other messages
// go on to Qt's own handler.
void handleStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        qtHandler(type, context, message);
        return;
    }
    complain(screenUnreachable());
    _exit(2);
}

// While the dropper runs: Qt's platform plugin ends the run with exit(1) when the
// connection to the window system breaks (the X server ended), the status of Esc. The
// run ends with 2, the screen lost, instead.
bool picking = false;

void endWhereTheScreenWasLost()
{
    if (!picking)
        return;
    complain(QCoreApplication::translate("cli::CommandLine", "画面との接続が切れました"));
    _exit(2);
}

// The dropper's codes are always six digits.
contrast::Srgb8 colourOfCode(const QString &code)
{
    return css::colourOfHexCode(code).value_or(contrast::Srgb8{});
}

struct PickedPair
{
    QString text;
    QString background;
    tools::RegionDoubts doubts;
};

// One object: both colours as hex codes, whether they are an estimate and why, by words
// that stay the same in every language.
QString pairJson(const PickedPair &pair)
{
    QJsonArray reasons;
    if (pair.doubts.testFlag(tools::RegionDoubt::NoTextCore))
        reasons.append(QStringLiteral("no-text-core"));
    if (pair.doubts.testFlag(tools::RegionDoubt::TextBeyond))
        reasons.append(QStringLiteral("text-may-be-an-edge"));
    if (pair.doubts.testFlag(tools::RegionDoubt::BackgroundNotFlat))
        reasons.append(QStringLiteral("background-not-flat"));
    const QJsonObject object{
        {QStringLiteral("text"), css::formatHex(colourOfCode(pair.text))},
        {QStringLiteral("background"), css::formatHex(colourOfCode(pair.background))},
        {QStringLiteral("estimate"), !reasons.isEmpty()},
        {QStringLiteral("reasons"), reasons}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

int runPick(int &argc, char **argv, const Command &command)
{
    // The same application as the main window's, on the same platform, so that the
    // dropper works wherever the window's does; but no main window and no settings.
    QGuiApplication::setDesktopSettingsAware(false);
    const bool preferred = platform::preferX11Platform();
    qtHandler = qInstallMessageHandler(handleStartMessage);
    // Read while the application below connects to the display.
    platform::FontConfigurationLoad fontConfiguration;
    QApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
    platform::forgetPreferredPlatform(preferred);
    app::setUpApplication(fontConfiguration);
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
        return platform::endRun(told ? 2 : 1);
    std::optional<QString> picked;
    std::optional<PickedPair> pair;
    QObject::connect(form3, &tools::Form3::picked, &app,
                     [&picked](const QString &code) { picked = code; });
    QObject::connect(
        form3, &tools::Form3::pickedPair, &app,
        [&pair](const QString &text, const QString &background, tools::RegionDoubts doubts) {
            pair = {text, background, doubts};
        });
    QObject::connect(form3, &platform::Form::Unloaded, &app, &QCoreApplication::quit);
    picking = true;
    std::atexit(endWhereTheScreenWasLost);
    QApplication::exec();
    picking = false;
    // A click, or the desktop's own picker, gives one pixel: both colours of a region of
    // that pixel alone, which holds no text.
    if (command.pair && !pair && picked)
        pair = {*picked, *picked, tools::RegionDoubt::NoTextCore};
    if (!picked && !pair)
        return platform::endRun(told ? 2 : 1);

    QString text;
    if (command.pair) {
        text = command.json ? pairJson(*pair)
                            : command.format->write(colourOfCode(pair->text)) + QLatin1Char(' ') +
                                  command.format->write(colourOfCode(pair->background));
        // The line stays two colours for a pipe; an estimate is said beside it.
        if (!command.json && pair->doubts != tools::RegionDoubts())
            complain(QCoreApplication::translate("cli::CommandLine", "推定: %1")
                         .arg(tools::regionDoubtText(pair->doubts)));
    } else {
        text = command.format->write(colourOfCode(*picked));
    }
    Output out(stdout);
    if (!out.write(text + QLatin1Char('\n'))) {
        complain(outputFailure(out.error()));
        return platform::endRun(2);
    }
    if (command.copy && !platform::holdOnClipboard(text, HoldClipboardOption)) {
        complain(QCoreApplication::translate("cli::CommandLine", "色をクリップボードに置けません"));
        return platform::endRun(2);
    }
    return platform::endRun(0);
}

int runHoldClipboard(int &argc, char **argv, const Command &command)
{
    QGuiApplication::setDesktopSettingsAware(false);
    // Its starter waits for its byte and sees the pipe end without it.
    qtHandler = qInstallMessageHandler(handleStartMessage);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
    return platform::serveClipboard(command.heldText);
}

} // namespace cli
