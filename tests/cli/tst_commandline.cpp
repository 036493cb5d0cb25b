// The command line's reading of its arguments, case by case: what each list of arguments
// asks for, or the one message that says what is wrong with it. The first fault in the
// order the arguments stand is the one named.
#include "cli/commandline.h"

#include "css/cssformat.h"
#include "vision/vision.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The command in one line: its mode, then only what differs from a bare command.
QString described(const cli::CommandParse &parse)
{
    if (!parse.command)
        return QStringLiteral("error: ") + parse.error;
    const cli::Command &c = *parse.command;
    static const char *const modes[] = {"window", "help", "version", "contrast", "pick", "hold"};
    QStringList words{QLatin1String(modes[int(c.mode)])};
    const cli::Command bare;
    if (!c.colours.isEmpty())
        words << QStringLiteral("colours=[%1]").arg(c.colours.join(QLatin1Char('|')));
    if (c.size.points != bare.size.points)
        words << QStringLiteral("points=%1").arg(c.size.points);
    if (c.size.weight != bare.size.weight)
        words << QStringLiteral("weight=%1").arg(c.size.weight);
    if (c.json)
        words << QStringLiteral("json");
    if (c.fix)
        words << QStringLiteral("fix");
    for (const vision::Viewer viewer : c.visions)
        words << QStringLiteral("vision=%1").arg(QString::fromStdString(vision::keyword(viewer)));
    if (c.format != bare.format)
        words << QStringLiteral("format=%1").arg(QLatin1String(c.format->keyword));
    if (c.copy)
        words << QStringLiteral("copy");
    if (c.pair)
        words << QStringLiteral("pair");
    if (c.mode == cli::Mode::HoldClipboard)
        words << QStringLiteral("held=[%1]").arg(c.heldText);
    return words.join(QLatin1Char(' '));
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachListOfArgumentsIsReadAsItAlwaysWas_data();
    void eachListOfArgumentsIsReadAsItAlwaysWas();
    void theManPageListsTheFormatsThereAre_data();
    void theManPageListsTheFormatsThereAre();
    void theCompletionOffersTheFormatsThereAre_data();
    void theCompletionOffersTheFormatsThereAre();
};

