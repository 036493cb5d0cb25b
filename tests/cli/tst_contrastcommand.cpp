// pigmora --contrast, the real binary in a process of its own, in a shell with no display
// at all: no DISPLAY, no WAYLAND_DISPLAY, and Qt told to use X11, so that any window
// system it started would end it at once. Its answers are read against the contrast
// module and the contrast line's own texts; its working directory holds a pigmora.ini
// that is a named pipe, which any attempt to read would hang on.
#include "cli/contrastcommand.h"
#include "contrast/contrast.h"
#include "css/csscolour.h"
#include "css/cssformat.h"
#include "css/csspair.h"
#include "panel/contrastlinetext.h"
#include "vision/vision.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

class Binary
{
public:
    explicit Binary(const QString &workDirectory) : m_dir(workDirectory) {}

    Run run(const QStringList &arguments, const QByteArray &input = {},
            const QString &language = QStringLiteral("C.UTF-8")) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("LANG"), language);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_dir);
        process.start(QStringLiteral(PIGMORA_BINARY), arguments);
        if (!process.waitForStarted())
            return {};
        process.write(input);
        process.closeWriteChannel();
        // A run that read the settings file would wait on its pipe for ever.
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        Run run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

private:
    QString m_dir;
};

// What the window would show for the pair: the module's judgement, written by the
// contrast line's own text code.
contrast::Judgement expectedJudgement(const QString &text, const QString &background,
                                      contrast::TextSize size)
{
    const contrast::Srgb8 bg = css::parseColour(background).colour->composite(css::PageWhite);
    const contrast::Srgb8 fg = css::parseColour(text).colour->composite(bg);
    return contrast::judge(fg, bg, size);
}

} // namespace

class ContrastCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void aPairIsPrintedAsTheWindowShowsIt_data();
    void aPairIsPrintedAsTheWindowShowsIt();
    void jsonIsTheSameInEveryLanguage();
    void theWordsAreInTheInterfacesLanguage();
    void badArgumentsAreNamedOnStandardError_data();
    void badArgumentsAreNamedOnStandardError();
    void helpAndVersion();
    void pairsFromStandardInput_data();
    void pairsFromStandardInput();
    void aBadLineIsNamedAndTheRestAnswered();
    void jsonLinesFromStandardInput();
    void aPairIsJudgedAsEachViewerSeesIt_data();
    void aPairIsJudgedAsEachViewerSeesIt();
    void visionJsonAddsTheViewerToTheSameKeys();
    void pairsFromStandardInputAsEachViewerSeesThem();
    void linesAreSplitIntoTwoColours_data();
    void linesAreSplitIntoTwoColours();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Binary> m_binary;
};

void ContrastCommandTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QByteArray ini = QFile::encodeName(m_dir.filePath(QStringLiteral("pigmora.ini")));
    QCOMPARE(mkfifo(ini.constData(), 0600), 0);
    m_binary = std::make_unique<Binary>(m_dir.path());
}

void ContrastCommandTest::cleanup()
{
    // Nothing was written beside the settings file's pipe.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
             QStringList{QStringLiteral("pigmora.ini")});
}

