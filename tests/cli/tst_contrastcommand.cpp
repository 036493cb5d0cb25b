// pigmora --contrast, the real binary in a process of its own, in a shell with no display
// at all: no DISPLAY, no WAYLAND_DISPLAY, and Qt told to use X11, so that any window
// system it started would end it at once. Its answers are read against the contrast
// module and the contrast line's own texts; its working directory holds a pigmora.ini
// that is a named pipe, which any attempt to read would hang on.
#include "appinfo.h"
#include "cli/contrastcommand.h"
#include "cli/linereader.h"
#include "contrast/contrast.h"
#include "css/csscolour.h"
#include "css/cssformat.h"
#include "css/csspair.h"
#include "report/contrastlinetext.h"
#include "report/fixproposal.h"
#include "vision/vision.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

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

    // The language is LANG's value, Japanese unless told; an empty one leaves LANG unset.
    Run run(const QStringList &arguments, const QByteArray &input = {},
            const QString &language = QStringLiteral("ja_JP.UTF-8")) const
    {
        return runIn({}, arguments, input, language);
    }

    // The binary run by bash: `script` is a bash script in which "$@" is the binary and
    // the arguments.
    Run runIn(const QString &script, const QStringList &arguments, const QByteArray &input = {},
              const QString &language = QStringLiteral("ja_JP.UTF-8")) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("LANG"));
        if (!language.isEmpty())
            environment.insert(QStringLiteral("LANG"), language);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_dir);
        if (script.isEmpty())
            process.start(QStringLiteral(PIGMORA_BINARY), arguments);
        else
            process.start(QStringLiteral("bash"),
                          QStringList{u"-c"_s, script, u"bash"_s, QStringLiteral(PIGMORA_BINARY)} +
                              arguments);
        if (!process.waitForStarted())
            return {};
        process.write(input);
        process.closeWriteChannel();
        // A run that read the settings file would wait on its pipe for ever.
        if (!process.waitForFinished(60000)) {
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
    void helpAndUsageFitEightyColumns_data();
    void helpAndUsageFitEightyColumns();
    void helpAndUsageAreWordForWordAsWritten_data();
    void helpAndUsageAreWordForWordAsWritten();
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
    void commentsInStandardInputArePassedOver();
    void theCommandLineSpeaksEnglishWhereNoLanguageIsAsked_data();
    void theCommandLineSpeaksEnglishWhereNoLanguageIsAsked();
    void languageIsNotHeardInTheCLocale_data();
    void languageIsNotHeardInTheCLocale();
    void aFailedWriteIsSaidAndEndsWithTwo_data();
    void aFailedWriteIsSaidAndEndsWithTwo();
    void aReaderThatGoesAwayEndsTheRunEarly();
    void aNonBlockingOutputIsWaitedFor();
    void aNonBlockingInputIsWaitedFor();
    void anOverlongLineIsABadLineAndCostsNoMemory();
    void aReadFailureEndsWithTwo();
    void badInputIsQuotedSafely_data();
    void badInputIsQuotedSafely();
    void aPairWrittenAsCssIsReadLikeAPaste_data();
    void aPairWrittenAsCssIsReadLikeAPaste();
    void cssThatIsNoPairIsNamed_data();
    void cssThatIsNoPairIsNamed();
    void fixProposesWhatTheMenuProposes_data();
    void fixProposesWhatTheMenuProposes();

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
        << "black" << u"white"_s << QStringList{u"--size"_s, u"20"_s} << 20.0 << 400
        << u"21.00:1 AA ✓ AAA ✓"_s;
    QTest::newRow("3:1 passes at 18 pt") << "#949494" << u"white"_s << QStringList{u"--size=18"_s}
                                         << 18.0 << 400 << u"3.03:1 AA ✓ AAA ×"_s;
    QTest::newRow("3:1 passes at 14 pt bold")
        << "#949494" << u"white"_s << QStringList{u"--size"_s, u"14"_s, u"--bold"_s} << 14.0 << 700
        << u"3.03:1 AA ✓ AAA ×"_s;
    QTest::newRow("3:1 fails at 14 pt")
        << "#949494" << u"white"_s << QStringList{u"--size"_s, u"14"_s} << 14.0 << 400
        << u"3.03:1 AA × AAA ×"_s;
    QTest::newRow("light on dark, Lc negative")
        << "white"
        << "#333" << none << 12.0 << 400 << "12.63:1 AA ✓ AAA ✓";
    QTest::newRow("oklch()") << "oklch(40% 0.1 250)"
                             << "#fafafa" << none << 12.0 << 400 << "";
    QTest::newRow("text with alpha, over the background") << "rgb(0 0 0 / 50%)"
                                                          << "white" << none << 12.0 << 400 << "";
    QTest::newRow("options before the colours")
        << "navy" << u"#FFFFE0"_s << QStringList{u"--bold"_s, u"--size"_s, u"9.5"_s} << 9.5 << 700
        << u""_s;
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
        QStringList{u"--contrast"_s} + options + QStringList{text, background};
    const Run plain = m_binary->run(arguments);
    QCOMPARE(plain.err, QString());
    QCOMPARE(plain.out, line.ratio + u"\n"_s + line.apca + u"\n"_s);
    QCOMPARE(plain.status, status);

    const Run json = m_binary->run(arguments + QStringList{u"--json"_s});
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
    const QStringList arguments{u"--contrast"_s, u"777777"_s, u"white"_s, u"--json"_s};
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
    const QStringList arguments{u"--contrast"_s, u"777777"_s, u"white"_s, u"--size"_s, u"24"_s};
    QCOMPARE(m_binary->run(arguments).out,
             QStringLiteral("4.47:1 AA ✓ AAA ×\nLc 71 ✓ (60) 大きい文字\n"));
    QCOMPARE(m_binary->run(arguments, {}, QStringLiteral("en_US.UTF-8")).out,
             QStringLiteral("4.47:1 AA ✓ AAA ×\nLc 71 ✓ (60) large text\n"));
    const Run bad =
        m_binary->run({u"--contrast"_s, u"777777"_s, u"whit"_s}, {}, QStringLiteral("en_US.UTF-8"));
    QCOMPARE(
        bad.err.section(QLatin1Char('\n'), 0, 0),
        QStringLiteral("pigmora: the background colour \"whit\" is not a colour (at character 1)"));
}

