#include "cli/contrastcommand.h"

#include "cli/commandline.h"
#include "cli/linereader.h"
#include "cli/output.h"
#include "css/csscolour.h"
#include "css/cssformat.h"
#include "css/csspair.h"
#include "css/hexcode.h"
#include "report/contrastlinetext.h"
#include "report/fixproposal.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringBuilder>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace cli {

namespace {

// Which colour of the pair a message names.
enum class Role
{
    Text,
    Background
};

QString colourError(Role role, QStringView given, const css::ParseFailure &failure)
{
    const QString text = quoted(given);
    const QString at = QString::number(failure.position + 1);
    if (role == Role::Text) {
        //: %1 is the colour as given, %2 where in it the reading stopped (1 for its
        //: first character).
        return QCoreApplication::translate("cli::CommandLine",
                                           "文字色 %1 を色として読めません（%2 文字目）")
            .arg(text, at);
    }
    //: %1 is the colour as given, %2 where in it the reading stopped (1 for its first
    //: character).
    return QCoreApplication::translate("cli::CommandLine",
                                       "背景色 %1 を色として読めません（%2 文字目）")
        .arg(text, at);
}

QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString boolean(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The Fix menu's entries for the pair as it is, in the menu's order: each side's AA,
// AAA and APCA, and AA for every vision where the pair is judged for viewers.
struct Proposed
{
    contrast::Side side;
    panel::FixMeasure measure;
    panel::FixProposal proposal;
};

QList<Proposed> fixEntries(const PairResult &result, const Command &command)
{
    QList<Proposed> entries;
    for (contrast::Side side : {contrast::Side::Text, contrast::Side::Background}) {
        QList<panel::FixMeasure> measures{panel::FixMeasure::AA, panel::FixMeasure::AAA,
                                          panel::FixMeasure::Apca};
        if (!command.visions.isEmpty())
            measures.append(panel::FixMeasure::AAForEveryVision);
        for (panel::FixMeasure measure : measures)
            entries.append(
                {side, measure,
                 panel::fixProposal(side, measure, result.text, result.background, command.size)});
    }
    return entries;
}

// The menu's own texts, from its translations (marked where they are used, so that the
// translation file keeps them for both).
QString menuText(const char *source)
{
    return QCoreApplication::translate("panel::ContrastLine", source);
}

QString measureName(panel::FixMeasure measure)
{
    switch (measure) {
    case panel::FixMeasure::AA:
        return QStringLiteral("AA");
    case panel::FixMeasure::AAA:
        return QStringLiteral("AAA");
    case panel::FixMeasure::Apca:
        return QStringLiteral("APCA");
    case panel::FixMeasure::AAForEveryVision:
        break;
    }
    return menuText(QT_TRANSLATE_NOOP("panel::ContrastLine", "AA（すべての見え方）"));
}

// The entries as the menu writes them, a line each; in rows, each line starts with a tab,
// so that the pairs' own rows are the lines that do not.
QString fixLines(const QList<Proposed> &entries, bool row)
{
    QString text;
    for (const Proposed &e : entries) {
        const QString side = e.side == contrast::Side::Text
                                 ? menuText(QT_TRANSLATE_NOOP("panel::ContrastLine", "文字色"))
                                 : menuText(QT_TRANSLATE_NOOP("panel::ContrastLine", "背景色"));
        const QString measure = measureName(e.measure);
        const panel::FixProposal &p = e.proposal;
        QString line;
        if (!p.colour) {
            line =
                menuText(QT_TRANSLATE_NOOP("panel::ContrastLine", "%1 %2: この色相では届きません"))
                    .arg(side, measure);
        } else if (p.passesAlready) {
            line = menuText(QT_TRANSLATE_NOOP("panel::ContrastLine", "%1 %2: 合格済み"))
                       .arg(side, measure);
        } else if (e.measure == panel::FixMeasure::Apca) {
            line = panel::ApcaFixEntry.toString().arg(side, css::hexCode(*p.colour),
                                                      QString::number(int(std::trunc(p.lc))));
        } else {
            line = panel::FixEntry.toString().arg(side, measure, css::hexCode(*p.colour),
                                                  panel::ratioText(p.hundredths));
        }
        text += (row ? QStringLiteral("\t") : QString()) + line + QLatin1Char('\n');
    }
    return text;
}

QString jsonKey(panel::FixMeasure measure)
{
    switch (measure) {
    case panel::FixMeasure::AA:
        return QStringLiteral("aa");
    case panel::FixMeasure::AAA:
        return QStringLiteral("aaa");
    case panel::FixMeasure::Apca:
        return QStringLiteral("apca");
    case panel::FixMeasure::AAForEveryVision:
        break;
    }
    return QStringLiteral("aa_every_vision");
}

// ',"fix":{"text":{"aa":{...},...},"background":{...}}': each proposal with its colour,
// whether it is the current colour, and its ratio as shown or its Lc; null where the hue
// reaches no pass.
QString fixJson(const QList<Proposed> &entries)
{
    QString text = QStringLiteral(",\"fix\":{");
    std::optional<contrast::Side> open;
    for (const Proposed &e : entries) {
        if (open != e.side) {
            if (open)
                text += QStringLiteral("},");
            text += e.side == contrast::Side::Text ? QStringLiteral("\"text\":{")
                                                   : QStringLiteral("\"background\":{");
            open = e.side;
        } else {
            text += QLatin1Char(',');
        }
        text += QLatin1Char('"') + jsonKey(e.measure) + QStringLiteral("\":");
        const panel::FixProposal &p = e.proposal;
        if (!p.colour) {
            text += QStringLiteral("null");
            continue;
        }
        text += QStringLiteral("{\"colour\":\"") % css::formatHex(*p.colour) %
                QStringLiteral("\",\"passes_already\":") % boolean(p.passesAlready) %
                (e.measure == panel::FixMeasure::Apca
                     ? QString(QStringLiteral(",\"apca_lc\":") + number(p.lc))
                     : QString(QStringLiteral(",\"ratio_text\":\"") +
                               panel::ratioText(p.hundredths) + QLatin1Char('"'))) %
                QLatin1Char('}');
    }
    return text + QStringLiteral("}}");
}

// The result as asked for: the pair itself, or one result for each viewer asked for, the
// proposals after them with --fix (in JSON, in each object), and the status (0 every
// result passes AA, 1 some fails). The proposals are the real colours' whoever views
// them.
std::pair<QString, int> formatted(const PairResult &result, const Command &command, bool row)
{
    const QList<Proposed> fixes = command.fix ? fixEntries(result, command) : QList<Proposed>();
    const QString json = command.fix ? fixJson(fixes) : QString();
    const QString lines = command.fix && !command.json ? fixLines(fixes, row) : QString();
    if (command.visions.isEmpty()) {
        const QString text = command.json ? pairJson(result, json)
                             : row        ? pairRow(result)
                                          : pairLines(result);
        return {text + lines, result.judgement.meetsAA ? 0 : 1};
    }
    QString text;
    int status = 0;
    for (vision::Viewer viewer : command.visions) {
        const PairResult seen = seenBy(result, viewer, command.size);
        text += command.json ? pairJson(seen, json) : visionRow(seen);
        if (!seen.judgement.meetsAA)
            status = 1;
    }
    return {text + lines, status};
}

} // namespace

namespace {

// The background first: a text with alpha blends with the background as the page shows
// it, not with the page.
PairResult judged(const css::CssColour &text, const css::CssColour &background,
                  contrast::TextSize size)
{
    PairResult result;
    result.background = background.composite(css::PageWhite);
    result.text = text.composite(result.background);
    result.judgement = contrast::judge(result.text, result.background, size);
    return result;
}

} // namespace

std::optional<PairResult> judgePair(QStringView text, QStringView background,
                                    contrast::TextSize size, QString *error)
{
    const css::ColourParse textParse = css::parseColour(text);
    if (!textParse.ok()) {
        *error = colourError(Role::Text, text, textParse.failure);
        return std::nullopt;
    }
    const css::ColourParse backgroundParse = css::parseColour(background);
    if (!backgroundParse.ok()) {
        *error = colourError(Role::Background, background, backgroundParse.failure);
        return std::nullopt;
    }
    return judged(*textParse.colour, *backgroundParse.colour, size);
}

std::optional<PairResult> judgeCss(QStringView css, contrast::TextSize size, QString *error,
                                   bool *onlyOneColour)
{
    *onlyOneColour = false;
    const css::PairParse parse = css::parsePair(css);
    // A text that is no declaration and no rule was meant as one colour.
    const bool declarations = css.contains(QLatin1Char(':')) || css.contains(QLatin1Char('{'));
    if (!parse.ok() && declarations) {
        //: %1 is the CSS as given, %2 where in it the reading stopped (1 for its first
        //: character).
        *error = QCoreApplication::translate("cli::CommandLine", "CSS %1 を読めません（%2 文字目）")
                     .arg(quoted(css), QString::number(parse.failure.position + 1));
        return std::nullopt;
    }
    if (!parse.ok() || parse.pair->kind == css::PairKind::Colour) {
        *onlyOneColour = true;
        *error = missingPair();
        return std::nullopt;
    }
    if (parse.pair->kind != css::PairKind::TextAndBackground) {
        //: %1 is the CSS as given.
        *error = parse.pair->kind == css::PairKind::Text
                     ? QCoreApplication::translate(
                           "cli::CommandLine",
                           "CSS %1 に背景色（background-color か background）がありません")
                           .arg(quoted(css))
                     : QCoreApplication::translate("cli::CommandLine",
                                                   "CSS %1 に文字色（color）がありません")
                           .arg(quoted(css));
        return std::nullopt;
    }
    return judged(*parse.pair->text, *parse.pair->background, size);
}

PairResult seenBy(const PairResult &result, vision::Viewer viewer, contrast::TextSize size)
{
    PairResult seen;
    seen.text = vision::simulate(viewer, result.text);
    seen.background = vision::simulate(viewer, result.background);
    seen.judgement = contrast::judge(seen.text, seen.background, size);
    seen.seenAs = viewer;
    return seen;
}

QString pairLines(const PairResult &result)
{
    const panel::ContrastLineText line = panel::contrastLineText(result.judgement);
    return line.ratio % QLatin1Char('\n') % line.apca % QLatin1Char('\n');
}

QString pairRow(const PairResult &result)
{
    const panel::ContrastLineText line = panel::contrastLineText(result.judgement);
    const QLatin1Char tab('\t');
    return css::formatHex(result.text) % tab % css::formatHex(result.background) % tab %
           line.ratio % tab % line.apca % QLatin1Char('\n');
}

namespace {

QString seenAsJson(const PairResult &result)
{
    if (!result.seenAs)
        return {};
    // The vision's name alone; the severity of an anomalous trichromacy as a number.
    const std::string_view name = vision::visionName(result.seenAs->vision);
    const QString severity = result.seenAs->isAnomalous() ? QStringLiteral(",\"severity\":") %
                                                                number(result.seenAs->severity)
                                                          : QString();
    return QStringLiteral(",\"vision\":\"") % QLatin1String(name.data(), qsizetype(name.size())) %
           QLatin1Char('"') % severity;
}

} // namespace

QString pairJson(const PairResult &result, const QString &more)
{
    const contrast::Judgement &j = result.judgement;
    // Written by hand, in this order: QJsonObject sorts its keys.
    return QStringLiteral("{\"text\":\"") % css::formatHex(result.text) %
           QStringLiteral("\",\"background\":\"") % css::formatHex(result.background) %
           QStringLiteral("\",\"ratio\":") % number(j.ratio) %
           QStringLiteral(",\"ratio_text\":\"") % panel::ratioText(j.hundredths) %
           QStringLiteral("\",\"large\":") % boolean(j.largeText) % QStringLiteral(",\"aa\":") %
           boolean(j.meetsAA) % QStringLiteral(",\"aaa\":") % boolean(j.meetsAAA) %
           QStringLiteral(",\"apca_lc\":") % number(j.lc) % QStringLiteral(",\"apca_level\":") %
           QString::number(panel::shownLcMinimum(j)) % QStringLiteral(",\"apca\":") %
           boolean(j.meetsApca) % seenAsJson(result) % more % QStringLiteral("}\n");
}

QString visionRow(const PairResult &result)
{
    const QString name =
        QString::fromStdString(vision::keyword(result.seenAs.value_or(vision::Viewer{})));
    return name % QLatin1Char('\t') % pairRow(result);
}

bool opensComment(QStringView word)
{
    if (word.isEmpty() || word.front() != QLatin1Char('#'))
        return false;
    if (word.size() == 1 || word[1] == QLatin1Char('#'))
        return true;
    // "#comment", "#TODO": a letter, and a letter no hex code holds ("#fade" is a colour,
    // "#12345" a mistyped one).
    if (!word[1].isLetter())
        return false;
    for (QChar c : word.sliced(1)) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return true;
    }
    return false;
}