void ContrastCommandTest::aPairIsPrintedAsTheWindowShowsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("weight");
    // The first line as the README shows it, to anchor the table in figures.
    QTest::addColumn<QString>("ratioLine");

    const QStringList none;
    QTest::newRow("grey on white fails AA")
        << "777777"
        << "white" << none << 12.0 << 400 << "4.47:1 AA × AAA ×";
    QTest::newRow("short hex with #") << "#777"
                                      << "#FFF" << none << 12.0 << 400 << "4.47:1 AA × AAA ×";
    QTest::newRow("rgb() space syntax") << "rgb(119 119 119)"
                                        << "white" << none << 12.0 << 400 << "4.47:1 AA × AAA ×";
    QTest::newRow("the nearest passing grey")
        << "#767676"
        << "#FFFFFF" << none << 12.0 << 400 << "4.54:1 AA ✓ AAA ×";
    QTest::newRow("a trillionth below 4.5")
        << "#294DC7"
        << "#9ED9DC" << none << 12.0 << 400 << "4.49:1 AA × AAA ×";
    QTest::newRow("black on white, large")
        << "black"
        << "white" << QStringList{"--size", "20"} << 20.0 << 400 << "21.00:1 AA ✓ AAA ✓";
    QTest::newRow("3:1 passes at 18 pt")
        << "#949494"
        << "white" << QStringList{"--size=18"} << 18.0 << 400 << "3.03:1 AA ✓ AAA ×";
    QTest::newRow("3:1 passes at 14 pt bold")
        << "#949494"
        << "white" << QStringList{"--size", "14", "--bold"} << 14.0 << 700 << "3.03:1 AA ✓ AAA ×";
    QTest::newRow("3:1 fails at 14 pt")
        << "#949494"
        << "white" << QStringList{"--size", "14"} << 14.0 << 400 << "3.03:1 AA × AAA ×";
    QTest::newRow("light on dark, Lc negative")
        << "white"
        << "#333" << none << 12.0 << 400 << "12.63:1 AA ✓ AAA ✓";
    QTest::newRow("oklch()") << "oklch(40% 0.1 250)"
                             << "#fafafa" << none << 12.0 << 400 << "";
    QTest::newRow("text with alpha, over the background") << "rgb(0 0 0 / 50%)"
                                                          << "white" << none << 12.0 << 400 << "";
    QTest::newRow("options before the colours")
        << "navy"
        << "#FFFFE0" << QStringList{"--bold", "--size", "9.5"} << 9.5 << 700 << "";
}

void ContrastCommandTest::aPairIsPrintedAsTheWindowShowsIt()
{
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(QStringList, options);
    QFETCH(double, points);
    QFETCH(int, weight);
    QFETCH(QString, ratioLine);

    const contrast::Judgement j = expectedJudgement(text, background, {points, weight});
    const panel::ContrastLineText line = panel::contrastLineText(j);
    if (!ratioLine.isEmpty())
        QCOMPARE(line.ratio, ratioLine);
    const int status = j.meetsAA ? 0 : 1;

    const QStringList arguments =
        QStringList{"--contrast"} + options + QStringList{text, background};
    const Run plain = m_binary->run(arguments);
    QCOMPARE(plain.err, QString());
    QCOMPARE(plain.out, line.ratio + "\n" + line.apca + "\n");
    QCOMPARE(plain.status, status);

    const Run json = m_binary->run(arguments + QStringList{"--json"});
    QCOMPARE(json.err, QString());
    QCOMPARE(json.status, status);
    const QString lc = QString::number(j.lc, 'g', QLocale::FloatingPointShortest);
    const QString ratio = QString::number(j.ratio, 'g', QLocale::FloatingPointShortest);
    auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    const contrast::Srgb8 bg = css::parseColour(background).colour->composite(css::PageWhite);
    const contrast::Srgb8 fg = css::parseColour(text).colour->composite(bg);
    QCOMPARE(json.out,
             QStringLiteral("{\"text\":\"%1\",\"background\":\"%2\",\"ratio\":%3,\"ratio_text\":"
                            "\"%4\",\"large\":%5,\"aa\":%6,\"aaa\":%7,\"apca_lc\":%8,"
                            "\"apca_level\":%9,\"apca\":%10}\n")
                 .arg(css::formatHex(fg), css::formatHex(bg), ratio, panel::ratioText(j.hundredths),
                      b(j.largeText), b(j.meetsAA), b(j.meetsAAA), lc)
                 .arg(int(j.lcMinimum))
                 .arg(b(j.meetsApca)));
}

void ContrastCommandTest::jsonIsTheSameInEveryLanguage()
{
    const QStringList arguments{"--contrast", "777777", "white", "--json"};
    const Run japanese = m_binary->run(arguments);
    const Run english = m_binary->run(arguments, {}, QStringLiteral("en_GB.UTF-8"));
    QCOMPARE(japanese.out,
             QStringLiteral("{\"text\":\"#777777\",\"background\":\"#FFFFFF\",\"ratio\":"
                            "4.478089453577214,\"ratio_text\":\"4.47\",\"large\":false,\"aa\":"
                            "false,\"aaa\":false,\"apca_lc\":71.11110332561125,\"apca_level\":75,"
                            "\"apca\":false}\n"));
    QCOMPARE(english.out, japanese.out);
}