void ContrastCommandTest::badArgumentsAreNamedOnStandardError_data()
{
    QTest::addColumn<QStringList>("arguments");
    // What the first line of the message must hold.
    QTest::addColumn<QString>("named");

    QTest::newRow("no colours") << QStringList{u"--contrast"_s} << u"--contrast"_s;
    QTest::newRow("one colour") << QStringList{u"--contrast"_s, u"777"_s} << u"--contrast"_s;
    QTest::newRow("three colours")
        << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s, u"000"_s} << u"000"_s;
    QTest::newRow("text is no colour")
        << QStringList{u"--contrast"_s, u"grey50"_s, u"white"_s} << u"grey50"_s;
    QTest::newRow("background is no colour")
        << QStringList{u"--contrast"_s, u"white"_s, u"rgb(1 2)"_s} << u"rgb(1 2)"_s;
    QTest::newRow("size zero") << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s, u"--size"_s,
                                              u"0"_s}
                               << u"0"_s;
    QTest::newRow("size no number")
        << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s, u"--size=big"_s} << u"big"_s;
    QTest::newRow("size infinite")
        << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s, u"--size"_s, u"inf"_s} << u"inf"_s;
    QTest::newRow("size without a value")
        << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s, u"--size"_s} << u"--size"_s;
    QTest::newRow("unknown option")
        << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s, u"--large"_s} << u"--large"_s;
    QTest::newRow("unknown single-dash option") << QStringList{u"-x"_s} << u"-x"_s;
    QTest::newRow("json without contrast") << QStringList{u"--json"_s} << u"--json"_s;
    QTest::newRow("format without pick") << QStringList{u"--format"_s, u"rgb"_s} << u"--format"_s;
    QTest::newRow("copy without pick") << QStringList{u"--copy"_s} << u"--copy"_s;
    QTest::newRow("contrast and pick")
        << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s, u"--pick"_s} << u"--pick"_s;
    QTest::newRow("unknown format")
        << QStringList{u"--pick"_s, u"--format"_s, u"cmyk"_s} << u"cmyk"_s;
    QTest::newRow("a word for the window") << QStringList{u"red"_s} << u"red"_s;
    QTest::newRow("flag with a value")
        << QStringList{u"--contrast=yes"_s, u"777"_s, u"fff"_s} << u"--contrast=yes"_s;
    QTest::newRow("unknown vision")
        << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s, u"--vision"_s, u"colourblind"_s}
        << u"colourblind"_s;
    // Normal vision is the pair as it is, judged without the option.
    QTest::newRow("normal is no vision to simulate")
        << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s, u"--vision=normal"_s} << u"normal"_s;
    QTest::newRow("vision without a value")
        << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s, u"--vision"_s} << u"--vision"_s;
    QTest::newRow("vision without contrast")
        << QStringList{u"--vision"_s, u"protanopia"_s} << u"--vision"_s;
    // An anomalous trichromacy is judged at a severity, more than 0 and at most 1.
    QTest::newRow("anomaly without a severity")
        << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s, u"--vision"_s, u"deuteranomaly"_s}
        << u"deuteranomaly"_s;
    QTest::newRow("anomaly at severity 0")
        << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s, u"--vision=protanomaly:0"_s}
        << u"protanomaly:0"_s;
    QTest::newRow("anomaly beyond 1")
        << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s, u"--vision"_s, u"tritanomaly:1.2"_s}
        << "tritanomaly:1.2";
    QTest::newRow("anomaly in per cent")
        << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s, u"--vision"_s, u"deuteranomaly:60%"_s}
        << "deuteranomaly:60%";
    QTest::newRow("severity of a dichromacy")
        << QStringList{u"--contrast"_s, u"777"_s, u"fff"_s, u"--vision"_s, u"protanopia:0.5"_s}
        << "protanopia:0.5";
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
    for (const QString &language : {QStringLiteral("ja_JP.UTF-8"), QStringLiteral("en_US.UTF-8")}) {
        const Run help = m_binary->run({u"--help"_s}, {}, language);
        QCOMPARE(help.status, 0);
        QCOMPARE(help.err, QString());
        for (const char *option :
             {"--contrast",
              "--size",
              "--bold",
              "--json",
              "--pick",
              "--format",
              "--copy",
              "--help",
              "--version",
              "--vision",
              "protanopia",
              "deuteranopia",
              "tritanopia",
              "achromatopsia",
              "protanomaly:",
              "deuteranomaly:",
              "tritanomaly:",
              "pigmora --contrast 777777 white",
              "| pigmora --contrast -",
              "pigmora --contrast red black --vision all --json",
              "pigmora --contrast 777777 white --vision deuteranomaly:0.6",
              "--fix",
              "pigmora --contrast '.btn { color: #fff; background-color: #06c; }' --fix",
              "pigmora --pick --format oklch --copy"})
            QVERIFY2(help.out.contains(QLatin1String(option)), option);
    }
    QVERIFY(m_binary->run({u"--help"_s}, {}, QStringLiteral("en_US.UTF-8"))
                .out.startsWith(u"Usage:"_s));
    const Run version = m_binary->run({u"--version"_s});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QStringLiteral("pigmora %1\n").arg(QLatin1String(appinfo::Version)));
}

void ContrastCommandTest::helpAndUsageFitEightyColumns_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Japanese") << "ja_JP.UTF-8";
    QTest::newRow("English") << "en_US.UTF-8";
}

void ContrastCommandTest::helpAndUsageFitEightyColumns()
{
    QFETCH(QString, language);
    // The columns a terminal gives a character: two for the wide forms of East Asian
    // scripts and punctuation (kana, kanji, "、", "（"), one for the rest.
    const auto columns = [](const QString &line) {
        qsizetype width = 0;
        for (const char32_t c : line.toUcs4())
            width += (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                             (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                             (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                             (c >= 0xFFE0 && c <= 0xFFE6)
                         ? 2
                         : 1;
        return width;
    };
    const Run help = m_binary->run({u"--help"_s}, {}, language);
    const Run usage = m_binary->run({u"--bogus"_s}, {}, language);
    QCOMPARE(help.status, 0);
    QCOMPARE(usage.status, 2);
    for (const QString &line :
         help.out.split(QLatin1Char('\n')) + usage.err.split(QLatin1Char('\n')))
        QVERIFY2(columns(line) <= 80, qPrintable(line));
}

void ContrastCommandTest::helpAndUsageAreWordForWordAsWritten_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // The whole output, standard output and then standard error, as written in
    // tests/cli/expected.
    QTest::addColumn<QString>("expected");
    QTest::newRow("help in Japanese")
        << u"ja_JP.UTF-8"_s << QStringList{u"--help"_s} << 0 << u"help.ja.txt"_s;
    QTest::newRow("help in English")
        << u"en_US.UTF-8"_s << QStringList{u"--help"_s} << 0 << u"help.en.txt"_s;
    QTest::newRow("usage in Japanese")
        << u"ja_JP.UTF-8"_s << QStringList{u"--pick"_s, u"--format"_s, u"cmyk"_s} << 2
        << u"badformat.ja.txt"_s;
    QTest::newRow("usage in English")
        << u"en_US.UTF-8"_s << QStringList{u"--pick"_s, u"--format"_s, u"cmyk"_s} << 2
        << u"badformat.en.txt"_s;
}

void ContrastCommandTest::helpAndUsageAreWordForWordAsWritten()
{
    QFETCH(QString, language);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, expected);
    QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/expected/") + expected);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Run run = m_binary->run(arguments, {}, language);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out + run.err, QString::fromUtf8(file.readAll()));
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
    const Run run = m_binary->run({u"--contrast"_s, u"-"_s}, input);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, status);
    QCOMPARE(run.out.count(QLatin1Char('\n')), rows);
}

