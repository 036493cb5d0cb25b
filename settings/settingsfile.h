#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace settings {

// The ten lines of the settings file, by position. A field that is absent leaves its
// control as it was when the record is applied: the line was missing, empty, or (for a
// channel) not a whole number 0 to 255.
struct SettingsRecord
{
    // Lines 1 to 6: background red, green, blue, then text red, green, blue.
    std::optional<int> backRed, backGreen, backBlue;
    std::optional<int> textRed, textGreen, textBlue;
    // Lines 7 and 8: the two code boxes; lines 9 and 10: the two name labels.
    std::optional<QString> backCode, textCode;
    std::optional<QString> backName, textName;

    friend bool operator==(const SettingsRecord &, const SettingsRecord &) = default;
};

// The file name, looked for in the current directory with its letter case exactly.
inline const QString SettingsFileName = QStringLiteral("pigmora.ini");

// The reader looks at no more than this many bytes. Ten saved lines take about a
// hundred; anything past the limit is not read at all, so a huge file or one endless
// line costs no more than a normal one.
inline constexpr qsizetype MaxSettingsBytes = 16 * 1024;

// The ten lines a new settings file starts with.
SettingsRecord defaultSettings();

// A channel line as a number: surrounding spaces and tabs are ignored, a plain decimal
// number with an optional sign and fraction is rounded to the nearest whole number,
// halves to even, and the result must lie in 0..255. Anything else gives nothing.
std::optional<int> readChannel(QStringView line);

// A channel as it is written: a sign character (a space for zero and above), the
// digits and one trailing space: " 255 ", " 18 ".
QString writeChannel(int value);

// Reads the first ten lines of a settings file's bytes, of which at most
// MaxSettingsBytes are looked at; a line that runs past that limit is dropped. Lines end
// in CR LF, LF or CR alone; a UTF-8 byte-order mark at the start is skipped, and
// invalid UTF-8 bytes read as U+FFFD.
SettingsRecord parseSettings(QByteArrayView bytes);

// The file's bytes for a record: UTF-8, every line ended by CR LF, an absent field
// written as an empty line. A CR or LF inside a text field is left out, so the file
// always has its ten lines in their places.
QByteArray writeSettings(const SettingsRecord &record);

} // namespace settings