void ContrastCommandTest::theWordsAreInTheInterfacesLanguage()
{
    const QStringList arguments{"--contrast", "777777", "white", "--size", "24"};
    QCOMPARE(m_binary->run(arguments).out,
             QStringLiteral("4.47:1 AA ✓ AAA ×\nLc 71 ✓ (60) 大きい文字\n"));
    QCOMPARE(m_binary->run(arguments, {}, QStringLiteral("en_US.UTF-8")).out,
             QStringLiteral("4.47:1 AA ✓ AAA ×\nLc 71 ✓ (60) large text\n"));
    const Run bad =
        m_binary->run({"--contrast", "777777", "whit"}, {}, QStringLiteral("en_US.UTF-8"));
    QCOMPARE(
        bad.err.section(QLatin1Char('\n'), 0, 0),
        QStringLiteral("pigmora: the background colour \"whit\" is not a colour (at character 1)"));
}

void ContrastCommandTest::badArgumentsAreNamedOnStandardError_data()
{
    QTest::addColumn<QStringList>("arguments");
    // What the first line of the message must hold.
    QTest::addColumn<QString>("named");

    QTest::newRow("no colours") << QStringList{"--contrast"} << "--contrast";
    QTest::newRow("one colour") << QStringList{"--contrast", "777"} << "--contrast";
    QTest::newRow("three colours") << QStringList{"--contrast", "777", "fff", "000"} << "000";
    QTest::newRow("text is no colour") << QStringList{"--contrast", "grey50", "white"} << "grey50";
    QTest::newRow("background is no colour")
        << QStringList{"--contrast", "white", "rgb(1 2)"} << "rgb(1 2)";
    QTest::newRow("size zero") << QStringList{"--contrast", "777", "fff", "--size", "0"} << "0";
    QTest::newRow("size no number")
        << QStringList{"--contrast", "777", "fff", "--size=big"} << "big";
    QTest::newRow("size infinite")
        << QStringList{"--contrast", "777", "fff", "--size", "inf"} << "inf";
    QTest::newRow("size without a value")
        << QStringList{"--contrast", "777", "fff", "--size"} << "--size";
    QTest::newRow("unknown option")
        << QStringList{"--contrast", "777", "fff", "--large"} << "--large";
    QTest::newRow("unknown single-dash option") << QStringList{"-x"} << "-x";
    QTest::newRow("json without contrast") << QStringList{"--json"} << "--json";
    QTest::newRow("format without pick") << QStringList{"--format", "rgb"} << "--format";
    QTest::newRow("copy without pick") << QStringList{"--copy"} << "--copy";
    QTest::newRow("contrast and pick")
        << QStringList{"--contrast", "777", "fff", "--pick"} << "--pick";
    QTest::newRow("unknown format") << QStringList{"--pick", "--format", "cmyk"} << "cmyk";
    QTest::newRow("a word for the window") << QStringList{"red"} << "red";
    QTest::newRow("flag with a value")
        << QStringList{"--contrast=yes", "777", "fff"} << "--contrast=yes";
    QTest::newRow("unknown vision")
        << QStringList{"--contrast", "777", "fff", "--vision", "colourblind"} << "colourblind";
    // Normal vision is the pair as it is, judged without the option.
    QTest::newRow("normal is no vision to simulate")
        << QStringList{"--contrast", "777", "fff", "--vision=normal"} << "normal";
    QTest::newRow("vision without a value")
        << QStringList{"--contrast", "777", "fff", "--vision"} << "--vision";
    QTest::newRow("vision without contrast") << QStringList{"--vision", "protanopia"} << "--vision";
}