void ContrastCommandTest::aBadLineIsNamedAndTheRestAnswered()
{
    const QByteArray input("777 white\n# next is bad\nrgb(0 0 0) nocolour\nsilver\n"
                           "rgb(0 0 0) /* between */ white\n");
    const Run run = m_binary->run({u"--contrast"_s, u"-"_s, u"--size"_s, u"18"_s}, input);
    QCOMPARE(run.status, 2);
    const contrast::Judgement grey = expectedJudgement(u"777"_s, u"white"_s, {18, 400});
    const contrast::Judgement black = expectedJudgement(u"black"_s, u"white"_s, {18, 400});
    const panel::ContrastLineText g = panel::contrastLineText(grey);
    const panel::ContrastLineText k = panel::contrastLineText(black);
    QCOMPARE(run.out, u"#777777\t#FFFFFF\t"_s + g.ratio + u"\t"_s + g.apca + u"\n"_s +
                          u"#000000\t#FFFFFF\t"_s + k.ratio + u"\t"_s + k.apca + u"\n"_s);
    const QStringList messages = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages[0].startsWith(u"pigmora: 3 行目: "_s) && messages[0].contains(u"nocolour"_s),
             qPrintable(messages[0]));
    QVERIFY2(messages[1].startsWith(u"pigmora: 4 行目: "_s), qPrintable(messages[1]));
    const Run english =
        m_binary->run({u"--contrast"_s, u"-"_s}, "\n\nwhite\n", QStringLiteral("en_US.UTF-8"));
    QCOMPARE(english.status, 2);
    QVERIFY2(english.err.startsWith(u"pigmora: line 3: "_s), qPrintable(english.err));
}

void ContrastCommandTest::jsonLinesFromStandardInput()
{
    const Run run = m_binary->run({u"--contrast"_s, u"-"_s, u"--json"_s}, "777 white\n#000 #fff\n");
    QCOMPARE(run.status, 1);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0],
             m_binary->run({u"--contrast"_s, u"777"_s, u"white"_s, u"--json"_s}).out.trimmed());
    QCOMPARE(lines[1],
             m_binary->run({u"--contrast"_s, u"#000"_s, u"#fff"_s, u"--json"_s}).out.trimmed());
}

void ContrastCommandTest::aPairIsJudgedAsEachViewerSeesIt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("visions");
    QTest::addColumn<int>("status");
    // The viewers of the menu: each dichromacy, the anomalous trichromacy of the same cone
    // at 0.5, and achromatopsia.
    const QStringList all{u"protanopia"_s,        u"protanomaly:0.5"_s, u"deuteranopia"_s,
                          u"deuteranomaly:0.5"_s, u"tritanopia"_s,      u"tritanomaly:0.5"_s,
                          u"achromatopsia"_s};
    // Red on black passes AA (5.25), but not as a protanope sees it (3.08).
    QTest::newRow("red on black, protanopia")
        << QStringList{u"--contrast"_s, u"red"_s, u"black"_s, u"--vision"_s, u"protanopia"_s}
        << QStringList{u"protanopia"_s} << 1;
    QTest::newRow("red on black, deuteranopia")
        << QStringList{u"--contrast"_s, u"red"_s, u"black"_s, u"--vision=deuteranopia"_s}
        << QStringList{u"deuteranopia"_s} << 0;
    QTest::newRow("red on black, all")
        << QStringList{u"--contrast"_s, u"red"_s, u"black"_s, u"--vision"_s, u"all"_s} << all << 1;
    // Milder than the protanope's 3.08, but still short of 4.5: 4.27.
    QTest::newRow("red on black, protanomaly 0.5")
        << QStringList{u"--contrast"_s, u"red"_s, u"black"_s, u"--vision"_s, u"protanomaly:0.5"_s}
        << QStringList{u"protanomaly:0.5"_s} << 1;
    QTest::newRow("777777 on white, deuteranomaly 0.6")
        << QStringList{u"--contrast"_s, u"777777"_s, u"white"_s, u"--vision"_s,
                       u"deuteranomaly:0.6"_s}
        << QStringList{u"deuteranomaly:0.6"_s} << 1;
    // Between tenths, and written back in its shortest form.
    QTest::newRow("red on black, deuteranomaly .65")
        << QStringList{u"--contrast"_s, u"red"_s, u"black"_s, u"--vision=deuteranomaly:.65"_s}
        << QStringList{u"deuteranomaly:0.65"_s} << 0;
    QTest::newRow("red on black, all, large text")
        << QStringList{u"--vision"_s, u"all"_s,    u"--contrast"_s, u"red"_s,
                       u"black"_s,    u"--size"_s, u"18"_s}
        << all << 0;
    QTest::newRow("3366CC on white, all")
        << QStringList{u"--contrast"_s, u"#36c"_s, u"white"_s, u"--vision"_s, u"all"_s} << all << 0;
    // The text is mixed over the background first (a grey), then simulated.
    QTest::newRow("text with alpha, tritanopia")
        << QStringList{u"--contrast"_s, u"rgb(0 0 255 / 50%)"_s, u"yellow"_s, u"--vision"_s,
                       u"tritanopia"_s}
        << QStringList{u"tritanopia"_s} << 1;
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
    const Run json = m_binary->run(arguments + QStringList{u"--json"_s});
    QCOMPARE(rows.status, status);
    QCOMPARE(json.status, status);
    QCOMPARE(rows.err, QString());
    const QStringList lines = rows.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList objects = json.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), visions.size());
    QCOMPARE(objects.size(), visions.size());
    for (qsizetype i = 0; i < visions.size(); ++i) {
        const vision::Viewer v = *vision::viewerForKeyword(visions[i].toStdString());
        const contrast::Srgb8 seenText = vision::simulate(v, fg),
                              seenBackground = vision::simulate(v, bg);
        const contrast::Judgement j = contrast::judge(seenText, seenBackground, size);
        const panel::ContrastLineText line = panel::contrastLineText(j);
        QCOMPARE(lines[i], visions[i] + u"\t"_s + css::formatHex(seenText) + u"\t"_s +
                               css::formatHex(seenBackground) + u"\t"_s + line.ratio + u"\t"_s +
                               line.apca);
        const QJsonObject o = QJsonDocument::fromJson(objects[i].toUtf8()).object();
        // The vision's name, and an anomalous trichromacy's severity as a number of its own.
        QCOMPARE(o.value(u"vision"_s).toString(), visions[i].section(QLatin1Char(':'), 0, 0));
        QCOMPARE(o.contains(u"severity"_s), v.isAnomalous());
        if (v.isAnomalous())
            QCOMPARE(o.value(u"severity"_s).toDouble(), v.severity);
        QCOMPARE(o.value(u"text"_s).toString(), css::formatHex(seenText));
        QCOMPARE(o.value(u"background"_s).toString(), css::formatHex(seenBackground));
        QCOMPARE(o.value(u"ratio"_s).toDouble(), j.ratio);
        QCOMPARE(o.value(u"ratio_text"_s).toString(), panel::ratioText(j.hundredths));
        QCOMPARE(o.value(u"aa"_s).toBool(), j.meetsAA);
        QCOMPARE(o.value(u"apca_lc"_s).toDouble(), j.lc);
    }
}