void TestCommandLine::eachListOfArgumentsIsReadAsItAlwaysWas_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no arguments") << QStringList{} << QStringLiteral("window");
    QTest::newRow("help") << QStringList{u"--help"_s} << QStringLiteral("help");
    QTest::newRow("version") << QStringList{u"--version"_s} << QStringLiteral("version");
    QTest::newRow("help before version")
        << QStringList{u"--help"_s, u"--version"_s} << QStringLiteral("help");
    QTest::newRow("version before help")
        << QStringList{u"--version"_s, u"--help"_s} << QStringLiteral("help");
    QTest::newRow("help with the modes")
        << QStringList{u"--help"_s, u"--pick"_s, u"--contrast"_s} << QStringLiteral("help");
    QTest::newRow("help with a word")
        << QStringList{u"--help"_s, u"red"_s} << QStringLiteral("help");
    QTest::newRow("help after an unknown option")
        << QStringList{u"--bogus"_s, u"--help"_s}
        << QStringLiteral("error: 不明なオプション \"--bogus\"");
    QTest::newRow("unknown option after help")
        << QStringList{u"--help"_s, u"--bogus"_s}
        << QStringLiteral("error: 不明なオプション \"--bogus\"");
    QTest::newRow("help with a value")
        << QStringList{u"--help=yes"_s} << QStringLiteral("error: 不明なオプション \"--help=yes\"");
    QTest::newRow("version with a value")
        << QStringList{u"--version=1"_s}
        << QStringLiteral("error: 不明なオプション \"--version=1\"");
    QTest::newRow("help as one dash")
        << QStringList{u"-help"_s} << QStringLiteral("error: 不明なオプション \"-help\"");
    QTest::newRow("h") << QStringList{u"-h"_s} << QStringLiteral("error: 不明なオプション \"-h\"");
    QTest::newRow("contrast") << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s}
                              << QStringLiteral("contrast colours=[777|fff]");
    QTest::newRow("contrast after a colour") << QStringList{u"777"_s, u"--contrast"_s, u"fff"_s}
                                             << QStringLiteral("contrast colours=[777|fff]");
    QTest::newRow("contrast last") << QStringList{u"777"_s, u"fff"_s, u"--contrast"_s}
                                   << QStringLiteral("contrast colours=[777|fff]");
    QTest::newRow("contrast from input")
        << QStringList{u"--contrast"_s, u"-"_s} << QStringLiteral("contrast colours=[-]");
    QTest::newRow("contrast dash twice")
        << QStringList{u"--contrast"_s, u"-"_s, u"-"_s} << QStringLiteral("contrast colours=[-|-]");
    QTest::newRow("contrast as css")
        << QStringList{u"--contrast"_s, u"color: red; background: white"_s}
        << QStringLiteral("contrast colours=[color: red; background: white]");
    QTest::newRow("contrast empty words")
        << QStringList{u"--contrast"_s, u""_s, u""_s} << QStringLiteral("contrast colours=[|]");
    QTest::newRow("contrast alone")
        << QStringList{u"--contrast"_s}
        << QStringLiteral("error: --contrast には文字色と背景色、二色の CSS、または - が必要です");
    QTest::newRow("contrast three") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"c"_s}
                                    << QStringLiteral("error: 余分な引数 \"c\"");
    QTest::newRow("contrast four") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s}
                                   << QStringLiteral("error: 余分な引数 \"c\"");
    QTest::newRow("contrast twice") << QStringList{u"--contrast"_s, u"a"_s, u"--contrast"_s, u"b"_s}
                                    << QStringLiteral("contrast colours=[a|b]");
    QTest::newRow("contrast with a value")
        << QStringList{u"--contrast=yes"_s, u"777"_s, u"fff"_s}
        << QStringLiteral("error: 不明なオプション \"--contrast=yes\"");
    QTest::newRow("contrast as one dash")
        << QStringList{u"-contrast"_s, u"777"_s, u"fff"_s}
        << QStringLiteral("error: 不明なオプション \"-contrast\"");
    QTest::newRow("double dash alone")
        << QStringList{u"--"_s} << QStringLiteral("error: 不明なオプション \"--\"");
    QTest::newRow("double dash among colours")
        << QStringList{u"--contrast"_s, u"--"_s, u"777"_s, u"fff"_s}
        << QStringLiteral("error: 不明なオプション \"--\"");
    QTest::newRow("double dash with a value")
        << QStringList{u"--=x"_s} << QStringLiteral("error: 不明なオプション \"--=x\"");
    QTest::newRow("dash for the window")
        << QStringList{u"-"_s} << QStringLiteral("error: 余分な引数 \"-\"");
    QTest::newRow("empty word for the window")
        << QStringList{u""_s} << QStringLiteral("error: 余分な引数 \"\"");
    QTest::newRow("word for the window")
        << QStringList{u"red"_s} << QStringLiteral("error: 余分な引数 \"red\"");
    QTest::newRow("negative number") << QStringList{u"--contrast"_s, u"-5"_s, u"fff"_s}
                                     << QStringLiteral("error: 不明なオプション \"-5\"");
    QTest::newRow("single-dash letter")
        << QStringList{u"-x"_s} << QStringLiteral("error: 不明なオプション \"-x\"");
    QTest::newRow("triple dash") << QStringList{u"---contrast"_s}
                                 << QStringLiteral("error: 不明なオプション \"---contrast\"");
    QTest::newRow("abbreviation") << QStringList{u"--con"_s, u"777"_s, u"fff"_s}
                                  << QStringLiteral("error: 不明なオプション \"--con\"");
    QTest::newRow("upper case option") << QStringList{u"--CONTRAST"_s, u"777"_s, u"fff"_s}
                                       << QStringLiteral("error: 不明なオプション \"--CONTRAST\"");
    QTest::newRow("size") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size"_s, u"18"_s}
                          << QStringLiteral("contrast colours=[a|b] points=18");
    QTest::newRow("size inline") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size=18"_s}
                                 << QStringLiteral("contrast colours=[a|b] points=18");
    QTest::newRow("size decimal") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size"_s,
                                                 u"10.5"_s}
                                  << QStringLiteral("contrast colours=[a|b] points=10.5");
    QTest::newRow("size exponent")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size"_s, u"1e1"_s}
        << QStringLiteral("contrast colours=[a|b] points=10");
    QTest::newRow("size comma") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size"_s,
                                               u"10,5"_s}
                                << QStringLiteral(
                                       "error: 文字の大きさ \"10,5\" はポイント数ではありません");
    QTest::newRow("size spaces") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size"_s,
                                                u" 12 "_s}
                                 << QStringLiteral("contrast colours=[a|b]");
    QTest::newRow("size negative")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size"_s, u"-3"_s}
        << QStringLiteral("error: 文字の大きさ \"-3\" はポイント数ではありません");
    QTest::newRow("size zero") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size"_s, u"0"_s}
                               << QStringLiteral(
                                      "error: 文字の大きさ \"0\" はポイント数ではありません");
    QTest::newRow("size nan") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size"_s, u"nan"_s}
                              << QStringLiteral(
                                     "error: 文字の大きさ \"nan\" はポイント数ではありません");
    QTest::newRow("size inf") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size"_s, u"inf"_s}
                              << QStringLiteral(
                                     "error: 文字の大きさ \"inf\" はポイント数ではありません");
    QTest::newRow("size empty inline")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size="_s}
        << QStringLiteral("error: 文字の大きさ \"\" はポイント数ではありません");
    QTest::newRow("size empty") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size"_s, u""_s}
                                << QStringLiteral(
                                       "error: 文字の大きさ \"\" はポイント数ではありません");
    QTest::newRow("size takes an option as its value")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size"_s, u"--bold"_s}
        << QStringLiteral("error: 文字の大きさ \"--bold\" はポイント数ではありません");
    QTest::newRow("size takes a dash")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size"_s, u"-"_s}
        << QStringLiteral("error: 文字の大きさ \"-\" はポイント数ではありません");
    QTest::newRow("size last") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size"_s}
                               << QStringLiteral("error: --size には値が必要です");
    QTest::newRow("size twice") << QStringList{u"--contrast"_s, u"a"_s,      u"b"_s, u"--size"_s,
                                               u"14"_s,         u"--size"_s, u"18"_s}
                                << QStringLiteral("contrast colours=[a|b] points=18");
    QTest::newRow("size bad then good")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size"_s, u"x"_s, u"--size"_s, u"18"_s}
        << QStringLiteral("error: 文字の大きさ \"x\" はポイント数ではありません");
    QTest::newRow("size inline with equals")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--size==3"_s}
        << QStringLiteral("error: 文字の大きさ \"=3\" はポイント数ではありません");
    QTest::newRow("size alone") << QStringList{u"--size"_s, u"12"_s}
                                << QStringLiteral(
                                       "error: --size は --contrast と一緒にだけ使えます");
    QTest::newRow("size as one dash")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"-size"_s, u"12"_s}
        << QStringLiteral("error: 不明なオプション \"-size\"");
    QTest::newRow("bold") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--bold"_s}
                          << QStringLiteral("contrast colours=[a|b] weight=700");
    QTest::newRow("bold with a value")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--bold=1"_s}
        << QStringLiteral("error: 不明なオプション \"--bold=1\"");
    QTest::newRow("bold alone") << QStringList{u"--bold"_s}
                                << QStringLiteral(
                                       "error: --bold は --contrast と一緒にだけ使えます");
    QTest::newRow("bold then size alone")
        << QStringList{u"--bold"_s, u"--size"_s, u"3"_s}
        << QStringLiteral("error: --size は --contrast と一緒にだけ使えます");
    QTest::newRow("size then bold alone")
        << QStringList{u"--size=3"_s, u"--bold"_s}
        << QStringLiteral("error: --bold は --contrast と一緒にだけ使えます");
    QTest::newRow("json") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--json"_s}
                          << QStringLiteral("contrast colours=[a|b] json");
    QTest::newRow("json alone") << QStringList{u"--json"_s}
                                << QStringLiteral(
                                       "error: --json は --contrast と一緒にだけ使えます");
    QTest::newRow("json with pick")
        << QStringList{u"--pick"_s, u"--json"_s}
        << QStringLiteral("error: --json は --pick --pair と一緒にだけ使えます");
    QTest::newRow("json with pick pair")
        << QStringList{u"--pick"_s, u"--pair"_s, u"--json"_s} << QStringLiteral("pick json pair");
    QTest::newRow("json before pick pair")
        << QStringList{u"--json"_s, u"--pick"_s, u"--pair"_s} << QStringLiteral("pick json pair");
    QTest::newRow("fix") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--fix"_s}
                         << QStringLiteral("contrast colours=[a|b] fix");
    QTest::newRow("fix with pick")
        << QStringList{u"--pick"_s, u"--fix"_s}
        << QStringLiteral("error: --fix は --contrast と一緒にだけ使えます");
    QTest::newRow("fix and copy") << QStringList{u"--fix"_s, u"--copy"_s}
                                  << QStringLiteral(
                                         "error: --fix は --contrast と一緒にだけ使えます");
    QTest::newRow("copy and fix") << QStringList{u"--copy"_s, u"--fix"_s}
                                  << QStringLiteral(
                                         "error: --fix は --contrast と一緒にだけ使えます");
    QTest::newRow("json and copy alone")
        << QStringList{u"--json"_s, u"--copy"_s}
        << QStringLiteral("error: --json は --contrast と一緒にだけ使えます");
    QTest::newRow("copy with contrast")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--copy"_s}
        << QStringLiteral("error: --copy は --pick と一緒にだけ使えます");
    QTest::newRow("vision all")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--vision"_s, u"all"_s}
        << QStringLiteral("contrast colours=[a|b] vision=protanopia vision=protanomaly:0.5 "
                          "vision=deuteranopia vision=deuteranomaly:0.5 vision=tritanopia "
                          "vision=tritanomaly:0.5 vision=achromatopsia");
    QTest::newRow("vision inline")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--vision=deuteranomaly:0.6"_s}
        << QStringLiteral("contrast colours=[a|b] vision=deuteranomaly:0.6");
    QTest::newRow("vision one") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--vision"_s,
                                               u"protanopia"_s}
                                << QStringLiteral("contrast colours=[a|b] vision=protanopia");
    QTest::newRow("vision twice") << QStringList{u"--contrast"_s, u"a"_s,          u"b"_s,
                                                 u"--vision"_s,   u"protanopia"_s, u"--vision"_s,
                                                 u"tritanopia"_s}
                                  << QStringLiteral("contrast colours=[a|b] vision=tritanopia");
    QTest::newRow("vision all then one")
        << QStringList{u"--contrast"_s,   u"a"_s, u"b"_s, u"--vision"_s, u"all"_s, u"--vision"_s,
                       u"achromatopsia"_s}
        << QStringLiteral("contrast colours=[a|b] vision=achromatopsia");
    QTest::newRow("vision normal")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--vision"_s, u"normal"_s}
        << QStringLiteral("error: 見え方 \"normal\" は "
                          "protanopia、deuteranopia、tritanopia、achromatopsia、protanomaly:"
                          "程度、deuteranomaly:程度、tritanomaly:程度（程度は 0 より大きく 1 "
                          "まで）、all のどれでもありません");
    QTest::newRow("vision upper case")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--vision"_s, u"PROTANOPIA"_s}
        << QStringLiteral("error: 見え方 \"PROTANOPIA\" は "
                          "protanopia、deuteranopia、tritanopia、achromatopsia、protanomaly:"
                          "程度、deuteranomaly:程度、tritanomaly:程度（程度は 0 より大きく 1 "
                          "まで）、all のどれでもありません");
    QTest::newRow("vision last") << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--vision"_s}
                                 << QStringLiteral("error: --vision には値が必要です");
    QTest::newRow("vision alone") << QStringList{u"--vision"_s, u"all"_s}
                                  << QStringLiteral(
                                         "error: --vision は --contrast と一緒にだけ使えます");
    QTest::newRow("vision bad alone")
        << QStringList{u"--vision"_s, u"bad"_s}
        << QStringLiteral("error: 見え方 \"bad\" は "
                          "protanopia、deuteranopia、tritanopia、achromatopsia、protanomaly:"
                          "程度、deuteranomaly:程度、tritanomaly:程度（程度は 0 より大きく 1 "
                          "まで）、all のどれでもありません");
    QTest::newRow("format") << QStringList{u"--pick"_s, u"--format"_s, u"rgb"_s}
                            << QStringLiteral("pick format=rgb");
    QTest::newRow("format hsl inline")
        << QStringList{u"--pick"_s, u"--format=hsl"_s} << QStringLiteral("pick format=hsl");
    QTest::newRow("format oklch") << QStringList{u"--pick"_s, u"--format"_s, u"oklch"_s}
                                  << QStringLiteral("pick format=oklch");
    QTest::newRow("format hex") << QStringList{u"--pick"_s, u"--format"_s, u"hex"_s}
                                << QStringLiteral("pick");
    QTest::newRow("format twice") << QStringList{u"--pick"_s, u"--format"_s, u"rgb"_s,
                                                 u"--format"_s, u"hsl"_s}
                                  << QStringLiteral("pick format=hsl");
    QTest::newRow("format upper case")
        << QStringList{u"--pick"_s, u"--format"_s, u"HEX"_s}
        << QStringLiteral("error: 形式 \"HEX\" は hex、rgb、hsl、oklch のどれでもありません");
    QTest::newRow("format unknown")
        << QStringList{u"--pick"_s, u"--format"_s, u"cmyk"_s}
        << QStringLiteral("error: 形式 \"cmyk\" は hex、rgb、hsl、oklch のどれでもありません");
    QTest::newRow("format empty")
        << QStringList{u"--pick"_s, u"--format="_s}
        << QStringLiteral("error: 形式 \"\" は hex、rgb、hsl、oklch のどれでもありません");
    QTest::newRow("format last") << QStringList{u"--pick"_s, u"--format"_s}
                                 << QStringLiteral("error: --format には値が必要です");
    QTest::newRow("format alone") << QStringList{u"--format"_s, u"rgb"_s}
                                  << QStringLiteral(
                                         "error: --format は --pick と一緒にだけ使えます");
    QTest::newRow("format with contrast")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--format"_s, u"rgb"_s}
        << QStringLiteral("error: --format は --pick と一緒にだけ使えます");
    QTest::newRow("format takes an option")
        << QStringList{u"--pick"_s, u"--format"_s, u"--copy"_s}
        << QStringLiteral("error: 形式 \"--copy\" は hex、rgb、hsl、oklch のどれでもありません");
    QTest::newRow("pick") << QStringList{u"--pick"_s} << QStringLiteral("pick");
    QTest::newRow("pick with a word")
        << QStringList{u"--pick"_s, u"red"_s} << QStringLiteral("error: 余分な引数 \"red\"");
    QTest::newRow("pick twice") << QStringList{u"--pick"_s, u"--pick"_s} << QStringLiteral("pick");
    QTest::newRow("pick copy pair")
        << QStringList{u"--pick"_s, u"--copy"_s, u"--pair"_s} << QStringLiteral("pick copy pair");
    QTest::newRow("pair alone") << QStringList{u"--pair"_s}
                                << QStringLiteral("error: --pair は --pick と一緒にだけ使えます");
    QTest::newRow("contrast and pick")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--pick"_s}
        << QStringLiteral("error: --contrast と --pick は一緒に使えません");
    QTest::newRow("pick and contrast no colours")
        << QStringList{u"--pick"_s, u"--contrast"_s}
        << QStringLiteral("error: --contrast と --pick は一緒に使えません");
    QTest::newRow("contrast and pick with size")
        << QStringList{u"--contrast"_s, u"--pick"_s, u"--size"_s, u"3"_s}
        << QStringLiteral("error: --contrast と --pick は一緒に使えません");
    QTest::newRow("format bad before size bad")
        << QStringList{u"--format"_s, u"cmyk"_s, u"--size"_s, u"x"_s}
        << QStringLiteral("error: 形式 \"cmyk\" は hex、rgb、hsl、oklch のどれでもありません");
    QTest::newRow("size bad before format bad")
        << QStringList{u"--size"_s, u"x"_s, u"--format"_s, u"cmyk"_s}
        << QStringLiteral("error: 文字の大きさ \"x\" はポイント数ではありません");
    QTest::newRow("unknown before size bad")
        << QStringList{u"--bogus"_s, u"--size"_s, u"x"_s}
        << QStringLiteral("error: 不明なオプション \"--bogus\"");
    QTest::newRow("size bad before unknown")
        << QStringList{u"--size"_s, u"x"_s, u"--bogus"_s}
        << QStringLiteral("error: 文字の大きさ \"x\" はポイント数ではありません");
    QTest::newRow("unknown before missing value")
        << QStringList{u"--bogus"_s, u"--size"_s}
        << QStringLiteral("error: 不明なオプション \"--bogus\"");
    QTest::newRow("vision bad before unknown")
        << QStringList{u"--contrast"_s, u"a"_s, u"b"_s, u"--vision"_s, u"x"_s, u"-y"_s}
        << QStringLiteral("error: 見え方 \"x\" は "
                          "protanopia、deuteranopia、tritanopia、achromatopsia、protanomaly:"
                          "程度、deuteranomaly:程度、tritanomaly:程度（程度は 0 より大きく 1 "
                          "まで）、all のどれでもありません");
    QTest::newRow("unknown before extra word")
        << QStringList{u"--pick"_s, u"red"_s, u"--bogus"_s}
        << QStringLiteral("error: 不明なオプション \"--bogus\"");
    QTest::newRow("qt platform") << QStringList{u"-platform"_s, u"xcb"_s, u"--contrast"_s, u"a"_s,
                                                u"b"_s}
                                 << QStringLiteral("contrast colours=[a|b]");
    QTest::newRow("qt platform two dashes")
        << QStringList{u"--platform"_s, u"offscreen"_s, u"--pick"_s} << QStringLiteral("pick");
    QTest::newRow("qt platform inline")
        << QStringList{u"-platform=xcb"_s, u"--pick"_s} << QStringLiteral("pick");
    QTest::newRow("qt platform two dashes inline")
        << QStringList{u"--platform=xcb"_s} << QStringLiteral("window");
    QTest::newRow("qt platform takes an option")
        << QStringList{u"-platform"_s, u"--contrast"_s} << QStringLiteral("window");
    QTest::newRow("qt platform last")
        << QStringList{u"--pick"_s, u"-platform"_s} << QStringLiteral("pick");
    QTest::newRow("qt style") << QStringList{u"-style"_s, u"fusion"_s} << QStringLiteral("window");
    QTest::newRow("qt display") << QStringList{u"-display"_s, u":0"_s, u"--version"_s}
                                << QStringLiteral("version");
    QTest::newRow("qt geometry") << QStringList{u"--contrast"_s, u"a"_s, u"-geometry"_s, u"10x10"_s,
                                                u"b"_s}
                                 << QStringLiteral("contrast colours=[a|b]");
    QTest::newRow("qt reverse") << QStringList{u"-reverse"_s, u"--contrast"_s, u"a"_s, u"b"_s}
                                << QStringLiteral("contrast colours=[a|b]");
    QTest::newRow("qt reverse with a value")
        << QStringList{u"--reverse=1"_s, u"--pick"_s} << QStringLiteral("pick");
    QTest::newRow("qt widgetcount")
        << QStringList{u"-widgetcount"_s, u"red"_s} << QStringLiteral("error: 余分な引数 \"red\"");
    QTest::newRow("qt qmljsdebugger")
        << QStringList{u"-qmljsdebugger=port:1234"_s, u"--pick"_s} << QStringLiteral("pick");
    QTest::newRow("qt qmljsdebugger takes nothing") << QStringList{u"-qmljsdebugger"_s, u"red"_s}
                                                    << QStringLiteral("error: 余分な引数 \"red\"");
    QTest::newRow("qt platformtheme")
        << QStringList{u"-platformtheme"_s, u"gtk3"_s} << QStringLiteral("window");
    QTest::newRow("qt session") << QStringList{u"-session"_s, u"x"_s, u"--help"_s}
                                << QStringLiteral("help");
    QTest::newRow("qt option upper case")
        << QStringList{u"-PLATFORM"_s, u"xcb"_s}
        << QStringLiteral("error: 不明なオプション \"-PLATFORM\"");
    QTest::newRow("hold clipboard") << QStringList{u"--hold-clipboard"_s, u"#FFFFFF"_s}
                                    << QStringLiteral("hold held=[#FFFFFF]");
    QTest::newRow("hold clipboard empty")
        << QStringList{u"--hold-clipboard"_s, u""_s} << QStringLiteral("hold held=[]");
    QTest::newRow("hold clipboard without text")
        << QStringList{u"--hold-clipboard"_s}
        << QStringLiteral("error: 不明なオプション \"--hold-clipboard\"");
    QTest::newRow("hold clipboard with more")
        << QStringList{u"--hold-clipboard"_s, u"a"_s, u"b"_s}
        << QStringLiteral("error: 不明なオプション \"--hold-clipboard\"");
    QTest::newRow("hold clipboard after a word")
        << QStringList{u"a"_s, u"--hold-clipboard"_s}
        << QStringLiteral("error: 不明なオプション \"--hold-clipboard\"");
    QTest::newRow("hold clipboard with a value")
        << QStringList{u"--hold-clipboard=x"_s, u"y"_s}
        << QStringLiteral("error: 不明なオプション \"--hold-clipboard=x\"");
    QTest::newRow("hold clipboard takes an option")
        << QStringList{u"--hold-clipboard"_s, u"--help"_s} << QStringLiteral("hold held=[--help]");
}

