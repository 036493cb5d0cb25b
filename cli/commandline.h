#pragma once

#include "contrast/contrast.h"
#include "css/cssformat.h"
#include "vision/vision.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace cli {

// What the program was asked to do by its arguments.
enum class Mode
{
    // No option of the tool's: the main window.
    Window,
    Help,
    Version,
    // --contrast TEXT BACKGROUND, --contrast 'color: X; background: Y' (the pair as CSS
    // declarations or a rule), or --contrast - (pairs on standard input).
    Contrast,
    // --pick: the dropper alone.
    Pick,
    // The copy of the program that keeps a picked colour on the clipboard (started by
    // --pick --copy, never by a user).
    HoldClipboard,
};

struct Command
{
    Mode mode = Mode::Window;
    // Contrast: the text and the background colour as given, the pair as CSS alone, or
    // "-" alone.
    QStringList colours;
    contrast::TextSize size;
    bool json = false;
    // --fix: the nearest passing colours too, as the window's Fix menu proposes them.
    bool fix = false;
    // --vision: the viewers the pair is judged for, as each sees it; empty for the pair
    // as it is.
    QList<vision::Viewer> visions;
    // Pick.
    const css::ColourFormat *format = &css::ColourFormats.front();
    bool copy = false;
    // --pair: a rectangle's text and background colours rather than one pixel's.
    bool pair = false;
    // HoldClipboard: the text to hold.
    QString heldText;

    bool readsPairs() const { return colours == QStringList{QStringLiteral("-")}; }
    bool readsCss() const { return colours.size() == 1 && !readsPairs(); }
};

struct CommandParse
{
    std::optional<Command> command;
    // What is wrong with the arguments, in the interface's language, when there is no
    // command.
    QString error;
};

// Reads the arguments after the program's name. Qt's own options (-platform NAME,
// -display NAME, -style NAME, -reverse and the like) are left to Qt and may stand
// anywhere; any other word is the tool's or a mistake.
// The first mistake in the order the arguments stand is the one named, as it was given.
// QCommandLineParser cannot read them so: it would take "-contrast" for "--contrast" (or
// for "-c -o -n ..."), end the options at "--", and name an unknown option without its
// dashes or its "=value" and apart from the values it read, so that which came first is
// lost.
CommandParse parseCommandLine(const QStringList &arguments);

// The name of the option that starts the copy that holds the clipboard.
inline constexpr char HoldClipboardOption[] = "--hold-clipboard";

// What --contrast without its pair says.
QString missingPair();

// --help: every option, with examples.
QString helpText();
// After a usage error: the synopsis and where to read more.
QString usageText();
// --version.
QString versionText();

} // namespace cli
