#include "cli/contrastcommand.h"

#include "cli/commandline.h"
#include "css/csscolour.h"
#include "css/cssformat.h"
#include "css/csspair.h"
#include "panel/contrastlinetext.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringBuilder>
#include <cstdlib>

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
    const QString quoted = QStringLiteral("\"") + given.toString() + QStringLiteral("\"");
    const QString at = QString::number(failure.position + 1);
    if (role == Role::Text) {
        //: %1 is the colour as given, %2 where in it the reading stopped (1 for its
        //: first character).
        return QCoreApplication::translate("cli::CommandLine",
                                           "文字色 %1 を色として読めません（%2 文字目）")
            .arg(quoted, at);
    }
    //: %1 is the colour as given, %2 where in it the reading stopped (1 for its first
    //: character).
    return QCoreApplication::translate("cli::CommandLine",
                                       "背景色 %1 を色として読めません（%2 文字目）")
        .arg(quoted, at);
}

QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString boolean(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void complain(std::FILE *err, const QString &message)
{
    write(err, QStringLiteral("pigmora: ") + message + QLatin1Char('\n'));
}

// The result as asked for: the pair itself, or one result for each viewer asked for, and
// the status (0 every result passes AA, 1 some fails).
std::pair<QString, int> formatted(const PairResult &result, const Command &command, bool row)
{
    if (command.visions.isEmpty()) {
        const QString text = command.json ? pairJson(result)
                             : row        ? pairRow(result)
                                          : pairLines(result);
        return {text, result.judgement.meetsAA ? 0 : 1};
    }
    QString text;
    int status = 0;
    for (vision::Vision viewer : command.visions) {
        const PairResult seen = seenBy(result, viewer, command.size);
        text += command.json ? pairJson(seen) : visionRow(seen);
        if (!seen.judgement.meetsAA)
            status = 1;
    }
    return {text, status};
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
    PairResult result;
    result.background = backgroundParse.colour->composite(css::PageWhite);
    result.text = textParse.colour->composite(result.background);
    result.judgement = contrast::judge(result.text, result.background, size);
    return result;
}

PairResult seenBy(const PairResult &result, vision::Vision viewer, contrast::TextSize size)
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
    const std::string_view name = vision::keyword(*result.seenAs);
    return QStringLiteral(",\"vision\":\"") % QLatin1String(name.data(), qsizetype(name.size())) %
           QLatin1Char('"');
}

} // namespace

QString pairJson(const PairResult &result)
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
           boolean(j.meetsApca) % seenAsJson(result) % QStringLiteral("}\n");
}

QString visionRow(const PairResult &result)
{
    const std::string_view name = vision::keyword(result.seenAs.value_or(vision::Vision::Normal));
    return QLatin1String(name.data(), qsizetype(name.size())) % QLatin1Char('\t') % pairRow(result);
}

bool isSkippedLine(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.isEmpty())
        return true;
    return t.front() == QLatin1Char('#') &&
           (t.size() == 1 || t[1].isSpace() || t[1] == QLatin1Char('#'));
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
    QString error;
    if (!command.readsPairs()) {
        const std::optional<PairResult> result =
            judgePair(command.colours[0], command.colours[1], command.size, &error);
        if (!result) {
            complain(err, error);
            return 2;
        }
        const auto [text, status] = formatted(*result, command, false);
        write(out, text);
        return status;
    }

    int status = 0;
    qint64 lineNumber = 0;
    char *buffer = nullptr;
    size_t capacity = 0;
    ssize_t length = 0;
    while ((length = getline(&buffer, &capacity, in)) >= 0) {
        ++lineNumber;
        const QString line = QString::fromUtf8(buffer, length);
        if (isSkippedLine(line))
            continue;
        //: %1 is the line's number on standard input, 1 for the first, %2 what is wrong
        //: with it.
        const QString atLine = QCoreApplication::translate("cli::CommandLine", "%1 行目: %2");
        const std::optional<std::pair<QStringView, QStringView>> pair = splitPair(line);
        std::optional<PairResult> result;
        if (!pair) {
            error = QCoreApplication::translate("cli::CommandLine",
                                                "文字色と背景色の二色が並んでいません");
        } else {
            result = judgePair(pair->first, pair->second, command.size, &error);
        }
        if (!result) {
            complain(err, atLine.arg(lineNumber).arg(error));
            status = 2;
            continue;
        }
        const auto [text, failed] = formatted(*result, command, true);
        write(out, text);
        // Each result as soon as it is known, for a pipe that reads as it goes.
        std::fflush(out);
        if (status == 0)
            status = failed;
    }
    const bool readFailed = std::ferror(in);
    std::free(buffer);
    if (readFailed) {
        complain(err, QCoreApplication::translate("cli::CommandLine", "標準入力を読めません"));
        return 2;
    }
    return status;
}

} // namespace cli