void ContrastCommandTest::visionJsonAddsTheViewerToTheSameKeys()
{
    const Run run = m_binary->run(
        {u"--contrast"_s, u"#FF0000"_s, u"#000000"_s, u"--vision"_s, u"protanopia"_s, u"--json"_s});
    QCOMPARE(run.out,
             QStringLiteral("{\"text\":\"#5E5E0D\",\"background\":\"#000000\",\"ratio\":"
                            "3.0828298223163286,\"ratio_text\":\"3.08\",\"large\":false,\"aa\":"
                            "false,\"aaa\":false,\"apca_lc\":-18.544995389444605,\"apca_level\":"
                            "75,\"apca\":false,\"vision\":\"protanopia\"}\n"));
    const Run anomalous = m_binary->run({u"--contrast"_s, u"#FF0000"_s, u"#000000"_s, u"--vision"_s,
                                         u"deuteranomaly:0.6"_s, u"--json"_s});
    QCOMPARE(anomalous.out,
             QStringLiteral("{\"text\":\"#BB7D00\",\"background\":\"#000000\",\"ratio\":"
                            "6.046405340325914,\"ratio_text\":\"6.04\",\"large\":false,\"aa\":"
                            "true,\"aaa\":false,\"apca_lc\":-39.74634869782281,\"apca_level\":"
                            "75,\"apca\":false,\"vision\":\"deuteranomaly\",\"severity\":0.6}\n"));
}

void ContrastCommandTest::pairsFromStandardInputAsEachViewerSeesThem()
{
    const QByteArray input("red black\n# a comment\n#000 #fff\n");
    const Run run =
        m_binary->run({u"--contrast"_s, u"-"_s, u"--vision"_s, u"all"_s, u"--json"_s}, input);
    QCOMPARE(run.status, 1);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 14);
    const Run red = m_binary->run(
        {u"--contrast"_s, u"red"_s, u"black"_s, u"--vision"_s, u"all"_s, u"--json"_s});
    const Run black = m_binary->run(
        {u"--contrast"_s, u"#000"_s, u"#fff"_s, u"--vision"_s, u"all"_s, u"--json"_s});
    QCOMPARE(lines.mid(0, 7), red.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    QCOMPARE(lines.mid(7, 7), black.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    QCOMPARE(black.status, 0);
    // A pair that passes for every viewer, alone, passes; a bad line still gives 2.
    QCOMPARE(
        m_binary->run({u"--contrast"_s, u"-"_s, u"--vision"_s, u"all"_s}, "#000 #fff\n").status, 0);
    const Run bad = m_binary->run({u"--contrast"_s, u"-"_s, u"--vision"_s, u"all"_s},
                                  "#000 #fff\nnocolour white\n");
    QCOMPARE(bad.status, 2);
    QCOMPARE(bad.out.count(QLatin1Char('\n')), 7);
}

void ContrastCommandTest::linesAreSplitIntoTwoColours_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("skipped");
    QTest::addColumn<QStringList>("colours");

    QTest::newRow("two words") << u"777 white"_s << false << QStringList{u"777"_s, u"white"_s};
    QTest::newRow("spaces inside a function") << u"  rgb(119 119 119)\twhite  "_s << false
                                              << QStringList{u"rgb(119 119 119)"_s, u"white"_s};
    QTest::newRow("two functions")
        << "oklch(40% 0.1 250) hsl(0 0% 98% / 0.5)" << false
        << QStringList{u"oklch(40% 0.1 250)"_s, u"hsl(0 0% 98% / 0.5)"_s};
    QTest::newRow("a comment between")
        << u"#000 /* a b */ #fff"_s << false << QStringList{u"#000"_s, u"#fff"_s};
    QTest::newRow("a comment in a word")
        << u"#000/* a b */ #fff"_s << false << QStringList{u"#000/* a b */"_s, u"#fff"_s};
    QTest::newRow("hex codes are no comment")
        << u"#777 #FFF"_s << false << QStringList{u"#777"_s, u"#FFF"_s};
    QTest::newRow("one word") << "white" << false << QStringList{};
    QTest::newRow("three words") << "black on white" << false << QStringList{};
    QTest::newRow("a space before the parenthesis")
        << "rgb (1 2 3) white" << false << QStringList{};
    QTest::newRow("comment") << "# headings" << true << QStringList{};
    QTest::newRow("comment of marks") << "#### ####" << true << QStringList{};
    QTest::newRow("blank") << " \t " << true << QStringList{};
    QTest::newRow("comment without a space") << "#comment without space" << true << QStringList{};
    QTest::newRow("comment in capitals") << "#TODO check these" << true << QStringList{};
    QTest::newRow("a hex code of letters is a colour")
        << u"#fade #fff"_s << false << QStringList{u"#fade"_s, u"#fff"_s};
    QTest::newRow("a mistyped hex code is no comment")
        << u"#12345 white"_s << false << QStringList{u"#12345"_s, u"white"_s};
    QTest::newRow("hex letters alone are no comment")
        << u"#abcde white"_s << false << QStringList{u"#abcde"_s, u"white"_s};
    QTest::newRow("a trailing comment")
        << u"767676 FFFFFF # trailing"_s << false << QStringList{u"767676"_s, u"FFFFFF"_s};
    QTest::newRow("a trailing comment without a space")
        << u"767676 FFFFFF #trailing (see above"_s << false
        << QStringList{u"767676"_s, u"FFFFFF"_s};
    QTest::newRow("hex codes and a trailing comment")
        << u"#777 #FFF ## note"_s << false << QStringList{u"#777"_s, u"#FFF"_s};
    QTest::newRow("a third colour is no comment") << "777 fff #000" << false << QStringList{};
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

void ContrastCommandTest::commentsInStandardInputArePassedOver()
{
    const Run run = m_binary->run({u"--contrast"_s, u"-"_s},
                                  "#comment without space\n767676 FFFFFF # trailing\n#777 #FFF\n");
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 1);
    const QStringList rows = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 2);
    QVERIFY2(rows[0].startsWith(u"#767676\t#FFFFFF\t4.54:1"_s), qPrintable(rows[0]));
    QVERIFY2(rows[1].startsWith(u"#777777\t#FFFFFF\t4.47:1"_s), qPrintable(rows[1]));
}

