#pragma once

#include "contrast/srgb8.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>

namespace css {

// Colour codes are six hexadecimal digits RRGGBB. The tool writes the digits 0 to 9 and
// the upper-case letters A to F, and accepts lower-case letters when reading.
inline constexpr qsizetype HexCodeLength = 6;

// The character of one digit value 0..15: "0".."9", "A".."F".
constexpr char16_t hexDigitChar(int value)
{
    return value < 10 ? char16_t(u'0' + value) : char16_t(u'A' + value - 10);
}

// The value of one code character. Only the ASCII digits and the letters A to F in
// either case count: full-width digits, other scripts' digits and the halves of a
// character outside the Basic Multilingual Plane are not hexadecimal digits.
constexpr std::optional<int> hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return std::nullopt;
}

// "FF8000": two upper-case digits a channel.
QString hexCode(contrast::Srgb8 colour);

// The colour of a code of exactly six digits, in either case; none for anything else.
std::optional<contrast::Srgb8> colourOfHexCode(QStringView code);

} // namespace css
