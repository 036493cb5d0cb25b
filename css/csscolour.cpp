#include "css/csscolour.h"

#include "css/colourspaces.h"
#include "css/csstokenizer.h"
#include "css/hexcode.h"
#include "css/namedcolours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace css {

using contrast::Srgb8;

namespace {

int toByte(double channel)
{
    // NaN fails both comparisons and counts as 0.
    if (!(channel > 0))
        return 0;
    if (channel >= 1)
        return 255;
    return std::clamp(int(std::floor(channel * 255 + 0.5)), 0, 255);
}

// Kinds of component value, as bits so that a slot can take several.
enum Kind : unsigned
{
    NumberKind = 1,
    PercentageKind = 2,
    AngleKind = 4,
    NoneKind = 8,
};

struct Component
{
    Kind kind = NoneKind;
    double value = 0; // degrees for an angle; 0 for none
    qsizetype position = 0;
    qsizetype length = 0;
};

struct Arguments
{
    std::array<Component, 3> c;
    std::optional<Component> alpha;
    bool commas = false;
};

constexpr unsigned NumberOrPercentage = NumberKind | PercentageKind | NoneKind;
constexpr unsigned Hue = NumberKind | AngleKind | NoneKind;

// Far beyond any colour, and small enough that no conversion overflows.
constexpr double Limit = 1e6;

double bounded(double v)
{
    return std::clamp(v, -Limit, Limit);
}

// A percentage scaled so that 100% is the given value; a number as it is; none 0.
double scaled(const Component &c, double hundredPercent)
{
    if (c.kind == PercentageKind)
        return bounded(c.value / 100 * hundredPercent);
    return c.kind == NoneKind ? 0 : bounded(c.value);
}

double degrees(const Component &c)
{
    if (c.kind == NoneKind || !std::isfinite(c.value))
        return 0;
    const double d = std::fmod(c.value, 360.0);
    return d < 0 ? d + 360 : d;
}

double alphaOf(const Arguments &a)
{
    if (!a.alpha)
        return 1;
    return std::clamp(scaled(*a.alpha, 1), 0.0, 1.0);
}

bool isCssSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
}

std::optional<CssColour> hexColour(QStringView digits)
{
    const qsizetype n = digits.size();
    if ((n != 3 && n != 4 && n != 6 && n != 8) ||
        !std::all_of(digits.begin(), digits.end(),
                     [](QChar c) { return hexDigitValue(c).has_value(); }))
        return std::nullopt;
    std::array<int, 4> v{0, 0, 0, 255};
    if (n <= 4) {
        for (qsizetype i = 0; i < n; ++i)
            v[i] = *hexDigitValue(digits[i]) * 17;
    } else {
        for (qsizetype i = 0; i < n / 2; ++i)
            v[i] = *hexDigitValue(digits[2 * i]) * 16 + *hexDigitValue(digits[2 * i + 1]);
    }
    return CssColour{v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, v[3] / 255.0};
}