void ContrastCommandTest::theCommandLineSpeaksEnglishWhereNoLanguageIsAsked_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("english");
    QTest::newRow("LANG unset") << QString() << true;
    QTest::newRow("C") << "C" << true;
    QTest::newRow("POSIX") << "POSIX" << true;
    QTest::newRow("C.UTF-8") << "C.UTF-8" << true;
    QTest::newRow("Japanese") << "ja_JP.UTF-8" << false;
    QTest::newRow("English") << "en_US.UTF-8" << true;
}

void ContrastCommandTest::theCommandLineSpeaksEnglishWhereNoLanguageIsAsked()
{
    QFETCH(QString, language);
    QFETCH(bool, english);
    const Run help = m_binary->run({u"--help"_s}, {}, language);
    QCOMPARE(help.out.startsWith(u"Usage: pigmora"_s), english);
    QCOMPARE(help.out.startsWith(QStringLiteral("使い方: pigmora")), !english);
    const Run pair = m_binary->run({u"--contrast"_s, u"777"_s, u"white"_s}, {}, language);
    QCOMPARE(pair.out.endsWith(english ? QStringLiteral(" body text\n")
                                       : QStringLiteral(" 通常の文字\n")),
             true);
    const Run bad = m_binary->run({u"--contrast"_s, u"777"_s, u"whit"_s}, {}, language);
    QCOMPARE(bad.err.startsWith(u"pigmora: the background colour"_s), english);
    const Run fix =
        m_binary->run({u"--contrast"_s, u"777"_s, u"white"_s, u"--fix"_s}, {}, language);
    QCOMPARE(fix.out.contains(english ? QStringLiteral("\nText colour AA: #767676 (4.54:1)\n")
                                      : QStringLiteral("\n文字色 AA: #767676 (4.54:1)\n")),
             true);
    const Run usage = m_binary->run({u"--bogus"_s}, {}, language);
    QCOMPARE(usage.err.contains(u"Usage: pigmora"_s), english);
    // JSON is the same everywhere.
    QCOMPARE(m_binary->run({u"--contrast"_s, u"777"_s, u"white"_s, u"--json"_s}, {}, language).out,
             m_binary->run({u"--contrast"_s, u"777"_s, u"white"_s, u"--json"_s}).out);
}

void ContrastCommandTest::languageIsNotHeardInTheCLocale_data()
{
    // The variables as a shell sets them before the binary (LANG unset unless named).
    QTest::addColumn<QString>("variables");
    QTest::addColumn<bool>("english");
    // A Japanese desktop's LANGUAGE inherited by a script that asks for the C locale, the
    // way scripts ask for output that does not depend on the user's language.
    QTest::newRow("LANGUAGE=ja:en LC_ALL=C") << "LANGUAGE=ja:en LC_ALL=C" << true;
    QTest::newRow("LANGUAGE=ja LC_ALL=POSIX") << "LANGUAGE=ja LC_ALL=POSIX" << true;
    QTest::newRow("LANGUAGE=ja LANG=C") << "LANGUAGE=ja LANG=C" << true;
    QTest::newRow("LANGUAGE=ja, no locale") << "LANGUAGE=ja" << true;
    QTest::newRow("LANGUAGE=ja LANG=ja_JP.UTF-8 LC_ALL=C")
        << "LANGUAGE=ja LANG=ja_JP.UTF-8 LC_ALL=C" << true;
    QTest::newRow("LANGUAGE=ja LANG=ja_JP.UTF-8 LC_MESSAGES=C")
        << "LANGUAGE=ja LANG=ja_JP.UTF-8 LC_MESSAGES=C" << true;
    // Under a locale of a language, LANGUAGE chooses.
    QTest::newRow("LANGUAGE=ja:en LANG=en_US.UTF-8") << "LANGUAGE=ja:en LANG=en_US.UTF-8" << false;
    QTest::newRow("LANGUAGE=en LANG=ja_JP.UTF-8") << "LANGUAGE=en LANG=ja_JP.UTF-8" << true;
    QTest::newRow("LANGUAGE=ja LC_MESSAGES=en_US.UTF-8 LANG=C")
        << "LANGUAGE=ja LC_MESSAGES=en_US.UTF-8 LANG=C" << false;
    QTest::newRow("LC_MESSAGES=ja_JP.UTF-8 LANG=C") << "LC_MESSAGES=ja_JP.UTF-8 LANG=C" << false;
}

void ContrastCommandTest::languageIsNotHeardInTheCLocale()
{
    QFETCH(QString, variables);
    QFETCH(bool, english);
    const QString script = variables + QStringLiteral(" \"$@\"");
    const Run help = m_binary->runIn(script, {u"--help"_s}, {}, QString());
    QCOMPARE(help.status, 0);
    QVERIFY2(help.out.startsWith(english ? QStringLiteral("Usage: pigmora")
                                         : QStringLiteral("使い方: pigmora")),
             qPrintable(help.out.left(40)));
    const Run bad = m_binary->runIn(script, {u"--contrast"_s, u"777"_s, u"whit"_s}, {}, QString());
    QCOMPARE(bad.err.startsWith(u"pigmora: the background colour"_s), english);
}

