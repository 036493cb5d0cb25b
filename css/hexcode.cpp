#include "css/hexcode.h"

namespace css {

QString hexCode(contrast::Srgb8 colour)
{
    QString code;
    code.reserve(HexCodeLength);
    for (const int channel : {colour.red, colour.green, colour.blue}) {
        code += QChar(hexDigitChar(channel >> 4 & 0xf));
        code += QChar(hexDigitChar(channel & 0xf));
    }
    return code;
}

std::optional<contrast::Srgb8> colourOfHexCode(QStringView code)
{
    if (code.size() != HexCodeLength)
        return std::nullopt;
    int channels[3] = {};
    for (qsizetype i = 0; i < HexCodeLength; ++i) {
        const std::optional<int> digit = hexDigitValue(code[i]);
        if (!digit)
            return std::nullopt;
        channels[i / 2] = channels[i / 2] * 16 + *digit;
    }
    return contrast::Srgb8{channels[0], channels[1], channels[2]};
}

} // namespace css