bool isSkippedLine(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.isEmpty())
        return true;
    qsizetype end = 0;
    while (end < t.size() && !t[end].isSpace())
        ++end;
    return opensComment(t.first(end));
}

std::optional<std::pair<QStringView, QStringView>> splitPair(QStringView line)
{
    QList<QStringView> words;
    int depth = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A comment is no place to split, whatever it holds: inside a word it is the
        // word's (the colour's reader skips it), between words it is left out. An unended
        // one runs on to the end of the line.
        if (c == QLatin1Char('/') && i + 1 < line.size() && line[i + 1] == QLatin1Char('*')) {
            const qsizetype end = line.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? line.size() - 1 : end + 1;
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && depth > 0)
            --depth;
        if (c.isSpace() && depth == 0) {
            if (start >= 0)
                words.append(line.mid(start, i - start));
            start = -1;
        } else if (start < 0) {
            // After the pair, a "#" word is a comment to the end of the line, whatever it
            // holds.
            if (words.size() == 2 && depth == 0) {
                qsizetype end = i;
                while (end < line.size() && !line[end].isSpace())
                    ++end;
                if (opensComment(line.sliced(i, end - i)))
                    return std::pair{words[0], words[1]};
            }
            start = i;
        }
    }
    if (start >= 0)
        words.append(line.mid(start));
    if (words.size() != 2)
        return std::nullopt;
    return std::pair{words[0], words[1]};
}