void TestCommandLine::eachListOfArgumentsIsReadAsItAlwaysWas()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const QString got = described(cli::parseCommandLine(arguments));
    QCOMPARE(got, expected);
}

void TestCommandLine::theManPageListsTheFormatsThereAre_data()
{
    QTest::addColumn<QString>("file");
    // Where the list stands: the line that holds it is the first that `words` matches,
    // from the line that matches `from` on; the words are what `words` catches, parted
    // where `split` matches.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("split");
    QTest::newRow("man page synopsis") << "pigmora.1"
                                       << R"(^\.RB \[ \\-\\-format$)"
                                       << R"(^\.BR (.*) \]$)"
                                       << R"( \| )";
    QTest::newRow("man page option") << "pigmora.1"
                                     << R"(^\.TP$)"
                                     << R"(^\.BR "\\-\\-format (.*)$)"
                                     << R"("? \| )";
}

void TestCommandLine::theManPageListsTheFormatsThereAre()
{
    QFETCH(QString, file);
    QFETCH(QString, from);
    QFETCH(QString, words);
    QFETCH(QString, split);
    QFile data(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../data/") + file);
    QVERIFY(data.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(data.readAll()).split(QLatin1Char('\n'));
    const QRegularExpression start(from), list(words);
    QStringList found;
    bool started = false;
    for (const QString &line : lines) {
        started = started || start.match(line).hasMatch();
        if (const QRegularExpressionMatch match = list.match(line); started && match.hasMatch()) {
            found = match.captured(1).split(QRegularExpression(split));
            break;
        }
    }
    QStringList keywords;
    for (const css::ColourFormat &format : css::ColourFormats)
        keywords.append(QLatin1String(format.keyword));
    QCOMPARE(found, keywords);
}

void TestCommandLine::theCompletionOffersTheFormatsThereAre_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("nothing") << QString();
    QTest::newRow("one letter, two formats") << QStringLiteral("h");
    QTest::newRow("one format") << QStringLiteral("okl");
    QTest::newRow("a whole keyword") << QStringLiteral("rgb");
    QTest::newRow("no format") << QStringLiteral("x");
    QTest::newRow("upper case") << QStringLiteral("HEX");
}

// The completion as built, run by bash as bash-completion runs it, for the word after
// --format: every format whose keyword starts with what was typed, in the table's order.
void TestCommandLine::theCompletionOffersTheFormatsThereAre()
{
    QFETCH(QString, typed);
    QProcess bash;
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("-c"),
                QStringLiteral(R"(source "$1" && COMP_WORDS=(pigmora --pick --format "$2") &&
                                  COMP_CWORD=3 && { _pigmora; echo "${COMPREPLY[*]}"; })"),
                QStringLiteral("bash"), QStringLiteral(PIGMORA_COMPLETION), typed});
    QVERIFY(bash.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(bash.readAllStandardError()), QString());
    QCOMPARE(bash.exitCode(), 0);
    QStringList keywords;
    for (const css::ColourFormat &format : css::ColourFormats) {
        if (QLatin1String(format.keyword).startsWith(typed))
            keywords.append(QLatin1String(format.keyword));
    }
    QCOMPARE(QString::fromUtf8(bash.readAllStandardOutput()),
             keywords.join(QLatin1Char(' ')) + QLatin1Char('\n'));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
