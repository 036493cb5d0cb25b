#include "cli/commandline.h"

#include "appinfo.h"
#include "cli/output.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>

namespace cli {

namespace {

// Qt's own options, which QGuiApplication and QApplication take out of the arguments
// themselves (with one dash or two): those that are followed by a value, then those
// that are not.
const QStringList QtOptionsWithValue = {
    QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
    QStringLiteral("style"),           QStringLiteral("stylesheet"),
    QStringLiteral("display"),         QStringLiteral("geometry"),
};
// Both lists are built during static initialisation, so a static object in another source file
// must not call the parser from its constructor: they might still be empty.
const QStringList QtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount")};

// The option's name without its dashes, when it is one of Qt's: "-platform" and
// "--platform" are both Qt's.
QString qtOptionName(const QString &argument)
{
    // A lone "-" is the operand that stands for standard input, so it must not be taken for an
    // option here.
    if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
        return {};
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    // Cuts off an inline value: "--platform=xcb" becomes "platform".
    name = name.section(QLatin1Char('='), 0, 0);
    // qmljsdebugger is in neither list, so the caller leaves the word after it alone; a value for
    // it has to be joined with "=".
    if (QtOptionsWithValue.contains(name) || QtFlags.contains(name) ||
        name == QLatin1String("qmljsdebugger"))
        return name;
    return {};
}

QStringList formatKeywords()
{
    QStringList keywords;
    for (const css::ColourFormat &format : css::ColourFormats)
        keywords.append(QLatin1String(format.keyword));
    return keywords;
}

// How the list of a message is joined: all of its words, or one of them.
enum class Listed
{
    All,
    OneOf
};

// The words as a list in the interface's language: "a、b、c" in Japanese, "a, b and c"
// (or "a, b or c") in English.
QString listed(QStringList words, Listed how)
{
    if (words.size() < 2)
        return words.join(QString());
    const QString last = words.takeLast();
    return words.join(QCoreApplication::translate("cli::CommandLine", "、",
                                                  "between two words of a list")) +
           (how == Listed::All
                ? QCoreApplication::translate("cli::CommandLine", "、",
                                              "before the last word of a list: and")
                : QCoreApplication::translate("cli::CommandLine", "、",
                                              "before the last word of a list of choices: or")) +
           last;
}

// Keeps the rule of CommandParse: a failure has an error and no command, while each successful
// return has a command and an empty error.
CommandParse failure(const QString &error)
{
    return {std::nullopt, error};
}

// The arguments read so far.
struct Reading
{
    Command command;
    // The options without a value that were given.
    bool contrast = false, pick = false, help = false, version = false;
    bool json = false, fix = false, bold = false, pair = false, copy = false;
    // The last option given that only one mode takes, for the message when the mode is
    // missing.
    QString contrastOnly, pickOnly;
};

// The mode an option belongs to, where only one takes it.
enum class Only
{
    Any,
    Contrast,
    Pick
};

// One of the tool's options: "--name", which sets a flag, or "--name value" and
// "--name=value", which reads the value.
struct Option
{
    const char *name;
    Only only;
    bool Reading::*flag = nullptr;
    // Puts the value into the command; the message when it is none the option takes.
    QString (*read)(Reading &reading, const QString &value) = nullptr;
};

QString readSize(Reading &reading, const QString &size)
{
    bool ok = false;
    // Points as a script writes them, with a full stop, whatever the locale.
    const double points = QLocale::c().toDouble(size, &ok);
    if (!ok || !std::isfinite(points) || points <= 0)
        return QCoreApplication::translate("cli::CommandLine",
                                           "文字の大きさ %1 はポイント数ではありません")
            .arg(quoted(size));
    reading.command.size.points = points;
    return {};
}

QString readVision(Reading &reading, const QString &seenAs)
{
    const std::optional<vision::Viewer> named = vision::viewerForKeyword(seenAs.toStdString());
    if (seenAs == QLatin1String("all")) {
        reading.command.visions = {vision::Simulated.begin(), vision::Simulated.end()};
    } else if (named && named->vision != vision::Vision::Normal) {
        reading.command.visions = {*named};
    } else {
        return QCoreApplication::translate("cli::CommandLine",
                                           "見え方 %1 は protanopia、deuteranopia、tritanopia、"
                                           "achromatopsia、protanomaly:程度、deuteranomaly:程度、"
                                           "tritanomaly:程度（程度は 0 より大きく 1 まで）、all "
                                           "のどれでもありません")
            .arg(quoted(seenAs));
    }
    return {};
}

QString readFormat(Reading &reading, const QString &format)
{
    const css::ColourFormat *named = css::colourFormatNamed(format);
    if (!named)
        return QCoreApplication::translate("cli::CommandLine", "形式 %1 は %2 のどれでもありません")
            .arg(quoted(format), listed(formatKeywords(), Listed::All));
    reading.command.format = named;
    return {};
}

const Option Options[] = {
    {"--help", Only::Any, &Reading::help},
    {"--version", Only::Any, &Reading::version},
    {"--contrast", Only::Any, &Reading::contrast},
    {"--pick", Only::Any, &Reading::pick},
    // With --contrast, or with --pick --pair (checked once all are read).
    {"--json", Only::Any, &Reading::json},
    {"--fix", Only::Contrast, &Reading::fix},
    {"--bold", Only::Contrast, &Reading::bold},
    {"--pair", Only::Pick, &Reading::pair},
    {"--copy", Only::Pick, &Reading::copy},
    {"--size", Only::Contrast, nullptr, readSize},
    {"--vision", Only::Contrast, nullptr, readVision},
    {"--format", Only::Pick, nullptr, readFormat},
};

// The option an argument names: "--name" for one without a value, "--name" or
// "--name=..." for one with.
const Option *optionNamed(const QString &argument)
{
    const QString name = argument.section(QLatin1Char('='), 0, 0);
    const bool inlineValue = name.size() < argument.size();
    for (const Option &option : Options) {
        if (name == QLatin1String(option.name) && (option.read || !inlineValue))
            return &option;
    }
    return nullptr;
}

// The command the arguments that were read make, once all are read: the mode they ask
// for, or what is wrong with them together.
CommandParse commandOf(Reading &reading, const QStringList &operands)
{
    Command &command = reading.command;
    command.json = reading.json;
    command.fix = reading.fix;
    if (reading.bold)
        command.size.weight = 700;
    command.pair = reading.pair;
    command.copy = reading.copy;
    if (reading.help) {
        command.mode = Mode::Help;
        return {command, {}};
    }
    if (reading.version) {
        command.mode = Mode::Version;
        return {command, {}};
    }
    if (reading.contrast && reading.pick)
        return failure(QCoreApplication::translate("cli::CommandLine",
                                                   "--contrast と --pick は一緒に使えません"));
    if (!reading.contrast && !reading.contrastOnly.isEmpty())
        return failure(
            QCoreApplication::translate("cli::CommandLine", "%1 は %2 と一緒にだけ使えます")
                .arg(reading.contrastOnly, QStringLiteral("--contrast")));
    if (command.json && !reading.contrast && !(reading.pick && command.pair))
        return failure(
            QCoreApplication::translate("cli::CommandLine", "%1 は %2 と一緒にだけ使えます")
                .arg(QStringLiteral("--json"), reading.pick ? QStringLiteral("--pick --pair")
                                                            : QStringLiteral("--contrast")));
    if (!reading.pick && !reading.pickOnly.isEmpty())
        return failure(
            QCoreApplication::translate("cli::CommandLine", "%1 は %2 と一緒にだけ使えます")
                .arg(reading.pickOnly, QStringLiteral("--pick")));
    if (reading.contrast) {
        // One operand is "-" or the pair written as CSS; whether it is one is known only
        // once it is read.
        if (operands.size() > 2)
            return failure(QCoreApplication::translate("cli::CommandLine", "余分な引数 %1")
                               .arg(quoted(operands[2])));
        if (operands.isEmpty())
            return failure(missingPair());
        command.mode = Mode::Contrast;
        command.colours = operands;
        return {command, {}};
    }
    if (!operands.isEmpty())
        return failure(QCoreApplication::translate("cli::CommandLine", "余分な引数 %1")
                           .arg(quoted(operands[0])));
    command.mode = reading.pick ? Mode::Pick : Mode::Window;
    return {command, {}};
}

} // namespace

QString missingPair()
{
    return QCoreApplication::translate(
        "cli::CommandLine", "--contrast には文字色と背景色、二色の CSS、または - が必要です");
}

CommandParse parseCommandLine(const QStringList &arguments)
{
    Reading reading;
    Command &command = reading.command;
    QStringList operands;

    // Only as the program starts its own copy: the option and the text, nothing else.
    if (arguments.size() == 2 && arguments[0] == QLatin1String(HoldClipboardOption)) {
        command.mode = Mode::HoldClipboard;
        command.heldText = arguments[1];
        return {command, {}};
    }

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (const QString qt = qtOptionName(argument); !qt.isEmpty()) {
            // Its value is Qt's too.
            if (QtOptionsWithValue.contains(qt) && !argument.contains(QLatin1Char('=')))
                ++i;
            continue;
        }
        const Option *option = optionNamed(argument);
        if (!option) {
            if (argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-"))
                return failure(
                    QCoreApplication::translate("cli::CommandLine", "不明なオプション %1")
                        .arg(quoted(argument)));
            operands.append(argument);
            continue;
        }
        const QString name = QLatin1String(option->name);
        if (!option->read) {
            reading.*option->flag = true;
        } else {
            QString value;
            if (argument.size() > name.size())
                value = argument.mid(name.size() + 1);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else
                return failure(
                    QCoreApplication::translate("cli::CommandLine", "%1 には値が必要です")
                        .arg(name));
            if (const QString error = option->read(reading, value); !error.isEmpty())
                return failure(error);
        }
        if (option->only == Only::Contrast)
            reading.contrastOnly = name;
        else if (option->only == Only::Pick)
            reading.pickOnly = name;
    }

    return commandOf(reading, operands);
}

QString helpText()
{
    // The formats, the default first and said to be so.
    QStringList formats = formatKeywords();
    //: The default format in --help, and what it writes.
    formats.first() =
        QCoreApplication::translate("cli::CommandLine", "%1（既定、#RRGGBB）").arg(formats.first());
    //: The whole of --help; %1 is the list of formats. Keep the options and the examples
    //: as they are; the columns may move.
    return QCoreApplication::translate(
               "cli::CommandLine",
               "使い方: pigmora [オプション]\n"
               "オプションがなければウィンドウを開きます。\n"
               "\n"
               "  --contrast 文字色 背景色  二色のコントラストを、ウィンドウのコントラスト行と\n"
               "                            同じ二行で書きます\n"
               "  --contrast CSS            一つの引数の CSS の宣言か規則から、color を\n"
               "                            文字色、background-color か background を\n"
               "                            背景色として読みます\n"
               "  --contrast -              文字色と背景色の組を標準入力から一行に一組ずつ読み、\n"
               "                            結果を一組一行で書きます（空行と #comment の行は\n"
               "                            飛ばし、組の後の # から行末までは注釈です）\n"
               "    --size PT               文字の大きさ（ポイント、既定 12）\n"
               "    --bold                  太字\n"
               "    --json                  結果を JSON で書きます（一組一行）\n"
               "    --fix                   提案メニューと同じく、AA、AAA、APCA に合格する\n"
               "                            最も近い文字色と背景色も書きます（--vision では\n"
               "                            すべての見え方の AA も。JSON では \"fix\"）\n"
               "    --vision 見え方         色覚の異なる人の見え方で判定します:\n"
               "                            protanopia（1型）、deuteranopia（2型）、\n"
               "                            tritanopia（3型）、achromatopsia（1色覚）、\n"
               "                            protanomaly:程度（1型3色覚）、\n"
               "                            deuteranomaly:程度（2型3色覚）、\n"
               "                            tritanomaly:程度（3型3色覚）、程度は 0 より\n"
               "                            大きく 1 まで（例 deuteranomaly:0.6）、\n"
               "                            all（メニューの七つ、3色覚は程度 0.5）。\n"
               "                            見え方ごとに一行\n"
               "  --pick                    スポイトだけを開き、取った画素の色を書きます\n"
               "    --format 形式           %1\n"
               "    --copy                  色をクリップボードにも置き、ほかのプログラムが\n"
               "                            クリップボードを取るまで保ちます\n"
               "    --pair                  文字の上をドラッグした範囲の文字色と背景色を\n"
               "                            「文字色 背景色」の一行で書きます（推定なら\n"
               "                            標準エラーにその理由）\n"
               "    --json                  --pair の結果を、推定の印とともに JSON で書きます\n"
               "  --help                    この説明を書きます\n"
               "  --version                 版を書きます\n"
               "\n"
               "色は CSS の書き方で: 777777、#777、rgb(119 119 119)、white、oklch(60% 0.1 250)。\n"
               "\n"
               "終了ステータス:\n"
               "  --contrast  0 AA に合格、1 不合格（--vision ではどれかの見え方で）、\n"
               "              2 引数か行の誤り、または書き出せない\n"
               "  --pick      0 色を取った、1 Esc で取らずに終えた、2 画面に届かないか\n"
               "              読み取れない\n"
               "\n"
               "例:\n"
               "  pigmora --contrast 777777 white\n"
               "  pigmora --contrast '#333' 'rgb(250 250 250)' --size 18 --json\n"
               "  pigmora --contrast '.btn { color: #fff; background-color: #06c; }' --fix\n"
               "  printf '777 white\\n#000 #fff\\n' | pigmora --contrast -\n"
               "  pigmora --contrast red black --vision all --json\n"
               "  pigmora --contrast 777777 white --vision deuteranomaly:0.6\n"
               "  pigmora --pick --format oklch --copy\n"
               "  pigmora --pick --pair | pigmora --contrast -\n")
        .arg(listed(formats, Listed::OneOf));
}

QString usageText()
{
    //: %1 is the formats, as "hex|rgb|hsl|oklch".
    return QCoreApplication::translate(
               "cli::CommandLine",
               "使い方: pigmora [--contrast 文字色 背景色|CSS|-\n"
               "                 [--size PT] [--bold] [--json] [--fix] [--vision 見え方]]\n"
               "        pigmora [--pick [--format %1] [--copy] [--pair [--json]]]\n"
               "詳しくは pigmora --help\n")
        .arg(formatKeywords().join(QLatin1Char('|')));
}

QString versionText()
{
    return QLatin1String(appinfo::Name) + QLatin1Char(' ') + QLatin1String(appinfo::Version) +
           QLatin1Char('\n');
}

} // namespace cli
