#include "settings/settingsfile.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace settings {

namespace {

constexpr int LineCount = 10;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

std::optional<int> digitValue(QChar c)
{
    // Only ASCII digits: a full-width "１８" is not how this file writes a number.
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    return std::nullopt;
}

std::optional<QString> textLine(const std::optional<QString> &line)
{
    if (!line || line->isEmpty())
        return std::nullopt;
    return line;
}

std::optional<int> channelLine(const std::optional<QString> &line)
{
    if (!line || line->isEmpty())
        return std::nullopt;
    return readChannel(*line);
}

} // namespace

SettingsRecord defaultSettings()
{
    SettingsRecord r;
    r.backRed = r.backGreen = r.backBlue = 255;
    r.textRed = r.textGreen = r.textBlue = 0;
    r.backCode = QStringLiteral("ffffff");
    r.textCode = QStringLiteral("000000");
    r.backName = QStringLiteral("ffffff");
    r.textName = QStringLiteral("BLACK");
    return r;
}

std::optional<int> readChannel(QStringView line)
{
    qsizetype begin = 0, end = line.size();
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    const QStringView s = line.sliced(begin, end - begin);

    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }

    // The whole part is accumulated only while it could still round into 0..255, so a
    // line of a hundred digits neither overflows nor wraps round into the range.
    constexpr int TooLarge = 1000;
    int whole = 0;
    int wholeDigits = 0;
    for (; i < s.size() && digitValue(s[i]); ++i, ++wholeDigits)
        whole = std::min(TooLarge, whole * 10 + *digitValue(s[i]));

    // The fraction is rounded exactly from its digits: the first one decides, and a 5
    // is a half only when every digit after it is 0.
    int fractionDigits = 0;
    int firstFractionDigit = 0;
    bool restNonZero = false;
    if (i < s.size() && s[i] == u'.') {
        for (++i; i < s.size() && digitValue(s[i]); ++i, ++fractionDigits) {
            const int d = *digitValue(s[i]);
            if (fractionDigits == 0)
                firstFractionDigit = d;
            else if (d != 0)
                restNonZero = true;
        }
    }
    // Anything left over (an exponent, a hexadecimal prefix, a second number) means the
    // line is not a plain decimal number.
    if (i != s.size() || wholeDigits + fractionDigits == 0)
        return std::nullopt;

    if (firstFractionDigit > 5 || (firstFractionDigit == 5 && (restNonZero || whole % 2 == 1)))
        ++whole;
    if (negative && whole != 0)
        return std::nullopt;
    if (whole > 255)
        return std::nullopt;
    return whole;
}

QString writeChannel(int value)
{
    const QChar sign = value < 0 ? u'-' : u' ';
    return sign + QString::number(value < 0 ? -qint64(value) : qint64(value)) + u' ';
}

SettingsRecord parseSettings(QByteArrayView bytes)
{
    const bool cut = bytes.size() > MaxSettingsBytes;
    QByteArrayView data = bytes.first(std::min(bytes.size(), MaxSettingsBytes));
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);

    std::array<std::optional<QString>, LineCount> lines;
    qsizetype pos = 0;
    for (int n = 0; n < LineCount && pos < data.size(); ++n) {
        qsizetype end = pos;
        while (end < data.size() && data[end] != '\r' && data[end] != '\n')
            ++end;
        // A line still running at the limit is not the line that was saved.
        if (end == data.size() && cut)
            break;
        // Each line is decoded on its own (a sequence cut by the line's end reads as
        // U+FFFD), and a U+FEFF at the start of a line is kept: only the file's first
        // bytes can be its byte-order mark.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom);
        lines[n] = utf8.decode(data.sliced(pos, end - pos));
        if (end < data.size()) {
            const bool crlf = data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n';
            end += crlf ? 2 : 1;
        }
        pos = end;
    }

    SettingsRecord r;
    r.backRed = channelLine(lines[0]);
    r.backGreen = channelLine(lines[1]);
    r.backBlue = channelLine(lines[2]);
    r.textRed = channelLine(lines[3]);
    r.textGreen = channelLine(lines[4]);
    r.textBlue = channelLine(lines[5]);
    r.backCode = textLine(lines[6]);
    r.textCode = textLine(lines[7]);
    r.backName = textLine(lines[8]);
    r.textName = textLine(lines[9]);
    return r;
}

QByteArray writeSettings(const SettingsRecord &r)
{
    QString text;
    const auto channel = [&text](const std::optional<int> &v) {
        if (v)
            text += writeChannel(*v);
        text += u"\r\n";
    };
    // A text line is one line whatever the control held: a CR or LF inside it would end
    // it early and move every later line up one place.
    const auto line = [&text](const std::optional<QString> &v) {
        if (v) {
            for (QChar c : *v) {
                if (c != u'\r' && c != u'\n')
                    text += c;
            }
        }
        text += u"\r\n";
    };
    channel(r.backRed);
    channel(r.backGreen);
    channel(r.backBlue);
    channel(r.textRed);
    channel(r.textGreen);
    channel(r.textBlue);
    line(r.backCode);
    line(r.textCode);
    line(r.backName);
    line(r.textName);
    return text.toUtf8();
}

} // namespace settings