// sRGB from hue (degrees), saturation and lightness (0..100), as CSS Color 4 converts.
EncodedRgb rgbFromHsl(double hue, double saturation, double lightness)
{
    saturation /= 100;
    lightness /= 100;
    const auto f = [&](double n) {
        const double k = std::fmod(n + hue / 30, 12.0);
        const double a = saturation * std::min(lightness, 1 - lightness);
        return lightness - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return {f(0), f(8), f(4)};
}

CssColour fromEncoded(EncodedRgb rgb, double alpha)
{
    // Colours written in sRGB keep their exact channels when they are inside: re-encoding
    // from linear light could move a half (128 of 127.5) a hair below.
    if (!insideUnitCube(rgb))
        rgb = gamutMapToSrgb(linearFromEncoded(rgb));
    return {rgb.red, rgb.green, rgb.blue, alpha};
}

CssColour fromLinear(contrast::LinearRgb linear, double alpha)
{
    const EncodedRgb rgb = gamutMapToSrgb(linear);
    return {rgb.red, rgb.green, rgb.blue, alpha};
}

CssColour fromOklab(contrast::Oklab lab, double alpha)
{
    const EncodedRgb rgb = gamutMapToSrgb(contrast::linearFromOklab(lab), lab);
    return {rgb.red, rgb.green, rgb.blue, alpha};
}

struct SpaceName
{
    QLatin1StringView name;
    PredefinedSpace space;
};
constexpr SpaceName Spaces[] = {
    {QLatin1StringView("srgb"), PredefinedSpace::Srgb},
    {QLatin1StringView("srgb-linear"), PredefinedSpace::SrgbLinear},
    {QLatin1StringView("display-p3"), PredefinedSpace::DisplayP3},
    {QLatin1StringView("display-p3-linear"), PredefinedSpace::DisplayP3Linear},
    {QLatin1StringView("a98-rgb"), PredefinedSpace::A98Rgb},
    {QLatin1StringView("prophoto-rgb"), PredefinedSpace::ProphotoRgb},
    {QLatin1StringView("rec2020"), PredefinedSpace::Rec2020},
    {QLatin1StringView("xyz"), PredefinedSpace::XyzD65},
    {QLatin1StringView("xyz-d50"), PredefinedSpace::XyzD50},
    {QLatin1StringView("xyz-d65"), PredefinedSpace::XyzD65},
};

// Keywords that are colours in CSS but none that a text alone fixes.
constexpr QLatin1StringView ContextColours[] = {
    QLatin1StringView("currentcolor"),     QLatin1StringView("accentcolor"),
    QLatin1StringView("accentcolortext"),  QLatin1StringView("activetext"),
    QLatin1StringView("buttonborder"),     QLatin1StringView("buttonface"),
    QLatin1StringView("buttontext"),       QLatin1StringView("canvas"),
    QLatin1StringView("canvastext"),       QLatin1StringView("field"),
    QLatin1StringView("fieldtext"),        QLatin1StringView("graytext"),
    QLatin1StringView("highlight"),        QLatin1StringView("highlighttext"),
    QLatin1StringView("linktext"),         QLatin1StringView("mark"),
    QLatin1StringView("marktext"),         QLatin1StringView("selecteditem"),
    QLatin1StringView("selecteditemtext"), QLatin1StringView("visitedtext"),
};

// Functions of CSS that stand for a colour or a value but that need more than this text
// (a page, a cascade, arithmetic) to give one.
constexpr QLatin1StringView UnsupportedFunctions[] = {
    QLatin1StringView("calc"),
    QLatin1StringView("var"),
    QLatin1StringView("env"),
    QLatin1StringView("attr"),
    QLatin1StringView("color-mix"),
    QLatin1StringView("light-dark"),
    QLatin1StringView("contrast-color"),
    QLatin1StringView("device-cmyk"),
};

template <std::size_t N> bool isOneOf(QStringView word, const QLatin1StringView (&words)[N])
{
    return std::any_of(std::begin(words), std::end(words),
                       [&](QLatin1StringView w) { return sameKeyword(word, w); });
}

class Parser
{
public:
    explicit Parser(QStringView text) : m_text(text), m_tokens(text) {}

    ColourParse run();

private:
    std::optional<CssColour> colour();
    std::optional<CssColour> function(const Token &fn);
    std::optional<CssColour> colourFunction();

    bool arguments(bool commaSyntax, Arguments &out);
    bool component(const Token &t, Component &out);
    bool closing(const Token &t);
    bool alphaThenClosing(Token t, TokenType separator, Arguments &out);
    bool check(const Component &c, unsigned allowed);
    bool checkCommaSyntax(const Arguments &a, bool percentagesOnly);

    bool fail(Problem problem, qsizetype position, qsizetype length)
    {
        m_failure = {problem, position, length};
        return false;
    }
    bool fail(Problem problem, const Token &t) { return fail(problem, t.position, t.length); }
    bool fail(Problem problem, const Component &c) { return fail(problem, c.position, c.length); }

    QStringView m_text;
    Tokenizer m_tokens;
    ParseFailure m_failure;
    bool m_commaSyntax = false;
};

ColourParse Parser::run()
{
    qsizetype begin = 0, end = m_text.size();
    while (begin < end && isCssSpace(m_text[begin]))
        ++begin;
    while (end > begin && isCssSpace(m_text[end - 1]))
        --end;
    if (begin == end)
        return {std::nullopt, {Problem::Empty, 0, m_text.size()}};
    // A code box's form: hex digits without the "#".
    if (auto hex = hexColour(m_text.sliced(begin, end - begin)))
        return {hex, {}};

    std::optional<CssColour> c = colour();
    if (!c)
        return {std::nullopt, m_failure};
    const Token rest = m_tokens.next();
    if (rest.type != TokenType::End)
        return {std::nullopt, {Problem::TrailingText, rest.position, end - rest.position}};
    return {c, {}};
}

std::optional<CssColour> Parser::colour()
{
    const Token t = m_tokens.next();
    switch (t.type) {
    case TokenType::Hash:
        if (auto hex = hexColour(t.name))
            return hex;
        fail(Problem::BadHexCode, t);
        return std::nullopt;
    case TokenType::Ident:
        if (auto named = namedColour(t.name))
            return CssColour{named->red / 255.0, named->green / 255.0, named->blue / 255.0,
                             named->alpha / 255.0};
        fail(isOneOf(t.name, ContextColours) ? Problem::NotAFixedColour : Problem::UnknownName, t);
        return std::nullopt;
    case TokenType::Function:
        return function(t);
    case TokenType::End:
        fail(Problem::Empty, t);
        return std::nullopt;
    default:
        fail(Problem::NotAColour, t);
        return std::nullopt;
    }
}

bool Parser::component(const Token &t, Component &out)
{
    out.position = t.position;
    out.length = t.length;
    switch (t.type) {
    case TokenType::Number:
        out.kind = NumberKind;
        out.value = t.value;
        return true;
    case TokenType::Percentage:
        out.kind = PercentageKind;
        out.value = t.value;
        return true;
    case TokenType::Dimension: {
        static constexpr struct
        {
            QLatin1StringView unit;
            double degrees;
        } Angles[] = {{QLatin1StringView("deg"), 1},
                      {QLatin1StringView("grad"), 0.9},
                      {QLatin1StringView("rad"), 180 / std::numbers::pi},
                      {QLatin1StringView("turn"), 360}};
        for (const auto &a : Angles) {
            if (sameKeyword(t.name, a.unit)) {
                out.kind = AngleKind;
                out.value = t.value * a.degrees;
                return true;
            }
        }
        return fail(Problem::BadComponent, t);
    }
    case TokenType::Ident:
        if (sameKeyword(t.name, QLatin1StringView("none"))) {
            out.kind = NoneKind;
            out.value = 0;
            return true;
        }
        if (sameKeyword(t.name, QLatin1StringView("from")))
            return fail(Problem::Unsupported, t);
        return fail(Problem::BadComponent, t);
    case TokenType::Function:
        return fail(isOneOf(t.name, UnsupportedFunctions) ? Problem::Unsupported
                                                          : Problem::BadComponent,
                    t);
    case TokenType::Comma:
        return fail(m_commaSyntax ? Problem::MixedSeparators : Problem::CommaNotAllowed, t);
    case TokenType::CloseParen:
    case TokenType::Slash:
        return fail(Problem::MissingComponent, t);
    case TokenType::End:
        return fail(Problem::MissingParenthesis, t);
    default:
        return fail(Problem::BadComponent, t);
    }
}

bool Parser::closing(const Token &t)
{
    switch (t.type) {
    case TokenType::CloseParen:
        return true;
    case TokenType::End:
        return fail(Problem::MissingParenthesis, t);
    case TokenType::Comma:
        return fail(m_commaSyntax ? Problem::MixedSeparators : Problem::CommaNotAllowed, t);
    case TokenType::Slash:
        return fail(m_commaSyntax ? Problem::MixedSeparators : Problem::ExtraComponent, t);
    case TokenType::Number:
    case TokenType::Percentage:
    case TokenType::Dimension:
    case TokenType::Ident:
        return fail(Problem::ExtraComponent, t);
    default:
        return fail(Problem::BadComponent, t);
    }
}

// Three components, in the space syntax with an optional "/ alpha", or (where the function
// has one) in the comma syntax with an optional fourth, alpha.
bool Parser::arguments(bool commaSyntax, Arguments &out)
{
    m_commaSyntax = commaSyntax;
    if (!component(m_tokens.next(), out.c[0]))
        return false;
    Token t = m_tokens.next();
    if (t.type == TokenType::Comma) {
        if (!commaSyntax)
            return fail(Problem::CommaNotAllowed, t);
        out.commas = true;
        for (int i = 1; i < 3; ++i) {
            if (!component(m_tokens.next(), out.c[i]))
                return false;
            t = m_tokens.next();
            if (i == 2)
                break;
            if (t.type != TokenType::Comma) {
                return fail(t.type == TokenType::CloseParen ? Problem::MissingComponent
                            : t.type == TokenType::End      ? Problem::MissingParenthesis
                                                            : Problem::MixedSeparators,
                            t);
            }
        }
        return alphaThenClosing(t, TokenType::Comma, out);
    }
    for (int i = 1; i < 3; ++i) {
        if (!component(t, out.c[i]))
            return false;
        t = m_tokens.next();
    }
    return alphaThenClosing(t, TokenType::Slash, out);
}

// After the third component: the alpha, where the separator comes first, then the end
// of the arguments.
bool Parser::alphaThenClosing(Token t, TokenType separator, Arguments &out)
{
    if (t.type == separator) {
        Component alpha;
        if (!component(m_tokens.next(), alpha))
            return false;
        out.alpha = alpha;
        t = m_tokens.next();
    }
    return closing(t);
}

bool Parser::check(const Component &c, unsigned allowed)
{
    return (c.kind & allowed) ? true : fail(Problem::BadComponent, c);
}

bool Parser::checkCommaSyntax(const Arguments &a, bool percentagesOnly)
{
    if (!a.commas)
        return true;
    for (const Component &c : a.c) {
        if (c.kind == NoneKind)
            return fail(Problem::NoneInCommaSyntax, c);
    }
    if (a.alpha && a.alpha->kind == NoneKind)
        return fail(Problem::NoneInCommaSyntax, *a.alpha);
    if (percentagesOnly) {
        for (int i = 1; i < 3; ++i) {
            if (a.c[i].kind != PercentageKind)
                return fail(Problem::PercentageNeeded, a.c[i]);
        }
    } else {
        for (int i = 1; i < 3; ++i) {
            if (a.c[i].kind != a.c[0].kind)
                return fail(Problem::MixedNumbersAndPercentages, a.c[i]);
        }
    }
    return true;
}

std::optional<CssColour> Parser::function(const Token &fn)
{
    const QStringView name = fn.name;
    const auto is = [&](const char *word) { return sameKeyword(name, QLatin1StringView(word)); };

    if (is("color"))
        return colourFunction();

    const bool rgb = is("rgb") || is("rgba");
    const bool hsl = is("hsl") || is("hsla");
    const bool hwb = is("hwb"), lab = is("lab"), lch = is("lch");
    const bool oklab = is("oklab"), oklch = is("oklch");
    if (!(rgb || hsl || hwb || lab || lch || oklab || oklch)) {
        fail(isOneOf(name, UnsupportedFunctions) ? Problem::Unsupported : Problem::UnknownFunction,
             fn);
        return std::nullopt;
    }

    Arguments a;
    if (!arguments(rgb || hsl, a))
        return std::nullopt;
    if (a.alpha && !check(*a.alpha, NumberOrPercentage))
        return std::nullopt;
    const bool polar = hsl || hwb || lch || oklch;
    for (int i = 0; i < 3; ++i) {
        const bool hue = (i == 0 && (hsl || hwb)) || (i == 2 && (lch || oklch));
        if (!check(a.c[i], polar && hue ? Hue : NumberOrPercentage))
            return std::nullopt;
    }
    if (!checkCommaSyntax(a, hsl))
        return std::nullopt;
    const double alpha = alphaOf(a);

    if (rgb) {
        // rgb() is clamped, not gamut mapped: 300 is 255.
        EncodedRgb c;
        double *channel[] = {&c.red, &c.green, &c.blue};
        for (int i = 0; i < 3; ++i)
            *channel[i] = std::clamp(scaled(a.c[i], 255) / 255, 0.0, 1.0);
        return fromEncoded(c, alpha);
    }
    if (hsl) {
        const double saturation = std::max(0.0, scaled(a.c[1], 100));
        return fromEncoded(rgbFromHsl(degrees(a.c[0]), saturation, scaled(a.c[2], 100)), alpha);
    }
    if (hwb) {
        const double white = scaled(a.c[1], 100) / 100, black = scaled(a.c[2], 100) / 100;
        if (white + black >= 1) {
            const double grey = white / (white + black);
            return fromEncoded({grey, grey, grey}, alpha);
        }
        EncodedRgb c = rgbFromHsl(degrees(a.c[0]), 100, 50);
        for (double *v : {&c.red, &c.green, &c.blue})
            *v = *v * (1 - white - black) + white;
        return fromEncoded(c, alpha);
    }
    if (lab || lch) {
        const double L = std::clamp(scaled(a.c[0], 100), 0.0, 100.0);
        double x = 0, y = 0;
        if (lab) {
            x = scaled(a.c[1], 125);
            y = scaled(a.c[2], 125);
        } else {
            const double chroma = std::max(0.0, scaled(a.c[1], 150));
            const double h = degrees(a.c[2]) * std::numbers::pi / 180;
            x = chroma * std::cos(h);
            y = chroma * std::sin(h);
        }
        return fromLinear(linearFromLab(L, x, y), alpha);
    }
    const double L = std::clamp(scaled(a.c[0], 1), 0.0, 1.0);
    if (oklab)
        return fromOklab({L, scaled(a.c[1], 0.4), scaled(a.c[2], 0.4)}, alpha);
    const double chroma = std::max(0.0, scaled(a.c[1], 0.4));
    return fromOklab(contrast::toOklab({L, chroma, degrees(a.c[2]) * std::numbers::pi / 180}),
                     alpha);
}

std::optional<CssColour> Parser::colourFunction()
{
    const Token spaceToken = m_tokens.next();
    if (spaceToken.type != TokenType::Ident) {
        fail(spaceToken.type == TokenType::End ? Problem::MissingParenthesis
                                               : Problem::UnknownColourSpace,
             spaceToken);
        return std::nullopt;
    }
    const auto found = std::find_if(std::begin(Spaces), std::end(Spaces), [&](const SpaceName &s) {
        return sameKeyword(spaceToken.name, s.name);
    });
    if (found == std::end(Spaces)) {
        fail(Problem::UnknownColourSpace, spaceToken);
        return std::nullopt;
    }
    Arguments a;
    if (!arguments(false, a))
        return std::nullopt;
    for (const Component &c : a.c) {
        if (!check(c, NumberOrPercentage))
            return std::nullopt;
    }
    if (a.alpha && !check(*a.alpha, NumberOrPercentage))
        return std::nullopt;
    const double alpha = alphaOf(a);
    const double c1 = scaled(a.c[0], 1), c2 = scaled(a.c[1], 1), c3 = scaled(a.c[2], 1);
    if (found->space == PredefinedSpace::Srgb)
        return fromEncoded({c1, c2, c3}, alpha);
    return fromLinear(linearFromPredefined(found->space, c1, c2, c3), alpha);
}

} // namespace

Srgb8 CssColour::srgb8() const
{
    return {toByte(red), toByte(green), toByte(blue)};
}

Srgb8 CssColour::composite(Srgb8 backdrop) const
{
    const auto mix = [this](double channel, int under) {
        return toByte(alpha * channel + (1 - alpha) * (under / 255.0));
    };
    return {mix(red, backdrop.red), mix(green, backdrop.green), mix(blue, backdrop.blue)};
}

ColourParse parseColour(QStringView text)
{
    return Parser(text).run();
}

} // namespace css