int runContrast(const Command &command, std::FILE *in, std::FILE *out, std::FILE *err)
{
    Output output(out);
    QString error;
    if (!command.readsPairs()) {
        bool oneColour = false;
        const std::optional<PairResult> result =
            command.readsCss()
                ? judgeCss(command.colours[0], command.size, &error, &oneColour)
                : judgePair(command.colours[0], command.colours[1], command.size, &error);
        if (!result) {
            complain(err, error);
            // A mistake in the arguments: the right form follows.
            if (oneColour)
                Output(err).write(usageText());
            return 2;
        }
        const auto [text, status] = formatted(*result, command, false);
        if (!output.write(text)) {
            complain(err, outputFailure(output.error()));
            return 2;
        }
        return status;
    }

    int status = 0;
    qint64 lineNumber = 0;
    LineReader reader(fileno(in));
    QByteArray bytes;
    for (LineReader::Result read; (read = reader.next(&bytes)) != LineReader::Result::End;) {
        if (read == LineReader::Result::Failed) {
            //: %1 is the system's reason.
            complain(err,
                     QCoreApplication::translate("cli::CommandLine", "標準入力を読めません: %1")
                         .arg(QString::fromLocal8Bit(std::strerror(reader.error()))));
            return 2;
        }
        ++lineNumber;
        //: %1 is the line's number on standard input, 1 for the first, %2 what is wrong
        //: with it.
        const QString atLine = QCoreApplication::translate("cli::CommandLine", "%1 行目: %2");
        if (read == LineReader::Result::TooLong) {
            //: %1 is the longest line read, in bytes.
            complain(err, atLine.arg(lineNumber)
                              .arg(QCoreApplication::translate("cli::CommandLine",
                                                               "行が長すぎます（%1 バイトまで）")
                                       .arg(LineReader::MaxLineBytes)));
            status = 2;
            continue;
        }
        const QString line = QString::fromUtf8(bytes);
        if (isSkippedLine(line))
            continue;
        const std::optional<std::pair<QStringView, QStringView>> pair = splitPair(line);
        std::optional<PairResult> result;
        if (!pair) {
            //: %1 is the line, quoted.
            error = QCoreApplication::translate("cli::CommandLine",
                                                "文字色と背景色の二色が並んでいません: %1")
                        .arg(quoted(line.trimmed()));
        } else {
            result = judgePair(pair->first, pair->second, command.size, &error);
        }
        if (!result) {
            complain(err, atLine.arg(lineNumber).arg(error));
            status = 2;
            continue;
        }
        const auto [text, failed] = formatted(*result, command, true);
        // Each result as soon as it is known, for a pipe that reads as it goes; a reader
        // that went away ends the run.
        if (!output.write(text)) {
            complain(err, outputFailure(output.error()));
            return 2;
        }
        if (status == 0)
            status = failed;
    }
    return status;
}

} // namespace cli