void ContrastCommandTest::aFailedWriteIsSaidAndEndsWithTwo_data()
{
    QTest::addColumn<QString>("redirect");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("reason");

    const QByteArray pairs("777 white\n#000 #fff\n");
    const struct
    {
        const char *name;
        QStringList arguments;
        QByteArray input;
    } commands[] = {
        {"a pair", {u"--contrast"_s, u"000"_s, u"fff"_s}, {}},
        {"a failing pair", {u"--contrast"_s, u"777"_s, u"white"_s}, {}},
        {"pairs from standard input", {u"--contrast"_s, u"-"_s}, pairs},
        {"JSON for every vision",
         {u"--contrast"_s, u"red"_s, u"black"_s, u"--json"_s, u"--vision"_s, u"all"_s},
         {}},
        {"help", {u"--help"_s}, {}},
        {"version", {u"--version"_s}, {}},
    };
    for (const auto &c : commands) {
        QTest::addRow("%s, full disk", c.name)
            << ">/dev/full" << c.arguments << c.input << "No space left on device";
        QTest::addRow("%s, closed output", c.name)
            << ">&-" << c.arguments << c.input << "Bad file descriptor";
    }
}

void ContrastCommandTest::aFailedWriteIsSaidAndEndsWithTwo()
{
    QFETCH(QString, redirect);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, reason);
    const Run run =
        m_binary->runIn(QStringLiteral("\"$@\" %1").arg(redirect), arguments, input, u"C.UTF-8"_s);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, u"pigmora: cannot write to standard output: "_s + reason + u"\n"_s);
}

void ContrastCommandTest::aReaderThatGoesAwayEndsTheRunEarly()
{
    // SIGPIPE ignored, as some shells and CI runners leave it: the write fails with
    // EPIPE instead. The feeder of 200,000 lines sees its reader stop long before its
    // end (its own write fails), where today's reading to the end lets it finish.
    const Run run =
        m_binary->runIn(u"trap '' PIPE; yes '777 white' | head -n 200000 | \"$@\" | head -n 1; "
                        "echo \"feeder ${PIPESTATUS[1]} pigmora ${PIPESTATUS[2]}\""_s,
                        {u"--contrast"_s, u"-"_s}, {}, u"C.UTF-8"_s);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(u"#777777\t#FFFFFF\t4.47:1"_s), qPrintable(lines[0]));
    QVERIFY2(lines[1].endsWith(u" pigmora 2"_s) && !lines[1].startsWith(u"feeder 0"_s),
             qPrintable(lines[1]));
    QVERIFY2(run.err.contains(u"pigmora: cannot write to standard output: Broken pipe\n"_s),
             qPrintable(run.err));
}

void ContrastCommandTest::aNonBlockingOutputIsWaitedFor()
{
    // Standard output a pipe left non-blocking, as a terminal is after some programs and
    // some runtimes hand pipes on: once its buffer is full it says "try again". The reader
    // reads nothing until the program has filled it and waits to write more (or has
    // ended), then everything.
    const char *reader = R"(
import fcntl, os, subprocess, sys
r, w = os.pipe()
fcntl.fcntl(w, fcntl.F_SETFL, fcntl.fcntl(w, fcntl.F_GETFL) | os.O_NONBLOCK)
child = subprocess.Popen(sys.argv[1:], stdout=w)
os.close(w)
def waits_to_write():
    try:
        with open("/proc/%d/syscall" % child.pid) as call:
            return call.read().split()[0] in ("7", "271")  # poll, ppoll
    except (OSError, IndexError):
        return False
while child.poll() is None and not waits_to_write():
    os.sched_yield()
lines = 0
while True:
    piece = os.read(r, 65536)
    if not piece:
        break
    lines += piece.count(b"\n")
print("lines", lines, "status", child.wait())
)";
    const Run run = m_binary->runIn(
        QStringLiteral("yes '777 white' | head -n 20000 | /usr/bin/python3 -c '%1' \"$@\"")
            .arg(QString::fromLatin1(reader)),
        {u"--contrast"_s, u"-"_s}, {}, u"C.UTF-8"_s);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, QStringLiteral("lines 20000 status 1\n"));
}

void ContrastCommandTest::aNonBlockingInputIsWaitedFor()
{
    // Standard input a pipe left non-blocking: while nothing has come it says "try again",
    // which is no end of the input. The feeder writes only once the program waits for it
    // (or has ended).
    const char *feeder = R"(
import fcntl, os, subprocess, sys
r, w = os.pipe()
fcntl.fcntl(r, fcntl.F_SETFL, fcntl.fcntl(r, fcntl.F_GETFL) | os.O_NONBLOCK)
child = subprocess.Popen(sys.argv[1:], stdin=r)
os.close(r)
def waits_to_read():
    try:
        with open("/proc/%d/syscall" % child.pid) as call:
            return call.read().split()[0] in ("7", "271")  # poll, ppoll
    except (OSError, IndexError):
        return False
while child.poll() is None and not waits_to_read():
    os.sched_yield()
try:
    os.write(w, b"777 white\n#000 #fff\n")
except BrokenPipeError:
    pass
os.close(w)
print("status", child.wait())
)";
    const Run run = m_binary->runIn(
        QStringLiteral("/usr/bin/python3 -c '%1' \"$@\"").arg(QString::fromLatin1(feeder)),
        {u"--contrast"_s, u"-"_s}, {}, u"C.UTF-8"_s);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out,
             QStringLiteral("#777777\t#FFFFFF\t4.47:1 AA × AAA ×\tLc 71 × (75) body text\n"
                            "#000000\t#FFFFFF\t21.00:1 AA ✓ AAA ✓\tLc 106 ✓ (75) body text\n"
                            "status 1\n"));
}