void ContrastCommandTest::badArgumentsAreNamedOnStandardError()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const Run run = m_binary->run(arguments);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    const QString first = run.err.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(first.startsWith(QLatin1String("pigmora: ")) && first.contains(named),
             qPrintable(run.err));
    // After a mistake in the options the usage follows, so that the user sees the
    // right form; a colour that is not one is only named.
    const bool colour = run.err.contains(QStringLiteral("を色として読めません"));
    QCOMPARE(run.err.contains(QLatin1String("pigmora --help")), !colour);
}

void ContrastCommandTest::helpAndVersion()
{
    for (const QString &language : {QStringLiteral("C.UTF-8"), QStringLiteral("en_US.UTF-8")}) {
        const Run help = m_binary->run({"--help"}, {}, language);
        QCOMPARE(help.status, 0);
        QCOMPARE(help.err, QString());
        for (const char *option :
             {"--contrast", "--size", "--bold", "--json", "--pick", "--format", "--copy", "--help",
              "--version", "--vision", "protanopia", "deuteranopia", "tritanopia", "achromatopsia",
              "pigmora --contrast 777777 white", "| pigmora --contrast -",
              "pigmora --contrast red black --vision all --json",
              "pigmora --pick --format oklch --copy"})
            QVERIFY2(help.out.contains(QLatin1String(option)), option);
    }
    QVERIFY(m_binary->run({"--help"}, {}, QStringLiteral("en_US.UTF-8")).out.startsWith("Usage:"));
    const Run version = m_binary->run({"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QStringLiteral("pigmora " PIGMORA_VERSION "\n"));
}

void ContrastCommandTest::pairsFromStandardInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("rows");

    QTest::newRow("every pair passes") << QByteArray("#000 #fff\nnavy white\n") << 0 << 2;
    QTest::newRow("one pair fails") << QByteArray("#000 #fff\n777 white\n") << 1 << 2;
    QTest::newRow("blank lines and comments")
        << QByteArray("# tokens\n\n   \n#\n## more\n\t# indented\n#000 #fff\n") << 0 << 1;
    QTest::newRow("no newline at the end") << QByteArray("777 white") << 1 << 1;
    QTest::newRow("CRLF lines") << QByteArray("#000 #fff\r\n777 white\r\n") << 1 << 2;
    QTest::newRow("nothing at all") << QByteArray() << 0 << 0;
}

void ContrastCommandTest::pairsFromStandardInput()
{
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(int, rows);
    const Run run = m_binary->run({"--contrast", "-"}, input);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, status);
    QCOMPARE(run.out.count(QLatin1Char('\n')), rows);
}

void ContrastCommandTest::aBadLineIsNamedAndTheRestAnswered()
{
    const QByteArray input("777 white\n# next is bad\nrgb(0 0 0) nocolour\nsilver\n"
                           "rgb(0 0 0) /* between */ white\n");
    const Run run = m_binary->run({"--contrast", "-", "--size", "18"}, input);
    QCOMPARE(run.status, 2);
    const contrast::Judgement grey = expectedJudgement("777", "white", {18, 400});
    const contrast::Judgement black = expectedJudgement("black", "white", {18, 400});
    const panel::ContrastLineText g = panel::contrastLineText(grey);
    const panel::ContrastLineText k = panel::contrastLineText(black);
    QCOMPARE(run.out, "#777777\t#FFFFFF\t" + g.ratio + "\t" + g.apca + "\n" + "#000000\t#FFFFFF\t" +
                          k.ratio + "\t" + k.apca + "\n");
    const QStringList messages = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages[0].startsWith("pigmora: 3 行目: ") && messages[0].contains("nocolour"),
             qPrintable(messages[0]));
    QVERIFY2(messages[1].startsWith("pigmora: 4 行目: "), qPrintable(messages[1]));
    const Run english =
        m_binary->run({"--contrast", "-"}, "\n\nwhite\n", QStringLiteral("en_US.UTF-8"));
    QCOMPARE(english.status, 2);
    QVERIFY2(english.err.startsWith("pigmora: line 3: "), qPrintable(english.err));
}

