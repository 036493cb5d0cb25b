#include "css/csspair.h"

#include "css/csstokenizer.h"

namespace css {

namespace {

bool isCssSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
}

PairParse failed(Problem problem, qsizetype position, qsizetype length)
{
    return {std::nullopt, {problem, position, length}};
}

PairParse failedAt(ParseFailure f, qsizetype offset)
{
    f.position += offset;
    return {std::nullopt, f};
}

PairParse singleColour(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && isCssSpace(text[end - 1]))
        --end;
    if (end > 0 && text[end - 1] == u';')
        --end;
    const ColourParse c = parseColour(text.first(end));
    if (!c.ok())
        return {std::nullopt, c.failure};
    return {CssPair{PairKind::Colour, c.colour, std::nullopt}, {}};
}

// Words in the background shorthand's value that are no colour: an image, a position, a
// repeat. The value is then more than one colour.
bool meansMoreThanAColour(Problem p)
{
    return p == Problem::TrailingText || p == Problem::UnknownName ||
           p == Problem::UnknownFunction || p == Problem::NotAColour;
}

} // namespace

PairParse parsePair(QStringView text)
{
    {
        Tokenizer look(text);
        const Token first = look.next();
        if (first.type != TokenType::Ident || look.next().type != TokenType::Colon)
            return singleColour(text);
    }

    std::optional<CssColour> textColour, background;
    Tokenizer tokens(text);
    for (;;) {
        const Token property = tokens.next();
        if (property.type == TokenType::End)
            break;
        if (property.type == TokenType::Semicolon)
            continue;
        if (property.type != TokenType::Ident)
            return failed(Problem::BadDeclaration, property.position, property.length);
        const Token colon = tokens.next();
        if (colon.type != TokenType::Colon)
            return failed(Problem::BadDeclaration, colon.position, colon.length);

        // The value runs to the ";" outside parentheses, or to the end; "!important" ends
        // it early and must be the last thing.
        qsizetype valueStart = -1, valueEnd = -1;
        int depth = 0;
        bool important = false;
        Token t = tokens.next();
        for (; t.type != TokenType::End && !(t.type == TokenType::Semicolon && depth == 0);
             t = tokens.next()) {
            if (important)
                return failed(Problem::BadDeclaration, t.position, t.length);
            if (depth == 0 && t.type == TokenType::Delim && text[t.position] == u'!') {
                const Token word = tokens.next();
                if (word.type != TokenType::Ident ||
                    !sameKeyword(word.name, QLatin1StringView("important")))
                    return failed(Problem::BadDeclaration, t.position, t.length);
                important = true;
                continue;
            }
            if (t.type == TokenType::Function || t.type == TokenType::OpenParen)
                ++depth;
            else if (t.type == TokenType::CloseParen && depth > 0)
                --depth;
            if (valueStart < 0)
                valueStart = t.position;
            valueEnd = t.position + t.length;
        }
        if (valueStart < 0)
            return failed(Problem::Empty, property.position,
                          colon.position + colon.length - property.position);

        const QStringView value = text.sliced(valueStart, valueEnd - valueStart);
        const ColourParse c = parseColour(value);
        const bool isColor = sameKeyword(property.name, QLatin1StringView("color"));
        const bool isBackgroundColor =
            sameKeyword(property.name, QLatin1StringView("background-color"));
        const bool isBackground = sameKeyword(property.name, QLatin1StringView("background"));
        if (!isColor && !isBackgroundColor && !isBackground)
            return failed(Problem::UnknownProperty, property.position, property.length);
        if (!c.ok()) {
            if (isBackground && meansMoreThanAColour(c.failure.problem))
                return failed(Problem::NotOneColour, valueStart, value.size());
            return failedAt(c.failure, valueStart);
        }
        (isColor ? textColour : background) = c.colour;
        if (t.type == TokenType::End)
            break;
    }

    const PairKind kind = textColour && background ? PairKind::TextAndBackground
                          : textColour             ? PairKind::Text
                                                   : PairKind::Background;
    return {CssPair{kind, textColour, background}, {}};
}

} // namespace css