void ContrastCommandTest::anOverlongLineIsABadLineAndCostsNoMemory()
{
    const QByteArray longLine(cli::LineReader::MaxLineBytes + 1, 'a');
    const Run run = m_binary->run({u"--contrast"_s, u"-"_s},
                                  "777 white\n" + longLine + "\n#000 #fff\n" + longLine);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out.count(QLatin1Char('\n')), 2);
    QCOMPARE(run.err, QStringLiteral("pigmora: 2 行目: 行が長すぎます（16384 バイトまで）\n"
                                     "pigmora: 4 行目: 行が長すぎます（16384 バイトまで）\n"));
    // One line at the limit is read.
    const Run longest = m_binary->run(
        {u"--contrast"_s, u"-"_s},
        "777 /*" + QByteArray(cli::LineReader::MaxLineBytes - 16, ' ') + "*/ white\n");
    QCOMPARE(longest.err, QString());
    QCOMPARE(longest.status, 1);

    // A line of 300 MB, through a pipe: read in pieces, it costs the program no more
    // than a short one. Reading it whole took three times its size.
    const Run huge = m_binary->runIn(u"head -c 300000000 /dev/zero | tr '\\0' a | \"$@\""_s,
                                     {u"--contrast"_s, u"-"_s}, {}, u"C.UTF-8"_s);
    QCOMPARE(huge.status, 2);
    QCOMPARE(huge.err, QStringLiteral("pigmora: line 1: the line is too long (at most 16384 "
                                      "bytes)\n"));
    rusage usage{};
    QCOMPARE(getrusage(RUSAGE_CHILDREN, &usage), 0);
    // Kilobytes: the largest of every program this test ran, the sanitizers' own
    // memory included.
    QVERIFY2(usage.ru_maxrss < 200 * 1024, qPrintable(QString::number(usage.ru_maxrss)));
}

void ContrastCommandTest::aReadFailureEndsWithTwo()
{
    // Standard input opened for writing only: every read fails.
    const Run run =
        m_binary->runIn(u"\"$@\" 0>/dev/null"_s, {u"--contrast"_s, u"-"_s}, {}, u"C.UTF-8"_s);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, QStringLiteral("pigmora: cannot read standard input: Bad file descriptor\n"));
    // Closed, it fails the same way, and no file the program opens takes its place.
    const Run closed =
        m_binary->runIn(u"\"$@\" <&-"_s, {u"--contrast"_s, u"-"_s}, {}, u"C.UTF-8"_s);
    QCOMPARE(closed.status, 2);
    QCOMPARE(closed.err, run.err);
}

void ContrastCommandTest::badInputIsQuotedSafely_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    // What the message must quote.
    QTest::addColumn<QString>("shown");

    const QString escapes = QStringLiteral("\x1B]2;pwned\a\x1B[2J\x1B[31mX");
    const QString shownEscapes = QStringLiteral("\"\\x1B]2;pwned\\x07\\x1B[2J\\x1B[31mX\"");
    QTest::newRow("a text colour of escapes")
        << QStringList{u"--contrast"_s, escapes, u"white"_s} << QByteArray() << shownEscapes;
    QTest::newRow("a background of escapes")
        << QStringList{u"--contrast"_s, u"white"_s, escapes} << QByteArray() << shownEscapes;
    QTest::newRow("an option of escapes")
        << QStringList{u"--contrast"_s, u"white"_s, u"black"_s, u"--"_s + escapes} << QByteArray()
        << "\"--\\x1B]2;pwned\\x07\\x1B[2J\\x1B[31mX\"";
    QTest::newRow("a line of escapes")
        << QStringList{u"--contrast"_s, u"-"_s} << escapes.toUtf8() + " white\n"
        << shownEscapes;
    QTest::newRow("a line that is no pair, with escapes")
        << QStringList{u"--contrast"_s, u"-"_s} << QByteArray("a\x1B[2Jb c d\n")
        << u"\"a\\x1B[2Jb c d\""_s;
    QTest::newRow("a bidi override and a line separator")
        << QStringList{u"--contrast"_s, QStringLiteral("a\u202Eb\u2028c"), u"white"_s}
        << QByteArray() << "\"a\\u{202E}b\\u{2028}c\"";
    QTest::newRow("a line end and a tab in an argument")
        << QStringList{u"--contrast"_s, u"a\nb\tc\rd"_s, u"white"_s} << QByteArray()
        << u"\"a\\nb\\tc\\rd\""_s;
    const QString forty = QString(38, QLatin1Char('x'));
    QTest::newRow("a long colour, its first 40 characters")
        << QStringList{u"--contrast"_s, u"日本"_s + forty + QString(10000, u'y'), u"white"_s}
        << QByteArray() << u"\"日本"_s + forty + u"…\""_s;
    const QString smile = QStringLiteral("\U0001F600");
    QTest::newRow("characters beyond the BMP count once")
        << QStringList{u"--contrast"_s, smile.repeated(41), u"white"_s} << QByteArray()
        << u"\""_s + smile.repeated(40) + u"…\""_s;
    QTest::newRow("a long line, its first 40 characters")
        << QStringList{u"--contrast"_s, u"-"_s} << "a b " + QByteArray(10000, 'z') + "\n"
        << u"\"a b "_s + QString(36, QLatin1Char('z')) + u"…\""_s;
}

void ContrastCommandTest::badInputIsQuotedSafely()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, shown);
    const Run run = m_binary->run(arguments, input);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(shown), qPrintable(run.err));
    for (QChar c : run.err)
        QVERIFY2(c == QLatin1Char('\n') ||
                     (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format &&
                      c.category() != QChar::Separator_Line),
                 qPrintable(QString::number(c.unicode(), 16)));
    QVERIFY2(run.err.size() < 1000, qPrintable(QString::number(run.err.size())));
}

void ContrastCommandTest::aPairWrittenAsCssIsReadLikeAPaste_data()
{
    QTest::addColumn<QString>("css");
    // The pair as two colours.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");

    QTest::newRow("declarations") << "color: #333; background: #fafafa"
                                  << "#333"
                                  << "#fafafa";
    QTest::newRow("background first, !important")
        << "background-color: #06c !important; color: #fff;"
        << "#fff"
        << "#06c";
    QTest::newRow("text with alpha") << "color: rgb(0 0 0 / 50%);\nbackground: white"
                                     << "rgb(0 0 0 / 50%)"
                                     << "white";
    QTest::newRow("property names in capitals") << "COLOR: navy; Background-Color: #FFFFE0"
                                                << "navy"
                                                << "#FFFFE0";
}

void ContrastCommandTest::aPairWrittenAsCssIsReadLikeAPaste()
{
    QFETCH(QString, css);
    QFETCH(QString, text);
    QFETCH(QString, background);
    const css::PairParse paste = css::parsePair(css);
    QVERIFY(paste.ok());
    const Run asCss = m_binary->run({u"--contrast"_s, css, u"--size"_s, u"18"_s});
    const Run asPair = m_binary->run({u"--contrast"_s, text, background, u"--size"_s, u"18"_s});
    QCOMPARE(asCss.err, QString());
    QCOMPARE(asCss.out, asPair.out);
    QCOMPARE(asCss.status, asPair.status);
    QCOMPARE(m_binary->run({u"--contrast"_s, css, u"--json"_s, u"--fix"_s}).out,
             m_binary->run({u"--contrast"_s, text, background, u"--json"_s, u"--fix"_s}).out);
    // A rule as a style sheet or an inspector copies it reads as the paste reads it.
    const QString rule = u".btn { "_s + css + u" }"_s;
    const css::PairParse pastedRule = css::parsePair(rule);
    const Run asRule = m_binary->run({u"--contrast"_s, rule, u"--size"_s, u"18"_s});
    if (pastedRule.ok() && pastedRule.pair->kind == css::PairKind::TextAndBackground) {
        QCOMPARE(asRule.err, QString());
        QCOMPARE(asRule.out, asPair.out);
    } else {
        QCOMPARE(asRule.status, 2);
    }
}