void ContrastCommandTest::jsonLinesFromStandardInput()
{
    const Run run = m_binary->run({"--contrast", "-", "--json"}, "777 white\n#000 #fff\n");
    QCOMPARE(run.status, 1);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], m_binary->run({"--contrast", "777", "white", "--json"}).out.trimmed());
    QCOMPARE(lines[1], m_binary->run({"--contrast", "#000", "#fff", "--json"}).out.trimmed());
}

void ContrastCommandTest::aPairIsJudgedAsEachViewerSeesIt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("visions");
    QTest::addColumn<int>("status");
    const QStringList all{"protanopia", "deuteranopia", "tritanopia", "achromatopsia"};
    // Red on black passes AA (5.25), but not as a protanope sees it (3.08).
    QTest::newRow("red on black, protanopia")
        << QStringList{"--contrast", "red", "black", "--vision", "protanopia"}
        << QStringList{"protanopia"} << 1;
    QTest::newRow("red on black, deuteranopia")
        << QStringList{"--contrast", "red", "black", "--vision=deuteranopia"}
        << QStringList{"deuteranopia"} << 0;
    QTest::newRow("red on black, all")
        << QStringList{"--contrast", "red", "black", "--vision", "all"} << all << 1;
    QTest::newRow("red on black, all, large text")
        << QStringList{"--vision", "all", "--contrast", "red", "black", "--size", "18"} << all << 0;
    QTest::newRow("3366CC on white, all")
        << QStringList{"--contrast", "#36c", "white", "--vision", "all"} << all << 0;
    // The text is mixed over the background first (a grey), then simulated.
    QTest::newRow("text with alpha, tritanopia")
        << QStringList{"--contrast", "rgb(0 0 255 / 50%)", "yellow", "--vision", "tritanopia"}
        << QStringList{"tritanopia"} << 1;
}

void ContrastCommandTest::aPairIsJudgedAsEachViewerSeesIt()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, visions);
    QFETCH(int, status);
    const int at = int(arguments.indexOf(QStringLiteral("--contrast")));
    const QString text = arguments[at + 1], background = arguments[at + 2];
    const contrast::TextSize size{arguments.contains(QStringLiteral("18")) ? 18.0 : 12.0, 400};
    const contrast::Srgb8 bg = css::parseColour(background).colour->composite(css::PageWhite);
    const contrast::Srgb8 fg = css::parseColour(text).colour->composite(bg);

    const Run rows = m_binary->run(arguments);
    const Run json = m_binary->run(arguments + QStringList{"--json"});
    QCOMPARE(rows.status, status);
    QCOMPARE(json.status, status);
    QCOMPARE(rows.err, QString());
    const QStringList lines = rows.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList objects = json.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), visions.size());
    QCOMPARE(objects.size(), visions.size());
    for (qsizetype i = 0; i < visions.size(); ++i) {
        const vision::Vision v = *vision::visionForKeyword(visions[i].toStdString());
        const contrast::Srgb8 seenText = vision::simulate(v, fg),
                              seenBackground = vision::simulate(v, bg);
        const contrast::Judgement j = contrast::judge(seenText, seenBackground, size);
        const panel::ContrastLineText line = panel::contrastLineText(j);
        QCOMPARE(lines[i], visions[i] + "\t" + css::formatHex(seenText) + "\t" +
                               css::formatHex(seenBackground) + "\t" + line.ratio + "\t" +
                               line.apca);
        const QJsonObject o = QJsonDocument::fromJson(objects[i].toUtf8()).object();
        QCOMPARE(o.value("vision").toString(), visions[i]);
        QCOMPARE(o.value("text").toString(), css::formatHex(seenText));
        QCOMPARE(o.value("background").toString(), css::formatHex(seenBackground));
        QCOMPARE(o.value("ratio").toDouble(), j.ratio);
        QCOMPARE(o.value("ratio_text").toString(), panel::ratioText(j.hundredths));
        QCOMPARE(o.value("aa").toBool(), j.meetsAA);
        QCOMPARE(o.value("apca_lc").toDouble(), j.lc);
    }
}

