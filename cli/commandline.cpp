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
const QStringList QtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount")};

// The option's name without its dashes, when it is one of Qt's: "-platform" and
// "--platform" are both Qt's.
QString qtOptionName(const QString &argument)
{
    if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
        return {};
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    name = name.section(QLatin1Char('='), 0, 0);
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

CommandParse failure(const QString &error)
{
    return {std::nullopt, error};
}

} // namespace

QString missingPair()
{
    return QCoreApplication::translate(
        "cli::CommandLine", "--contrast には文字色と背景色、二色の CSS、または - が必要です");
}

CommandParse parseCommandLine(const QStringList &arguments)
{
    Command command;
    bool contrastAsked = false, pickAsked = false, helpAsked = false, versionAsked = false;
    // The options that only one mode takes, as given, for the message when the mode is
    // missing.
    QString contrastOnly, pickOnly;
    QStringList operands;

    // Only as the program starts its own copy: the option and the text, nothing else.
    if (arguments.size() == 2 && arguments[0] == QLatin1String(HoldClipboardOption)) {
        command.mode = Mode::HoldClipboard;
        command.heldText = arguments[1];
        return {command, {}};
    }

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // "--name=value" or "--name value".
        const QString name = argument.section(QLatin1Char('='), 0, 0);
        const bool inlineValue =
            argument.startsWith(QLatin1String("--")) && argument.contains(QLatin1Char('='));
        auto value = [&]() -> std::optional<QString> {
            if (inlineValue)
                return argument.section(QLatin1Char('='), 1);
            if (i + 1 < arguments.size())
                return arguments[++i];
            return std::nullopt;
        };
        auto takesNoValue = [&]() { return !inlineValue; };

        if (const QString qt = qtOptionName(argument); !qt.isEmpty()) {
            // Its value is Qt's too.
            if (QtOptionsWithValue.contains(qt) && !argument.contains(QLatin1Char('=')))
                ++i;
            continue;
        }
        if (name == QLatin1String("--help") && takesNoValue()) {
            helpAsked = true;
        } else if (name == QLatin1String("--version") && takesNoValue()) {
            versionAsked = true;
        } else if (name == QLatin1String("--contrast") && takesNoValue()) {
            contrastAsked = true;
        } else if (name == QLatin1String("--pick") && takesNoValue()) {
            pickAsked = true;
        } else if (name == QLatin1String("--json") && takesNoValue()) {
            // With --contrast, or with --pick --pair (checked below).
            command.json = true;
        } else if (name == QLatin1String("--fix") && takesNoValue()) {
            command.fix = true;
            contrastOnly = name;
        } else if (name == QLatin1String("--bold") && takesNoValue()) {
            command.size.weight = 700;
            contrastOnly = name;
        } else if (name == QLatin1String("--pair") && takesNoValue()) {
            command.pair = true;
            pickOnly = name;
        } else if (name == QLatin1String("--copy") && takesNoValue()) {
            command.copy = true;
            pickOnly = name;
        } else if (name == QLatin1String("--size")) {
            const std::optional<QString> size = value();
            if (!size)
                return failure(
                    QCoreApplication::translate("cli::CommandLine", "%1 には値が必要です")
                        .arg(name));
            bool ok = false;
            // Points as a script writes them, with a full stop, whatever the locale.
            const double points = QLocale::c().toDouble(*size, &ok);
            if (!ok || !std::isfinite(points) || points <= 0)
                return failure(QCoreApplication::translate(
                                   "cli::CommandLine", "文字の大きさ %1 はポイント数ではありません")
                                   .arg(quoted(*size)));
            command.size.points = points;
            contrastOnly = name;
        } else if (name == QLatin1String("--vision")) {
            const std::optional<QString> seenAs = value();
            if (!seenAs)
                return failure(
                    QCoreApplication::translate("cli::CommandLine", "%1 には値が必要です")
                        .arg(name));
            const std::optional<vision::Viewer> named =
                vision::viewerForKeyword(seenAs->toStdString());
            if (*seenAs == QLatin1String("all")) {
                command.visions = {vision::Simulated.begin(), vision::Simulated.end()};
            } else if (named && named->vision != vision::Vision::Normal) {
                command.visions = {*named};
            } else {
                return failure(QCoreApplication::translate(
                                   "cli::CommandLine",
                                   "見え方 %1 は protanopia、deuteranopia、tritanopia、"
                                   "achromatopsia、protanomaly:程度、deuteranomaly:程度、"
                                   "tritanomaly:程度（程度は 0 より大きく 1 まで）、all "
                                   "のどれでもありません")
                                   .arg(quoted(*seenAs)));
            }
            contrastOnly = name;
        } else if (name == QLatin1String("--format")) {
            const std::optional<QString> format = value();
            if (!format)
                return failure(
                    QCoreApplication::translate("cli::CommandLine", "%1 には値が必要です")
                        .arg(name));
            const css::ColourFormat *named = css::colourFormatNamed(*format);
            if (!named)
                return failure(QCoreApplication::translate("cli::CommandLine",
                                                           "形式 %1 は %2 のどれでもありません")
                                   .arg(quoted(*format), listed(formatKeywords(), Listed::All)));
            command.format = named;
            pickOnly = name;
        } else if (argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-")) {
            return failure(QCoreApplication::translate("cli::CommandLine", "不明なオプション %1")
                               .arg(quoted(argument)));
        } else {
            operands.append(argument);
        }
    }

    if (helpAsked) {
        command.mode = Mode::Help;
        return {command, {}};
    }
    if (versionAsked) {
        command.mode = Mode::Version;
        return {command, {}};
    }
    if (contrastAsked && pickAsked)
        return failure(QCoreApplication::translate("cli::CommandLine",
                                                   "--contrast と --pick は一緒に使えません"));
    if (!contrastAsked && !contrastOnly.isEmpty())
        return failure(
            QCoreApplication::translate("cli::CommandLine", "%1 は %2 と一緒にだけ使えます")
                .arg(contrastOnly, QStringLiteral("--contrast")));
    if (command.json && !contrastAsked && !(pickAsked && command.pair))
        return failure(
            QCoreApplication::translate("cli::CommandLine", "%1 は %2 と一緒にだけ使えます")
                .arg(QStringLiteral("--json"),
                     pickAsked ? QStringLiteral("--pick --pair") : QStringLiteral("--contrast")));
    if (!pickAsked && !pickOnly.isEmpty())
        return failure(
            QCoreApplication::translate("cli::CommandLine", "%1 は %2 と一緒にだけ使えます")
                .arg(pickOnly, QStringLiteral("--pick")));
    if (contrastAsked) {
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
    command.mode = pickAsked ? Mode::Pick : Mode::Window;
    return {command, {}};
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