void ContrastCommandTest::cssThatIsNoPairIsNamed_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("message");
    QTest::newRow("no background") << "color: #333;"
                                   << "pigmora: CSS \"color: #333;\" に背景色（background-color か "
                                      "background）がありません\n";
    QTest::newRow("no text colour")
        << "background: #fafafa"
        << "pigmora: CSS \"background: #fafafa\" に文字色（color）がありません\n";
    QTest::newRow("a bad colour")
        << "color: #33; background: #fff"
        << "pigmora: CSS \"color: #33; background: #fff\" を読めません（8 文字目）\n";
}

void ContrastCommandTest::cssThatIsNoPairIsNamed()
{
    QFETCH(QString, css);
    QFETCH(QString, message);
    const Run run = m_binary->run({u"--contrast"_s, css});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, message);
}

void ContrastCommandTest::fixProposesWhatTheMenuProposes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("everyVision");
    QTest::newRow("grey on white") << "777"
                                   << "white" << 12.0 << false;
    QTest::newRow("grey on white, large") << "#949494"
                                          << "white" << 18.0 << false;
    QTest::newRow("passes already") << "white"
                                    << "#333" << 12.0 << false;
    QTest::newRow("red on black, every vision") << "red"
                                                << "black" << 12.0 << true;
    QTest::newRow("blue on white, every vision") << "#36c"
                                                 << "white" << 24.0 << true;
}

void ContrastCommandTest::fixProposesWhatTheMenuProposes()
{
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(double, points);
    QFETCH(bool, everyVision);
    const contrast::TextSize size{points, 400};
    const contrast::Srgb8 bg = css::parseColour(background).colour->composite(css::PageWhite);
    const contrast::Srgb8 fg = css::parseColour(text).colour->composite(bg);
    QStringList arguments{u"--contrast"_s, text, background, u"--size"_s, QString::number(points)};
    if (everyVision)
        arguments += QStringList{u"--vision"_s, u"all"_s};

    QList<panel::FixMeasure> measures{panel::FixMeasure::AA, panel::FixMeasure::AAA,
                                      panel::FixMeasure::Apca};
    if (everyVision)
        measures.append(panel::FixMeasure::AAForEveryVision);
    const QStringList measureNames{u"AA"_s, u"AAA"_s, u"APCA"_s, u"AA（すべての見え方）"_s};
    const QStringList jsonKeys{u"aa"_s, u"aaa"_s, u"apca"_s, u"aa_every_vision"_s};
    QStringList lines;
    QJsonObject fix;
    for (contrast::Side side : {contrast::Side::Text, contrast::Side::Background}) {
        const QString sideName = side == contrast::Side::Text ? u"文字色"_s : u"背景色"_s;
        QJsonObject entries;
        for (panel::FixMeasure m : measures) {
            const panel::FixProposal p = panel::fixProposal(side, m, fg, bg, size);
            const QString name = measureNames[int(m)];
            QJsonValue entry;
            if (!p.colour) {
                lines << sideName + u" "_s + name + u": この色相では届きません"_s;
            } else {
                const QString code = css::formatHex(*p.colour);
                QJsonObject o{{u"colour"_s, code}, {u"passes_already"_s, p.passesAlready}};
                if (m == panel::FixMeasure::Apca)
                    o.insert(u"apca_lc"_s, p.lc);
                else
                    o.insert(u"ratio_text"_s, panel::ratioText(p.hundredths));
                entry = o;
                lines << (p.passesAlready ? sideName + u" "_s + name + u": 合格済み"_s
                          : m == panel::FixMeasure::Apca
                              ? QStringLiteral("%1 APCA: %2 (Lc %3)")
                                    .arg(sideName, code, QString::number(int(std::trunc(p.lc))))
                              : QStringLiteral("%1 %2: %3 (%4:1)")
                                    .arg(sideName, name, code, panel::ratioText(p.hundredths)));
            }
            entries.insert(jsonKeys[int(m)], entry.isUndefined() ? QJsonValue() : entry);
        }
        fix.insert(side == contrast::Side::Text ? u"text"_s : u"background"_s, entries);
    }

    // After the results as they are, the exit status as without --fix.
    const Run without = m_binary->run(arguments);
    const Run with = m_binary->run(arguments + QStringList{u"--fix"_s});
    QCOMPARE(with.err, QString());
    QCOMPARE(with.status, without.status);
    QCOMPARE(with.out, without.out + lines.join(QLatin1Char('\n')) + u"\n"_s);

    // In JSON, in each object, beside the keys without it.
    const Run json = m_binary->run(arguments + QStringList{u"--json"_s, u"--fix"_s});
    const Run plainJson = m_binary->run(arguments + QStringList{u"--json"_s});
    QCOMPARE(json.status, without.status);
    const QStringList objects = json.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList plainObjects = plainJson.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(objects.size(), everyVision ? qsizetype(vision::Simulated.size()) : 1);
    for (qsizetype i = 0; i < objects.size(); ++i) {
        QJsonObject o = QJsonDocument::fromJson(objects[i].toUtf8()).object();
        QCOMPARE(o.take(u"fix"_s).toObject(), fix);
        QCOMPARE(o, QJsonDocument::fromJson(plainObjects[i].toUtf8()).object());
    }

    // From standard input, each proposal follows its row, after a tab.
    const QStringList rest = arguments.mid(3);
    const Run rows = m_binary->run(QStringList{u"--contrast"_s, u"-"_s, u"--fix"_s} + rest,
                                   (text + u" "_s + background + u"\n"_s).toUtf8());
    QCOMPARE(rows.status, without.status);
    const QStringList rowLines = rows.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(rowLines.mid(rowLines.size() - lines.size()), [&] {
        QStringList tabbed;
        for (const QString &l : lines)
            tabbed << u"\t"_s + l;
        return tabbed;
    }());
}

QTEST_GUILESS_MAIN(ContrastCommandTest)
#include "tst_contrastcommand.moc"