void ContrastCommandTest::visionJsonAddsTheViewerToTheSameKeys()
{
    const Run run =
        m_binary->run({"--contrast", "#FF0000", "#000000", "--vision", "protanopia", "--json"});
    QCOMPARE(run.out,
             QStringLiteral("{\"text\":\"#5E5E0D\",\"background\":\"#000000\",\"ratio\":"
                            "3.0828298223163286,\"ratio_text\":\"3.08\",\"large\":false,\"aa\":"
                            "false,\"aaa\":false,\"apca_lc\":-18.544995389444605,\"apca_level\":"
                            "75,\"apca\":false,\"vision\":\"protanopia\"}\n"));
}

void ContrastCommandTest::pairsFromStandardInputAsEachViewerSeesThem()
{
    const QByteArray input("red black\n# a comment\n#000 #fff\n");
    const Run run = m_binary->run({"--contrast", "-", "--vision", "all", "--json"}, input);
    QCOMPARE(run.status, 1);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 8);
    const Run red = m_binary->run({"--contrast", "red", "black", "--vision", "all", "--json"});
    const Run black = m_binary->run({"--contrast", "#000", "#fff", "--vision", "all", "--json"});
    QCOMPARE(lines.mid(0, 4), red.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    QCOMPARE(lines.mid(4, 4), black.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    QCOMPARE(black.status, 0);
    // A pair that passes for every viewer, alone, passes; a bad line still gives 2.
    QCOMPARE(m_binary->run({"--contrast", "-", "--vision", "all"}, "#000 #fff\n").status, 0);
    const Run bad =
        m_binary->run({"--contrast", "-", "--vision", "all"}, "#000 #fff\nnocolour white\n");
    QCOMPARE(bad.status, 2);
    QCOMPARE(bad.out.count(QLatin1Char('\n')), 4);
}

void ContrastCommandTest::linesAreSplitIntoTwoColours_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("skipped");
    QTest::addColumn<QStringList>("colours");

    QTest::newRow("two words") << "777 white" << false << QStringList{"777", "white"};
    QTest::newRow("spaces inside a function")
        << "  rgb(119 119 119)\twhite  " << false << QStringList{"rgb(119 119 119)", "white"};
    QTest::newRow("two functions") << "oklch(40% 0.1 250) hsl(0 0% 98% / 0.5)" << false
                                   << QStringList{"oklch(40% 0.1 250)", "hsl(0 0% 98% / 0.5)"};
    QTest::newRow("a comment between")
        << "#000 /* a b */ #fff" << false << QStringList{"#000", "#fff"};
    QTest::newRow("a comment in a word")
        << "#000/* a b */ #fff" << false << QStringList{"#000/* a b */", "#fff"};
    QTest::newRow("hex codes are no comment")
        << "#777 #FFF" << false << QStringList{"#777", "#FFF"};
    QTest::newRow("one word") << "white" << false << QStringList{};
    QTest::newRow("three words") << "black on white" << false << QStringList{};
    QTest::newRow("a space before the parenthesis")
        << "rgb (1 2 3) white" << false << QStringList{};
    QTest::newRow("comment") << "# headings" << true << QStringList{};
    QTest::newRow("comment of marks") << "#### ####" << true << QStringList{};
    QTest::newRow("blank") << " \t " << true << QStringList{};
}

void ContrastCommandTest::linesAreSplitIntoTwoColours()
{
    QFETCH(QString, line);
    QFETCH(bool, skipped);
    QFETCH(QStringList, colours);
    QCOMPARE(cli::isSkippedLine(line), skipped);
    if (skipped)
        return;
    const auto pair = cli::splitPair(line);
    QCOMPARE(pair.has_value(), !colours.isEmpty());
    if (pair) {
        QCOMPARE(pair->first.toString(), colours[0]);
        QCOMPARE(pair->second.toString(), colours[1]);
    }
}

QTEST_GUILESS_MAIN(ContrastCommandTest)
#include "tst_contrastcommand.moc"
