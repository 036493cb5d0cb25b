// The command line's reading of its arguments, case by case: what each list of arguments
// asks for, or the one message that says what is wrong with it. The first fault in the
// order the arguments stand is the one named.
#include "cli/commandline.h"

#include "css/cssformat.h"
#include "vision/vision.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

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
    void theManPageAndTheCompletionOfferTheFormatsThereAre_data();
    void theManPageAndTheCompletionOfferTheFormatsThereAre();
};

void TestCommandLine::eachListOfArgumentsIsReadAsItAlwaysWas_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no arguments") << QStringList{} << QStringLiteral("window");
    QTest::newRow("help") << QStringList{"--help"} << QStringLiteral("help");
    QTest::newRow("version") << QStringList{"--version"} << QStringLiteral("version");
    QTest::newRow("help before version")
        << QStringList{"--help", "--version"} << QStringLiteral("help");
    QTest::newRow("version before help")
        << QStringList{"--version", "--help"} << QStringLiteral("help");
    QTest::newRow("help with the modes")
        << QStringList{"--help", "--pick", "--contrast"} << QStringLiteral("help");
    QTest::newRow("help with a word") << QStringList{"--help", "red"} << QStringLiteral("help");
    QTest::newRow("help after an unknown option")
        << QStringList{"--bogus", "--help"}
        << QStringLiteral("error: 不明なオプション \"--bogus\"");
    QTest::newRow("unknown option after help")
        << QStringList{"--help", "--bogus"}
        << QStringLiteral("error: 不明なオプション \"--bogus\"");
    QTest::newRow("help with a value")
        << QStringList{"--help=yes"} << QStringLiteral("error: 不明なオプション \"--help=yes\"");
    QTest::newRow("version with a value")
        << QStringList{"--version=1"} << QStringLiteral("error: 不明なオプション \"--version=1\"");
    QTest::newRow("help as one dash")
        << QStringList{"-help"} << QStringLiteral("error: 不明なオプション \"-help\"");
    QTest::newRow("h") << QStringList{"-h"} << QStringLiteral("error: 不明なオプション \"-h\"");
    QTest::newRow("contrast") << QStringList{"--contrast", "777", "fff"}
                              << QStringLiteral("contrast colours=[777|fff]");
    QTest::newRow("contrast after a colour")
        << QStringList{"777", "--contrast", "fff"} << QStringLiteral("contrast colours=[777|fff]");
    QTest::newRow("contrast last")
        << QStringList{"777", "fff", "--contrast"} << QStringLiteral("contrast colours=[777|fff]");
    QTest::newRow("contrast from input")
        << QStringList{"--contrast", "-"} << QStringLiteral("contrast colours=[-]");
    QTest::newRow("contrast dash twice")
        << QStringList{"--contrast", "-", "-"} << QStringLiteral("contrast colours=[-|-]");
    QTest::newRow("contrast as css")
        << QStringList{"--contrast", "color: red; background: white"}
        << QStringLiteral("contrast colours=[color: red; background: white]");
    QTest::newRow("contrast empty words")
        << QStringList{"--contrast", "", ""} << QStringLiteral("contrast colours=[|]");
    QTest::newRow("contrast alone")
        << QStringList{"--contrast"}
        << QStringLiteral("error: --contrast には文字色と背景色、二色の CSS、または - が必要です");
    QTest::newRow("contrast three")
        << QStringList{"--contrast", "a", "b", "c"} << QStringLiteral("error: 余分な引数 \"c\"");
    QTest::newRow("contrast four") << QStringList{"--contrast", "a", "b", "c", "d"}
                                   << QStringLiteral("error: 余分な引数 \"c\"");
    QTest::newRow("contrast twice") << QStringList{"--contrast", "a", "--contrast", "b"}
                                    << QStringLiteral("contrast colours=[a|b]");
    QTest::newRow("contrast with a value")
        << QStringList{"--contrast=yes", "777", "fff"}
        << QStringLiteral("error: 不明なオプション \"--contrast=yes\"");
    QTest::newRow("contrast as one dash")
        << QStringList{"-contrast", "777", "fff"}
        << QStringLiteral("error: 不明なオプション \"-contrast\"");
    QTest::newRow("double dash alone")
        << QStringList{"--"} << QStringLiteral("error: 不明なオプション \"--\"");
    QTest::newRow("double dash among colours") << QStringList{"--contrast", "--", "777", "fff"}
                                               << QStringLiteral("error: 不明なオプション \"--\"");
    QTest::newRow("double dash with a value")
        << QStringList{"--=x"} << QStringLiteral("error: 不明なオプション \"--=x\"");
    QTest::newRow("dash for the window")
        << QStringList{"-"} << QStringLiteral("error: 余分な引数 \"-\"");
    QTest::newRow("empty word for the window")
        << QStringList{""} << QStringLiteral("error: 余分な引数 \"\"");
    QTest::newRow("word for the window")
        << QStringList{"red"} << QStringLiteral("error: 余分な引数 \"red\"");
    QTest::newRow("negative number") << QStringList{"--contrast", "-5", "fff"}
                                     << QStringLiteral("error: 不明なオプション \"-5\"");
    QTest::newRow("single-dash letter")
        << QStringList{"-x"} << QStringLiteral("error: 不明なオプション \"-x\"");
    QTest::newRow("triple dash") << QStringList{"---contrast"}
                                 << QStringLiteral("error: 不明なオプション \"---contrast\"");
    QTest::newRow("abbreviation") << QStringList{"--con", "777", "fff"}
                                  << QStringLiteral("error: 不明なオプション \"--con\"");
    QTest::newRow("upper case option") << QStringList{"--CONTRAST", "777", "fff"}
                                       << QStringLiteral("error: 不明なオプション \"--CONTRAST\"");
    QTest::newRow("size") << QStringList{"--contrast", "a", "b", "--size", "18"}
                          << QStringLiteral("contrast colours=[a|b] points=18");
    QTest::newRow("size inline") << QStringList{"--contrast", "a", "b", "--size=18"}
                                 << QStringLiteral("contrast colours=[a|b] points=18");
    QTest::newRow("size decimal") << QStringList{"--contrast", "a", "b", "--size", "10.5"}
                                  << QStringLiteral("contrast colours=[a|b] points=10.5");
    QTest::newRow("size exponent") << QStringList{"--contrast", "a", "b", "--size", "1e1"}
                                   << QStringLiteral("contrast colours=[a|b] points=10");
    QTest::newRow("size comma") << QStringList{"--contrast", "a", "b", "--size", "10,5"}
                                << QStringLiteral(
                                       "error: 文字の大きさ \"10,5\" はポイント数ではありません");
    QTest::newRow("size spaces") << QStringList{"--contrast", "a", "b", "--size", " 12 "}
                                 << QStringLiteral("contrast colours=[a|b]");
    QTest::newRow("size negative")
        << QStringList{"--contrast", "a", "b", "--size", "-3"}
        << QStringLiteral("error: 文字の大きさ \"-3\" はポイント数ではありません");
    QTest::newRow("size zero") << QStringList{"--contrast", "a", "b", "--size", "0"}
                               << QStringLiteral(
                                      "error: 文字の大きさ \"0\" はポイント数ではありません");
    QTest::newRow("size nan") << QStringList{"--contrast", "a", "b", "--size", "nan"}
                              << QStringLiteral(
                                     "error: 文字の大きさ \"nan\" はポイント数ではありません");
    QTest::newRow("size inf") << QStringList{"--contrast", "a", "b", "--size", "inf"}
                              << QStringLiteral(
                                     "error: 文字の大きさ \"inf\" はポイント数ではありません");
    QTest::newRow("size empty inline")
        << QStringList{"--contrast", "a", "b", "--size="}
        << QStringLiteral("error: 文字の大きさ \"\" はポイント数ではありません");
    QTest::newRow("size empty") << QStringList{"--contrast", "a", "b", "--size", ""}
                                << QStringLiteral(
                                       "error: 文字の大きさ \"\" はポイント数ではありません");
    QTest::newRow("size takes an option as its value")
        << QStringList{"--contrast", "a", "b", "--size", "--bold"}
        << QStringLiteral("error: 文字の大きさ \"--bold\" はポイント数ではありません");
    QTest::newRow("size takes a dash")
        << QStringList{"--contrast", "a", "b", "--size", "-"}
        << QStringLiteral("error: 文字の大きさ \"-\" はポイント数ではありません");
    QTest::newRow("size last") << QStringList{"--contrast", "a", "b", "--size"}
                               << QStringLiteral("error: --size には値が必要です");
    QTest::newRow("size twice") << QStringList{"--contrast", "a",      "b", "--size",
                                               "14",         "--size", "18"}
                                << QStringLiteral("contrast colours=[a|b] points=18");
    QTest::newRow("size bad then good")
        << QStringList{"--contrast", "a", "b", "--size", "x", "--size", "18"}
        << QStringLiteral("error: 文字の大きさ \"x\" はポイント数ではありません");
    QTest::newRow("size inline with equals")
        << QStringList{"--contrast", "a", "b", "--size==3"}
        << QStringLiteral("error: 文字の大きさ \"=3\" はポイント数ではありません");
    QTest::newRow("size alone") << QStringList{"--size", "12"}
                                << QStringLiteral(
                                       "error: --size は --contrast と一緒にだけ使えます");
    QTest::newRow("size as one dash") << QStringList{"--contrast", "a", "b", "-size", "12"}
                                      << QStringLiteral("error: 不明なオプション \"-size\"");
    QTest::newRow("bold") << QStringList{"--contrast", "a", "b", "--bold"}
                          << QStringLiteral("contrast colours=[a|b] weight=700");
    QTest::newRow("bold with a value") << QStringList{"--contrast", "a", "b", "--bold=1"}
                                       << QStringLiteral("error: 不明なオプション \"--bold=1\"");
    QTest::newRow("bold alone") << QStringList{"--bold"}
                                << QStringLiteral(
                                       "error: --bold は --contrast と一緒にだけ使えます");
    QTest::newRow("bold then size alone")
        << QStringList{"--bold", "--size", "3"}
        << QStringLiteral("error: --size は --contrast と一緒にだけ使えます");
    QTest::newRow("size then bold alone")
        << QStringList{"--size=3", "--bold"}
        << QStringLiteral("error: --bold は --contrast と一緒にだけ使えます");
    QTest::newRow("json") << QStringList{"--contrast", "a", "b", "--json"}
                          << QStringLiteral("contrast colours=[a|b] json");
    QTest::newRow("json alone") << QStringList{"--json"}
                                << QStringLiteral(
                                       "error: --json は --contrast と一緒にだけ使えます");
    QTest::newRow("json with pick")
        << QStringList{"--pick", "--json"}
        << QStringLiteral("error: --json は --pick --pair と一緒にだけ使えます");
    QTest::newRow("json with pick pair")
        << QStringList{"--pick", "--pair", "--json"} << QStringLiteral("pick json pair");
    QTest::newRow("json before pick pair")
        << QStringList{"--json", "--pick", "--pair"} << QStringLiteral("pick json pair");
    QTest::newRow("fix") << QStringList{"--contrast", "a", "b", "--fix"}
                         << QStringLiteral("contrast colours=[a|b] fix");
    QTest::newRow("fix with pick")
        << QStringList{"--pick", "--fix"}
        << QStringLiteral("error: --fix は --contrast と一緒にだけ使えます");
    QTest::newRow("fix and copy") << QStringList{"--fix", "--copy"}
                                  << QStringLiteral(
                                         "error: --fix は --contrast と一緒にだけ使えます");
    QTest::newRow("copy and fix") << QStringList{"--copy", "--fix"}
                                  << QStringLiteral(
                                         "error: --fix は --contrast と一緒にだけ使えます");
    QTest::newRow("json and copy alone")
        << QStringList{"--json", "--copy"}
        << QStringLiteral("error: --json は --contrast と一緒にだけ使えます");
    QTest::newRow("copy with contrast")
        << QStringList{"--contrast", "a", "b", "--copy"}
        << QStringLiteral("error: --copy は --pick と一緒にだけ使えます");
    QTest::newRow("vision all")
        << QStringList{"--contrast", "a", "b", "--vision", "all"}
        << QStringLiteral("contrast colours=[a|b] vision=protanopia vision=protanomaly:0.5 "
                          "vision=deuteranopia vision=deuteranomaly:0.5 vision=tritanopia "
                          "vision=tritanomaly:0.5 vision=achromatopsia");
    QTest::newRow("vision inline")
        << QStringList{"--contrast", "a", "b", "--vision=deuteranomaly:0.6"}
        << QStringLiteral("contrast colours=[a|b] vision=deuteranomaly:0.6");
    QTest::newRow("vision one") << QStringList{"--contrast", "a", "b", "--vision", "protanopia"}
                                << QStringLiteral("contrast colours=[a|b] vision=protanopia");
    QTest::newRow("vision twice") << QStringList{"--contrast", "a",        "b",         "--vision",
                                                 "protanopia", "--vision", "tritanopia"}
                                  << QStringLiteral("contrast colours=[a|b] vision=tritanopia");
    QTest::newRow("vision all then one")
        << QStringList{"--contrast", "a", "b", "--vision", "all", "--vision", "achromatopsia"}
        << QStringLiteral("contrast colours=[a|b] vision=achromatopsia");
    QTest::newRow("vision normal")
        << QStringList{"--contrast", "a", "b", "--vision", "normal"}
        << QStringLiteral("error: 見え方 \"normal\" は "
                          "protanopia、deuteranopia、tritanopia、achromatopsia、protanomaly:"
                          "程度、deuteranomaly:程度、tritanomaly:程度（程度は 0 より大きく 1 "
                          "まで）、all のどれでもありません");
    QTest::newRow("vision upper case")
        << QStringList{"--contrast", "a", "b", "--vision", "PROTANOPIA"}
        << QStringLiteral("error: 見え方 \"PROTANOPIA\" は "
                          "protanopia、deuteranopia、tritanopia、achromatopsia、protanomaly:"
                          "程度、deuteranomaly:程度、tritanomaly:程度（程度は 0 より大きく 1 "
                          "まで）、all のどれでもありません");
    QTest::newRow("vision last") << QStringList{"--contrast", "a", "b", "--vision"}
                                 << QStringLiteral("error: --vision には値が必要です");
    QTest::newRow("vision alone") << QStringList{"--vision", "all"}
                                  << QStringLiteral(
                                         "error: --vision は --contrast と一緒にだけ使えます");
    QTest::newRow("vision bad alone")
        << QStringList{"--vision", "bad"}
        << QStringLiteral("error: 見え方 \"bad\" は "
                          "protanopia、deuteranopia、tritanopia、achromatopsia、protanomaly:"
                          "程度、deuteranomaly:程度、tritanomaly:程度（程度は 0 より大きく 1 "
                          "まで）、all のどれでもありません");
    QTest::newRow("format") << QStringList{"--pick", "--format", "rgb"}
                            << QStringLiteral("pick format=rgb");
    QTest::newRow("format hsl inline")
        << QStringList{"--pick", "--format=hsl"} << QStringLiteral("pick format=hsl");
    QTest::newRow("format oklch") << QStringList{"--pick", "--format", "oklch"}
                                  << QStringLiteral("pick format=oklch");
    QTest::newRow("format hex") << QStringList{"--pick", "--format", "hex"}
                                << QStringLiteral("pick");
    QTest::newRow("format twice") << QStringList{"--pick", "--format", "rgb", "--format", "hsl"}
                                  << QStringLiteral("pick format=hsl");
    QTest::newRow("format upper case")
        << QStringList{"--pick", "--format", "HEX"}
        << QStringLiteral("error: 形式 \"HEX\" は hex、rgb、hsl、oklch のどれでもありません");
    QTest::newRow("format unknown")
        << QStringList{"--pick", "--format", "cmyk"}
        << QStringLiteral("error: 形式 \"cmyk\" は hex、rgb、hsl、oklch のどれでもありません");
    QTest::newRow("format empty")
        << QStringList{"--pick", "--format="}
        << QStringLiteral("error: 形式 \"\" は hex、rgb、hsl、oklch のどれでもありません");
    QTest::newRow("format last") << QStringList{"--pick", "--format"}
                                 << QStringLiteral("error: --format には値が必要です");
    QTest::newRow("format alone") << QStringList{"--format", "rgb"}
                                  << QStringLiteral(
                                         "error: --format は --pick と一緒にだけ使えます");
    QTest::newRow("format with contrast")
        << QStringList{"--contrast", "a", "b", "--format", "rgb"}
        << QStringLiteral("error: --format は --pick と一緒にだけ使えます");
    QTest::newRow("format takes an option")
        << QStringList{"--pick", "--format", "--copy"}
        << QStringLiteral("error: 形式 \"--copy\" は hex、rgb、hsl、oklch のどれでもありません");
    QTest::newRow("pick") << QStringList{"--pick"} << QStringLiteral("pick");
    QTest::newRow("pick with a word")
        << QStringList{"--pick", "red"} << QStringLiteral("error: 余分な引数 \"red\"");
    QTest::newRow("pick twice") << QStringList{"--pick", "--pick"} << QStringLiteral("pick");
    QTest::newRow("pick copy pair")
        << QStringList{"--pick", "--copy", "--pair"} << QStringLiteral("pick copy pair");
    QTest::newRow("pair alone") << QStringList{"--pair"}
                                << QStringLiteral("error: --pair は --pick と一緒にだけ使えます");
    QTest::newRow("contrast and pick")
        << QStringList{"--contrast", "a", "b", "--pick"}
        << QStringLiteral("error: --contrast と --pick は一緒に使えません");
    QTest::newRow("pick and contrast no colours")
        << QStringList{"--pick", "--contrast"}
        << QStringLiteral("error: --contrast と --pick は一緒に使えません");
    QTest::newRow("contrast and pick with size")
        << QStringList{"--contrast", "--pick", "--size", "3"}
        << QStringLiteral("error: --contrast と --pick は一緒に使えません");
    QTest::newRow("format bad before size bad")
        << QStringList{"--format", "cmyk", "--size", "x"}
        << QStringLiteral("error: 形式 \"cmyk\" は hex、rgb、hsl、oklch のどれでもありません");
    QTest::newRow("size bad before format bad")
        << QStringList{"--size", "x", "--format", "cmyk"}
        << QStringLiteral("error: 文字の大きさ \"x\" はポイント数ではありません");
    QTest::newRow("unknown before size bad")
        << QStringList{"--bogus", "--size", "x"}
        << QStringLiteral("error: 不明なオプション \"--bogus\"");
    QTest::newRow("size bad before unknown")
        << QStringList{"--size", "x", "--bogus"}
        << QStringLiteral("error: 文字の大きさ \"x\" はポイント数ではありません");
    QTest::newRow("unknown before missing value")
        << QStringList{"--bogus", "--size"}
        << QStringLiteral("error: 不明なオプション \"--bogus\"");
    QTest::newRow("vision bad before unknown")
        << QStringList{"--contrast", "a", "b", "--vision", "x", "-y"}
        << QStringLiteral("error: 見え方 \"x\" は "
                          "protanopia、deuteranopia、tritanopia、achromatopsia、protanomaly:"
                          "程度、deuteranomaly:程度、tritanomaly:程度（程度は 0 より大きく 1 "
                          "まで）、all のどれでもありません");
    QTest::newRow("unknown before extra word")
        << QStringList{"--pick", "red", "--bogus"}
        << QStringLiteral("error: 不明なオプション \"--bogus\"");
    QTest::newRow("qt platform") << QStringList{"-platform", "xcb", "--contrast", "a", "b"}
                                 << QStringLiteral("contrast colours=[a|b]");
    QTest::newRow("qt platform two dashes")
        << QStringList{"--platform", "offscreen", "--pick"} << QStringLiteral("pick");
    QTest::newRow("qt platform inline")
        << QStringList{"-platform=xcb", "--pick"} << QStringLiteral("pick");
    QTest::newRow("qt platform two dashes inline")
        << QStringList{"--platform=xcb"} << QStringLiteral("window");
    QTest::newRow("qt platform takes an option")
        << QStringList{"-platform", "--contrast"} << QStringLiteral("window");
    QTest::newRow("qt platform last")
        << QStringList{"--pick", "-platform"} << QStringLiteral("pick");
    QTest::newRow("qt style") << QStringList{"-style", "fusion"} << QStringLiteral("window");
    QTest::newRow("qt display") << QStringList{"-display", ":0", "--version"}
                                << QStringLiteral("version");
    QTest::newRow("qt geometry") << QStringList{"--contrast", "a", "-geometry", "10x10", "b"}
                                 << QStringLiteral("contrast colours=[a|b]");
    QTest::newRow("qt reverse") << QStringList{"-reverse", "--contrast", "a", "b"}
                                << QStringLiteral("contrast colours=[a|b]");
    QTest::newRow("qt reverse with a value")
        << QStringList{"--reverse=1", "--pick"} << QStringLiteral("pick");
    QTest::newRow("qt widgetcount")
        << QStringList{"-widgetcount", "red"} << QStringLiteral("error: 余分な引数 \"red\"");
    QTest::newRow("qt qmljsdebugger")
        << QStringList{"-qmljsdebugger=port:1234", "--pick"} << QStringLiteral("pick");
    QTest::newRow("qt qmljsdebugger takes nothing")
        << QStringList{"-qmljsdebugger", "red"} << QStringLiteral("error: 余分な引数 \"red\"");
    QTest::newRow("qt platformtheme")
        << QStringList{"-platformtheme", "gtk3"} << QStringLiteral("window");
    QTest::newRow("qt session") << QStringList{"-session", "x", "--help"} << QStringLiteral("help");
    QTest::newRow("qt option upper case")
        << QStringList{"-PLATFORM", "xcb"}
        << QStringLiteral("error: 不明なオプション \"-PLATFORM\"");
    QTest::newRow("hold clipboard")
        << QStringList{"--hold-clipboard", "#FFFFFF"} << QStringLiteral("hold held=[#FFFFFF]");
    QTest::newRow("hold clipboard empty")
        << QStringList{"--hold-clipboard", ""} << QStringLiteral("hold held=[]");
    QTest::newRow("hold clipboard without text")
        << QStringList{"--hold-clipboard"}
        << QStringLiteral("error: 不明なオプション \"--hold-clipboard\"");
    QTest::newRow("hold clipboard with more")
        << QStringList{"--hold-clipboard", "a", "b"}
        << QStringLiteral("error: 不明なオプション \"--hold-clipboard\"");
    QTest::newRow("hold clipboard after a word")
        << QStringList{"a", "--hold-clipboard"}
        << QStringLiteral("error: 不明なオプション \"--hold-clipboard\"");
    QTest::newRow("hold clipboard with a value")
        << QStringList{"--hold-clipboard=x", "y"}
        << QStringLiteral("error: 不明なオプション \"--hold-clipboard=x\"");
    QTest::newRow("hold clipboard takes an option")
        << QStringList{"--hold-clipboard", "--help"} << QStringLiteral("hold held=[--help]");
}

void TestCommandLine::eachListOfArgumentsIsReadAsItAlwaysWas()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const QString got = described(cli::parseCommandLine(arguments));
    QCOMPARE(got, expected);
}

void TestCommandLine::theManPageAndTheCompletionOfferTheFormatsThereAre_data()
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
    QTest::newRow("completion") << "pigmora.bash-completion"
                                << R"(^\s*--format\)$)"
                                << R"(compgen -W '([^']*)')"
                                << " ";
}

void TestCommandLine::theManPageAndTheCompletionOfferTheFormatsThereAre()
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

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
