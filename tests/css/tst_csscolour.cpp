#include "contrast/srgbrow.h"
#include "css/csscolour.h"
#include "css/cssformat.h"
#include "css/csspair.h"
#include "css/hexcode.h"
#include "css/namedcolours.h"
#include "css/referencegamutmap.h"
#include "css/referencereader.h"

#include <QColor>
#include <QRandomGenerator>
#include <QtTest>

using namespace Qt::StringLiterals;

using contrast::Srgb8;
using namespace css;

namespace {

const char *problemName(Problem p)
{
    switch (p) {
    case Problem::Empty:
        return "Empty";
    case Problem::NotAColour:
        return "NotAColour";
    case Problem::UnknownName:
        return "UnknownName";
    case Problem::NotAFixedColour:
        return "NotAFixedColour";
    case Problem::BadHexCode:
        return "BadHexCode";
    case Problem::UnknownFunction:
        return "UnknownFunction";
    case Problem::Unsupported:
        return "Unsupported";
    case Problem::UnknownColourSpace:
        return "UnknownColourSpace";
    case Problem::BadComponent:
        return "BadComponent";
    case Problem::MissingComponent:
        return "MissingComponent";
    case Problem::ExtraComponent:
        return "ExtraComponent";
    case Problem::CommaNotAllowed:
        return "CommaNotAllowed";
    case Problem::MixedSeparators:
        return "MixedSeparators";
    case Problem::NoneInCommaSyntax:
        return "NoneInCommaSyntax";
    case Problem::MixedNumbersAndPercentages:
        return "MixedNumbersAndPercentages";
    case Problem::PercentageNeeded:
        return "PercentageNeeded";
    case Problem::MissingParenthesis:
        return "MissingParenthesis";
    case Problem::TrailingText:
        return "TrailingText";
    case Problem::BadDeclaration:
        return "BadDeclaration";
    case Problem::NotOneColour:
        return "NotOneColour";
    case Problem::NoColour:
        return "NoColour";
    case Problem::SeveralRules:
        return "SeveralRules";
    }
    return "?";
}

QString describe(const ParseFailure &f)
{
    return QStringLiteral("%1 at %2+%3")
        .arg(QLatin1String(problemName(f.problem)))
        .arg(f.position)
        .arg(f.length);
}

Srgb8 parsed(const QString &text)
{
    const ColourParse p = parseColour(text);
    if (!p.ok())
        qFatal("%s: %s", qPrintable(text), qPrintable(describe(p.failure)));
    return p.colour->srgb8();
}

// Every 8-bit colour is checked when PIGMORA_EVERY_COLOUR is set (two and a half minutes in a
// release build); otherwise a sample: the 4096 colours of three-digit codes, every grey, every
// combination of the edge values, and 30000 random colours.
QList<Srgb8> roundTripColours()
{
    QList<Srgb8> colours;
    if (qEnvironmentVariableIsSet("PIGMORA_EVERY_COLOUR")) {
        for (int r = 0; r < 256; ++r)
            for (int g = 0; g < 256; ++g)
                for (int b = 0; b < 256; ++b)
                    colours.append({r, g, b});
        return colours;
    }
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 17)
                colours.append({r, g, b});
    for (int v = 0; v < 256; ++v)
        colours.append({v, v, v});
    const int edges[] = {0, 1, 2, 127, 128, 253, 254, 255};
    for (int r : edges)
        for (int g : edges)
            for (int b : edges)
                colours.append({r, g, b});
    QRandomGenerator random(20240611);
    for (int i = 0; i < 30000; ++i) {
        const quint32 v = random.generate();
        colours.append({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)});
    }
    return colours;
}

} // namespace

class CssColourTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sixDigitCodesAreReadInEitherCase_data();
    void sixDigitCodesAreReadInEitherCase();
    void everyColourIsWrittenAsTheCodeThatReadsBackAsIt();
    void readsEveryForm_data();
    void readsEveryForm();
    void refusesWhatIsNotAColour_data();
    void refusesWhatIsNotAColour();
    void namedColoursAreCssOwnInAnyLetterCase();
    void outOfGamutColoursAreGamutMappedNotClipped_data();
    void outOfGamutColoursAreGamutMappedNotClipped();
    void randomWideGamutColoursMapLikeTheReference();
    void alphaIsCompositedInGammaEncodedSrgb_data();
    void alphaIsCompositedInGammaEncodedSrgb();
    void readsDeclarationPairsInEitherOrder_data();
    void readsDeclarationPairsInEitherOrder();
    void readsRulesAsStyleSheetsAndInspectorsCopyThem_data();
    void readsRulesAsStyleSheetsAndInspectorsCopyThem();
    void refusesDeclarationsItCannotRead_data();
    void refusesDeclarationsItCannotRead();
    void formatsForCopying_data();
    void formatsForCopying();
    void everyFormatReadsBackAsTheSameColour();
    void aTextOnAHalfStepGetsADecimal_data();
    void aTextOnAHalfStepGetsADecimal();
};

void CssColourTest::readsEveryForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("alpha");

    // Hex codes, with and without "#", in any case.
    QTest::newRow("#rgb") << "#f80"
                          << "FF8800" << 1.0;
    QTest::newRow("#rgba") << "#f80a"
                           << "FF8800" << 0xaa / 255.0;
    QTest::newRow("#rrggbb") << "#FaBbCc"
                             << "FABBCC" << 1.0;
    QTest::newRow("#rrggbbaa") << "#0000ffcc"
                               << "0000FF" << 0xcc / 255.0;
    QTest::newRow("code box form") << "FABBCC"
                                   << "FABBCC" << 1.0;
    QTest::newRow("3 digits bare") << "fab"
                                   << "FFAABB" << 1.0;
    QTest::newRow("4 digits bare") << "1234"
                                   << "112233" << 0x44 / 255.0;
    QTest::newRow("8 digits bare") << "fabbcc80"
                                   << "FABBCC" << 0x80 / 255.0;
    QTest::newRow("spaces around") << " \t\n#fff\r\f "
                                   << "FFFFFF" << 1.0;

    // Names.
    QTest::newRow("name") << "chocolate"
                          << "D2691E" << 1.0;
    QTest::newRow("name mixed case") << "RebeccaPurple"
                                     << "663399" << 1.0;
    QTest::newRow("name upper case") << "LIGHTGOLDENRODYELLOW"
                                     << "FAFAD2" << 1.0;
    QTest::newRow("transparent") << "Transparent"
                                 << "000000" << 0.0;

    // rgb() and rgba(), both syntaxes.
    QTest::newRow("rgb space") << "rgb(255 136 0)"
                               << "FF8800" << 1.0;
    QTest::newRow("rgb comma") << "rgb(255,136,0)"
                               << "FF8800" << 1.0;
    QTest::newRow("rgb comma spaced") << "rgb( 255 , 136 , 0 )"
                                      << "FF8800" << 1.0;
    QTest::newRow("rgb percentages") << "rgb(100% 50% 0%)"
                                     << "FF8000" << 1.0;
    QTest::newRow("rgb comma percentages") << "rgb(100%, 50%, 0%)"
                                           << "FF8000" << 1.0;
    QTest::newRow("rgb mixed in space syntax") << "rgb(100% 128 0%)"
                                               << "FF8000" << 1.0;
    QTest::newRow("rgb slash alpha") << "rgb(0 0 255 / 80%)"
                                     << "0000FF" << 0.8;
    QTest::newRow("rgb slash alpha unspaced") << "rgb(0 0 255/.5)"
                                              << "0000FF" << 0.5;
    QTest::newRow("rgb comma alpha") << "rgb(0, 0, 255, 0.25)"
                                     << "0000FF" << 0.25;
    QTest::newRow("rgba comma") << "rgba(100%, 0%, 0%, 0.5)"
                                << "FF0000" << 0.5;
    QTest::newRow("rgba space") << "rgba(255 0 0)"
                                << "FF0000" << 1.0;
    QTest::newRow("rgba comma percent alpha") << "rgba(0, 0, 0, 40%)"
                                              << "000000" << 0.4;
    QTest::newRow("rgb upper case") << "RGB(255 0 0)"
                                    << "FF0000" << 1.0;
    QTest::newRow("rgb whitespace inside") << "rgb(\t255\n0\r\n0 )"
                                           << "FF0000" << 1.0;
    QTest::newRow("rgb comment") << "rgb(255/* red */0 0)"
                                 << "FF0000" << 1.0;
    QTest::newRow("rgb clamped") << "rgb(300 -20 128)"
                                 << "FF0080" << 1.0;
    QTest::newRow("rgb percent clamped") << "rgb(150% -1% 0%)"
                                         << "FF0000" << 1.0;
    QTest::newRow("rgb half rounds up") << "rgb(127.5 0.49 0)"
                                        << "800000" << 1.0;
    QTest::newRow("rgb signs and exponents") << "rgb(+2.55e2 .0 0E0)"
                                             << "FF0000" << 1.0;
    QTest::newRow("rgb huge") << "rgb(1e999 0 0)"
                              << "FF0000" << 1.0;
    QTest::newRow("rgb tiny") << "rgb(1e-999 0 0)"
                              << "000000" << 1.0;
    // Beyond a double either way, with and without an exponent.
    QTest::newRow("rgb tiny in digits")
        << QStringLiteral("rgb(0.%1 0 0)").arg(QString(400, u'0') + u'1') << "000000" << 1.0;
    QTest::newRow("rgb huge in digits")
        << QStringLiteral("rgb(1%1 0 0)").arg(QString(400, u'0')) << "FF0000" << 1.0;
    QTest::newRow("rgb huge with small exponent")
        << QStringLiteral("rgb(1%1e-10 0 0)").arg(QString(400, u'0')) << "FF0000" << 1.0;
    QTest::newRow("rgb tiny with large exponent")
        << QStringLiteral("rgb(0.%1e+10 0 0)").arg(QString(400, u'0') + u'1') << "000000" << 1.0;
    QTest::newRow("rgb none") << "rgb(none none none)"
                              << "000000" << 1.0;
    QTest::newRow("rgb none alpha") << "rgb(255 none 0 / none)"
                                    << "FF0000" << 0.0;
    QTest::newRow("alpha above 1 clamped") << "rgb(0 0 0 / 2)"
                                           << "000000" << 1.0;
    QTest::newRow("alpha below 0 clamped") << "rgb(0 0 0 / -50%)"
                                           << "000000" << 0.0;

    // hsl() and hsla(): hue units, numbers, clamping.
    QTest::newRow("hsl deg") << "hsl(120deg 100% 25%)"
                             << "008000" << 1.0;
    QTest::newRow("hsl bare hue") << "hsl(120 100% 50%)"
                                  << "00FF00" << 1.0;
    QTest::newRow("hsl turn") << "hsl(0.5turn 100% 50%)"
                              << "00FFFF" << 1.0;
    QTest::newRow("hsl grad") << "hsl(400GRAD 100% 50%)"
                              << "FF0000" << 1.0;
    QTest::newRow("hsl rad") << "hsl(3.14159265358979rad 100% 50%)"
                             << "00FFFF" << 1.0;
    QTest::newRow("hsl negative hue") << "hsl(-120 100% 50%)"
                                      << "0000FF" << 1.0;
    QTest::newRow("hsl hue past a turn") << "hsl(480 100% 50%)"
                                         << "00FF00" << 1.0;
    QTest::newRow("hsl numbers") << "hsl(120 50 50)"
                                 << "40BF40" << 1.0;
    QTest::newRow("hsl comma") << "hsl(120, 50%, 50%)"
                               << "40BF40" << 1.0;
    QTest::newRow("hsla comma alpha") << "hsla(240, 100%, 50%, .5)"
                                      << "0000FF" << 0.5;
    QTest::newRow("hsl slash alpha") << "hsl(240 100% 50% / 10%)"
                                     << "0000FF" << 0.1;
    QTest::newRow("hsl grey half rounds up") << "hsl(0 0% 50%)"
                                             << "808080" << 1.0;
    QTest::newRow("hsl negative saturation") << "hsl(0 -50% 50%)"
                                             << "808080" << 1.0;
    QTest::newRow("hsl none hue") << "hsl(none 0% 50%)"
                                  << "808080" << 1.0;
    QTest::newRow("rebeccapurple in hsl") << "hsl(270 50% 40%)"
                                          << "663399" << 1.0;

    // hwb(); CSS Color 4's own example: hwb(150 20% 10%) is rgb(20% 90% 55%).
    QTest::newRow("hwb") << "hwb(150 20% 10%)"
                         << "33E68C" << 1.0;
    QTest::newRow("hwb red") << "hwb(0 0% 0%)"
                             << "FF0000" << 1.0;
    QTest::newRow("hwb grey when w+b over 100") << "hwb(45 60% 60%)"
                                                << "808080" << 1.0;
    QTest::newRow("hwb numbers and alpha") << "hwb(0 0 0 / 0.5)"
                                           << "FF0000" << 0.5;

    // lab() and lch(): CSS Color 4 gives sRGB blue and yellow in Lab; L 50 is #777777.
    QTest::newRow("lab blue") << "lab(29.567% 68.298 -112.0294)"
                              << "0000FF" << 1.0;
    QTest::newRow("lab yellow") << "lab(97.607% -15.753 93.388)"
                                << "FFFF00" << 1.0;
    QTest::newRow("lab mid grey") << "lab(50 0 0)"
                                  << "777777" << 1.0;
    QTest::newRow("lch mid grey, any hue") << "lch(50% 0 123)"
                                           << "777777" << 1.0;
    QTest::newRow("lab percent a b") << "lab(50% 0% 0%)"
                                     << "777777" << 1.0;
    QTest::newRow("lab white") << "lab(100 0 0)"
                               << "FFFFFF" << 1.0;
    QTest::newRow("lab lightness clamped") << "lab(150% 20 20)"
                                           << "FFFFFF" << 1.0;
    QTest::newRow("lab negative lightness") << "lab(-10 20 20)"
                                            << "000000" << 1.0;
    QTest::newRow("lch negative chroma") << "lch(50 -30 40)"
                                         << "777777" << 1.0;

    // oklab() and oklch(): OKLab's published coordinates of sRGB red.
    QTest::newRow("oklab red") << "oklab(0.627955 0.224863 0.125846)"
                               << "FF0000" << 1.0;
    QTest::newRow("oklab percent") << "OKLAB(62.7955% 56.2158% 31.4615%)"
                                   << "FF0000" << 1.0;
    QTest::newRow("oklch red") << "oklch(62.7955% 0.257683 29.2339)"
                               << "FF0000" << 1.0;
    QTest::newRow("oklch hue unit") << "oklch(0.627955 0.257683 0.0812053turn)"
                                    << "FF0000" << 1.0;
    QTest::newRow("oklch white") << "oklch(100% 0.4 30)"
                                 << "FFFFFF" << 1.0;
    QTest::newRow("oklch over white") << "oklch(1.2 0 0)"
                                      << "FFFFFF" << 1.0;
    QTest::newRow("oklch black") << "oklch(0% 0.4 30 / 30%)"
                                 << "000000" << 0.3;
    QTest::newRow("oklch none") << "oklch(none none none)"
                                << "000000" << 1.0;

    // color() in the predefined spaces.
    QTest::newRow("color srgb") << "color(srgb 1 0.5 0)"
                                << "FF8000" << 1.0;
    QTest::newRow("color srgb percent") << "color(SRGB 100% 50% 0% / 50%)"
                                        << "FF8000" << 0.5;
    QTest::newRow("color srgb-linear") << "color(srgb-linear 0.2158605 0.2158605 0.2158605)"
                                       << "808080" << 1.0;
    QTest::newRow("color display-p3 grey") << "color(display-p3 0.50196078 0.50196078 0.50196078)"
                                           << "808080" << 1.0;
    QTest::newRow("color display-p3 white") << "color(display-p3 1 1 1)"
                                            << "FFFFFF" << 1.0;
    QTest::newRow("color display-p3-linear white") << "color(display-p3-linear 1 1 1)"
                                                   << "FFFFFF" << 1.0;
    QTest::newRow("color a98-rgb white") << "color(a98-rgb 1 1 1)"
                                         << "FFFFFF" << 1.0;
    QTest::newRow("color prophoto-rgb white") << "color(prophoto-rgb 1 1 1)"
                                              << "FFFFFF" << 1.0;
    QTest::newRow("color rec2020 white") << "color(rec2020 1 1 1)"
                                         << "FFFFFF" << 1.0;
    // rec2020 decodes with a pure 2.4 gamma; BT.2020's camera curve would make these
    // 8B8B8B, 1B1B1B, CB925B and 547BD4.
    QTest::newRow("color rec2020 mid grey") << "color(rec2020 0.5 0.5 0.5)"
                                            << "787878" << 1.0;
    QTest::newRow("color rec2020 percent") << "color(rec2020 50% 50% 50%)"
                                           << "787878" << 1.0;
    QTest::newRow("color rec2020 dark grey") << "color(rec2020 0.05 0.05 0.05)"
                                             << "020202" << 1.0;
    QTest::newRow("color rec2020 orange") << "color(rec2020 0.685486 0.547429 0.337098)"
                                          << "C08040" << 1.0;
    QTest::newRow("color rec2020 blue") << "color(rec2020 0.367807 0.429187 0.781285)"
                                        << "3366CC" << 1.0;
    QTest::newRow("color xyz D65 white") << "color(xyz 0.95046 1 1.08906)"
                                         << "FFFFFF" << 1.0;
    QTest::newRow("color xyz-d50 D50 white") << "color(xyz-d50 0.96422 1 0.82521)"
                                             << "FFFFFF" << 1.0;
    QTest::newRow("color none") << "color(srgb none 1 none)"
                                << "00FF00" << 1.0;
    // CSS Color 4 gives the same colour as lch(85.9017% 166.116 138.207) and in
    // display-p3; both lie outside sRGB and map alike.
    QTest::newRow("display-p3 beyond sRGB") << "color(display-p3 -0.350289 1.00707 -0.144209)"
                                            << "00F74D" << 1.0;
    QTest::newRow("lch beyond sRGB") << "lch(85.9017% 166.116 138.207)"
                                     << "00F74D" << 1.0;
}

void CssColourTest::readsEveryForm()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    QFETCH(double, alpha);
    const ColourParse p = parseColour(text);
    QVERIFY2(p.ok(), qPrintable(describe(p.failure)));
    QCOMPARE(p.colour->srgb8(), srgb(code));
    QVERIFY2(std::abs(p.colour->alpha - alpha) < 1e-9,
             qPrintable(QString::number(p.colour->alpha)));
}

void CssColourTest::refusesWhatIsNotAColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");

    QTest::newRow("empty") << "" << Problem::Empty << 0 << 0;
    QTest::newRow("only spaces") << "  \t " << Problem::Empty << 0 << 4;
    QTest::newRow("a number") << "12" << Problem::NotAColour << 0 << 2;
    QTest::newRow("a sign") << "!red" << Problem::NotAColour << 0 << 1;
    QTest::newRow("hash alone") << "#" << Problem::NotAColour << 0 << 1;
    QTest::newRow("hex of 5") << "#12345" << Problem::BadHexCode << 0 << 6;
    QTest::newRow("hex not hex") << "#ggg" << Problem::BadHexCode << 0 << 4;
    QTest::newRow("hex of 2 bare") << "ff" << Problem::UnknownName << 0 << 2;
    QTest::newRow("unknown name") << "blurple" << Problem::UnknownName << 0 << 7;
    QTest::newRow("not a CSS name") << "darkbrown" << Problem::UnknownName << 0 << 9;
    QTest::newRow("Kelvin sign is no k")
        << QString::fromUtf16(u"blac\u212A") << Problem::UnknownName << 0 << 5;
    QTest::newRow("currentcolor") << "currentColor" << Problem::NotAFixedColour << 0 << 12;
    QTest::newRow("system colour") << "CanvasText" << Problem::NotAFixedColour << 0 << 10;
    QTest::newRow("space before parenthesis") << "rgb (1 2 3)" << Problem::UnknownName << 0 << 3;
    QTest::newRow("unknown function") << "rgbx(1 2 3)" << Problem::UnknownFunction << 0 << 5;
    QTest::newRow("color-mix") << "color-mix(in srgb, red, blue)" << Problem::Unsupported << 0
                               << 10;
    QTest::newRow("calc inside") << "rgb(calc(1) 2 3)" << Problem::Unsupported << 4 << 5;
    QTest::newRow("relative colour") << "rgb(from red r g b)" << Problem::Unsupported << 4 << 4;
    QTest::newRow("unknown space")
        << "color(profoto-rgb 0.4835 0.9167 0.2188)" << Problem::UnknownColourSpace << 6 << 11;
    QTest::newRow("space missing") << "color(1 0 0)" << Problem::UnknownColourSpace << 6 << 1;
    QTest::newRow("two values") << "rgb(1 2)" << Problem::MissingComponent << 7 << 1;
    QTest::newRow("four values") << "rgb(1 2 3 4)" << Problem::ExtraComponent << 10 << 1;
    QTest::newRow("alpha missing") << "rgb(1 2 3 / )" << Problem::MissingComponent << 12 << 1;
    QTest::newRow("two alphas") << "rgb(1 2 3 / 0.5 0.6)" << Problem::ExtraComponent << 16 << 3;
    QTest::newRow("unclosed") << "rgb(1 2 3" << Problem::MissingParenthesis << 9 << 0;
    QTest::newRow("unclosed after slash")
        << "hsl(1 2 3 /" << Problem::MissingParenthesis << 11 << 0;
    QTest::newRow("length unit") << "rgb(10px 0 0)" << Problem::BadComponent << 4 << 4;
    QTest::newRow("angle outside hue") << "rgb(10deg 0 0)" << Problem::BadComponent << 4 << 5;
    QTest::newRow("angle as lightness") << "oklch(1deg 0 0)" << Problem::BadComponent << 6 << 4;
    QTest::newRow("percent as hue") << "hsl(10% 50% 50%)" << Problem::BadComponent << 4 << 3;
    QTest::newRow("word as value") << "rgb(red 0 0)" << Problem::BadComponent << 4 << 3;
    QTest::newRow("escape") << "rgb(\\31 0 0)" << Problem::BadComponent << 4 << 1;
    QTest::newRow("commas in hwb") << "hwb(0, 0%, 0%)" << Problem::CommaNotAllowed << 5 << 1;
    QTest::newRow("commas in oklch") << "oklch(0.5 0.1, 30)" << Problem::CommaNotAllowed << 13 << 1;
    QTest::newRow("commas in color")
        << "color(srgb 1, 0, 0)" << Problem::CommaNotAllowed << 12 << 1;
    QTest::newRow("comma then space") << "rgb(1, 2 3)" << Problem::MixedSeparators << 9 << 1;
    QTest::newRow("space then comma") << "rgb(1 2, 3)" << Problem::MixedSeparators << 7 << 1;
    QTest::newRow("slash in comma syntax")
        << "rgb(1, 2, 3 / 1)" << Problem::MixedSeparators << 12 << 1;
    QTest::newRow("none with commas") << "rgb(none, 0, 0)" << Problem::NoneInCommaSyntax << 4 << 4;
    QTest::newRow("none alpha with commas")
        << "rgba(0, 0, 0, none)" << Problem::NoneInCommaSyntax << 14 << 4;
    QTest::newRow("mixed kinds with commas")
        << "rgb(1, 2%, 3)" << Problem::MixedNumbersAndPercentages << 7 << 2;
    QTest::newRow("hsl numbers with commas")
        << "hsl(120, 50, 50%)" << Problem::PercentageNeeded << 9 << 2;
    QTest::newRow("two colours") << "red blue" << Problem::TrailingText << 4 << 4;
    QTest::newRow("semicolon after") << "#fff;" << Problem::TrailingText << 4 << 1;
    QTest::newRow("text after function") << "rgb(1 2 3) x " << Problem::TrailingText << 11 << 1;
    QTest::newRow("unclosed comment") << "rgb(1 2 3 /* x" << Problem::MissingParenthesis << 14 << 0;
}

void CssColourTest::refusesWhatIsNotAColour()
{
    QFETCH(QString, text);
    QFETCH(Problem, problem);
    QFETCH(int, position);
    QFETCH(int, length);
    const ColourParse p = parseColour(text);
    QVERIFY2(!p.ok(), qPrintable(formatHex(p.colour ? p.colour->srgb8() : Srgb8{})));
    QCOMPARE(describe(p.failure), describe({problem, position, length}));
}

void CssColourTest::namedColoursAreCssOwnInAnyLetterCase()
{
    // Qt's list is SVG's, the CSS list less rebeccapurple, plus transparent.
    QStringList qtNames = QColor::colorNames();
    qtNames.append(QStringLiteral("rebeccapurple"));
    QStringList ours;
    for (const NamedColour &c : namedColours()) {
        const QString name = QString::fromLatin1(c.name);
        ours.append(name);
        const QColor expected =
            name == u"rebeccapurple" ? QColor(0x66, 0x33, 0x99) : QColor::fromString(name);
        for (const QString &spelling : {name, name.toUpper()}) {
            const ColourParse p = parseColour(spelling);
            QVERIFY2(p.ok(), qPrintable(spelling));
            QCOMPARE(p.colour->srgb8(), (Srgb8{expected.red(), expected.green(), expected.blue()}));
            QCOMPARE(p.colour->alpha, expected.alphaF());
        }
    }
    qtNames.sort();
    ours.sort();
    QCOMPARE(ours, qtNames);
}

void CssColourTest::outOfGamutColoursAreGamutMappedNotClipped_data()
{
    QTest::addColumn<QString>("text");
    // The origin in OKLCH, as the reference reads it.
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("C");
    QTest::addColumn<double>("H");
    // Whether plain clipping would give another 8-bit colour. Display-p3 blue lies so
    // near sRGB blue that the mapping clips it too.
    QTest::addColumn<bool>("clippingDiffers");

    const auto viaXyz = [](const char *name, const QString &text, reference::Vec xyz,
                           bool clippingDiffers) {
        const reference::Vec lch = reference::oklchFromOklab(reference::oklabFromXyz(xyz));
        QTest::newRow(name) << text << lch[0] << lch[1] << lch[2] << clippingDiffers;
    };
    QTest::newRow("oklch(70% 0.4 30)") << "oklch(70% 0.4 30)" << 0.7 << 0.4 << 30.0 << true;
    QTest::newRow("oklch green") << "oklch(0.9 0.3 140)" << 0.9 << 0.3 << 140.0 << true;
    QTest::newRow("oklch deep blue") << "oklch(40% 0.35 265)" << 0.4 << 0.35 << 265.0 << true;
    QTest::newRow("oklch percent chroma") << "oklch(50% 100% 200)" << 0.5 << 0.4 << 200.0 << true;
    viaXyz("display-p3 red", u"color(display-p3 1 0 0)"_s, reference::xyzFromDisplayP3({1, 0, 0}),
           true);
    viaXyz("display-p3 green", u"color(display-p3 0 1 0)"_s, reference::xyzFromDisplayP3({0, 1, 0}),
           true);
    viaXyz("display-p3 blue", u"color(display-p3 0 0 1)"_s, reference::xyzFromDisplayP3({0, 0, 1}),
           false);
    viaXyz("display-p3 orange", u"color(display-p3 1 0.5 0)"_s,
           reference::xyzFromDisplayP3({1, 0.5, 0}), true);
    viaXyz("lab", u"lab(60 100 100)"_s, reference::xyzFromLab({60, 100, 100}), true);
    const double h = 250 * std::numbers::pi / 180;
    viaXyz("lch", u"lch(50% 150 250)"_s,
           reference::xyzFromLab({50, 150 * std::cos(h), 150 * std::sin(h)}), true);
}

void CssColourTest::outOfGamutColoursAreGamutMappedNotClipped()
{
    QFETCH(QString, text);
    QFETCH(double, L);
    QFETCH(double, C);
    QFETCH(double, H);
    QFETCH(bool, clippingDiffers);
    const Srgb8 expected = reference::gamutMap({L, C, H});
    QCOMPARE(parsed(text), expected);
    QCOMPARE(!(reference::clipped({L, C, H}) == expected), clippingDiffers);
}

void CssColourTest::randomWideGamutColoursMapLikeTheReference()
{
    QRandomGenerator random(7);
    for (int i = 0; i < 3000; ++i) {
        const double L = random.generateDouble(), C = random.generateDouble() * 0.45,
                     H = random.generateDouble() * 360;
        const QString text = QStringLiteral("oklch(%1 %2 %3)")
                                 .arg(QString::number(L, 'g', 17), QString::number(C, 'g', 17),
                                      QString::number(H, 'g', 17));
        QCOMPARE(parsed(text), reference::gamutMap({L, C, H}));

        const reference::Vec p3{random.generateDouble() * 1.2 - 0.1,
                                random.generateDouble() * 1.2 - 0.1,
                                random.generateDouble() * 1.2 - 0.1};
        const QString p3Text =
            QStringLiteral("color(display-p3 %1 %2 %3)")
                .arg(QString::number(p3[0], 'g', 17), QString::number(p3[1], 'g', 17),
                     QString::number(p3[2], 'g', 17));
        const reference::Vec lch =
            reference::oklchFromOklab(reference::oklabFromXyz(reference::xyzFromDisplayP3(p3)));
        QCOMPARE(parsed(p3Text), reference::gamutMap(lch));
    }
}

void CssColourTest::alphaIsCompositedInGammaEncodedSrgb_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("backdrop");
    QTest::addColumn<QString>("seen");

    // Half red over white is #FF8080 in a browser; mixed in linear light it would be
    // #FFBCBC.
    QTest::newRow("half red over white") << "rgb(255 0 0 / 50%)"
                                         << "FFFFFF"
                                         << "FF8080";
    QTest::newRow("half red over black") << "rgba(255, 0, 0, 0.5)"
                                         << "000000"
                                         << "800000";
    QTest::newRow("quarter black over white") << "#00000040"
                                              << "FFFFFF"
                                              << "BFBFBF";
    QTest::newRow("transparent over a colour") << "transparent"
                                               << "123456"
                                               << "123456";
    QTest::newRow("opaque stays itself") << "#abcdef"
                                         << "000000"
                                         << "ABCDEF";
    QTest::newRow("gamut mapped, then composited") << "oklch(70% 0.4 30 / 0)"
                                                   << "FFFFFF"
                                                   << "FFFFFF";
}

void CssColourTest::alphaIsCompositedInGammaEncodedSrgb()
{
    QFETCH(QString, text);
    QFETCH(QString, backdrop);
    QFETCH(QString, seen);
    const ColourParse p = parseColour(text);
    QVERIFY(p.ok());
    QCOMPARE(p.colour->composite(srgb(backdrop)), srgb(seen));
}

void CssColourTest::readsDeclarationPairsInEitherOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PairKind>("kind");
    QTest::addColumn<QString>("textCode");
    QTest::addColumn<QString>("backgroundCode");

    // The main window's own copy, in its order and the other.
    QTest::newRow("copied pair") << "color: #767676; background-color: #FFFFFF;"
                                 << PairKind::TextAndBackground << "767676"
                                 << "FFFFFF";
    QTest::newRow("background first")
        << "background-color: #FFFFFF; color: #767676;" << PairKind::TextAndBackground << "767676"
        << "FFFFFF";
    QTest::newRow("no last semicolon")
        << "color: #767676; background-color: #FFFFFF" << PairKind::TextAndBackground << "767676"
        << "FFFFFF";
    QTest::newRow("background shorthand")
        << "background: white; color: black" << PairKind::TextAndBackground << "000000"
        << "FFFFFF";
    QTest::newRow("upper case, no spaces")
        << "COLOR:RED;BACKGROUND-COLOR:BLUE;" << PairKind::TextAndBackground << "FF0000"
        << "0000FF";
    QTest::newRow("lines and empty declarations")
        << "\n  color : red ;;\n  background-color : blue ;\n"
        << PairKind::TextAndBackground << "FF0000"
        << "0000FF";
    QTest::newRow("important") << "color: red !important; background: blue ! IMPORTANT;"
                               << PairKind::TextAndBackground << "FF0000"
                               << "0000FF";
    QTest::newRow("commas inside values")
        << "color: rgb(1, 2, 3); background-color: hsl(0, 0%, 100%)" << PairKind::TextAndBackground
        << "010203"
        << "FFFFFF";
    QTest::newRow("comment") << "color: red; /* brand */ background: blue"
                             << PairKind::TextAndBackground << "FF0000"
                             << "0000FF";
    QTest::newRow("last one counts") << "color: red; color: blue" << PairKind::Text << "0000FF"
                                     << "";
    QTest::newRow("text only") << "color: oklch(62.8% 0.258 29.2)" << PairKind::Text << "FF0000"
                               << "";
    QTest::newRow("background only") << "background-color: #123;" << PairKind::Background << ""
                                     << "112233";
    QTest::newRow("colour alone") << "#123456" << PairKind::Colour << "123456"
                                  << "";
    QTest::newRow("colour alone with semicolon")
        << " rgb(18 52 86); " << PairKind::Colour << "123456"
        << "";
}

void CssColourTest::readsDeclarationPairsInEitherOrder()
{
    QFETCH(QString, text);
    QFETCH(PairKind, kind);
    QFETCH(QString, textCode);
    QFETCH(QString, backgroundCode);
    const PairParse p = parsePair(text);
    QVERIFY2(p.ok(), qPrintable(describe(p.failure)));
    QCOMPARE(int(p.pair->kind), int(kind));
    QCOMPARE(p.pair->text.has_value(), !textCode.isEmpty());
    QCOMPARE(p.pair->background.has_value(), !backgroundCode.isEmpty());
    if (p.pair->text)
        QCOMPARE(p.pair->text->srgb8(), srgb(textCode));
    if (p.pair->background)
        QCOMPARE(p.pair->background->srgb8(), srgb(backgroundCode));
}

void CssColourTest::readsRulesAsStyleSheetsAndInspectorsCopyThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PairKind>("kind");
    QTest::addColumn<QString>("textCode");
    QTest::addColumn<QString>("backgroundCode");

    // clang-format off
    QTest::newRow("a rule on one line")
        << ".btn { color: #fff; background-color: #06c; }" << PairKind::TextAndBackground << "FFFFFF" << "0066CC";
    // A browser inspector's "copy rule": the selector, one declaration a line.
    QTest::newRow("an inspector's rule")
        << ".site-header .nav > a:hover {\n    color: rgb(51, 51, 51);\n    font-size: 14px;\n"
           "    padding: 0.5rem 1rem;\n    background-color: rgb(250, 250, 250);\n}\n"
        << PairKind::TextAndBackground << "333333" << "FAFAFA";
    // Its "copy all declarations": the lines without the selector.
    QTest::newRow("declarations one a line, others passed over")
        << "font-family: \"Noto Sans\", sans-serif;\nfont-size: 14px;\ncolor: #222;\n"
           "line-height: 1.5;\nbackground: #fff;\n"
        << PairKind::TextAndBackground << "222222" << "FFFFFF";
    QTest::newRow("custom properties passed over")
        << ":root {\n  --brand: #06c;\n  --shadow: { x: 1 };\n  color: #111;\n}"
        << PairKind::Text << "111111" << "";
    QTest::newRow("a custom property before the colours")
        << "--gap: 4px; color: white; background: black" << PairKind::TextAndBackground << "FFFFFF" << "000000";
    QTest::newRow("an id selector is no colour")
        << "#main { background-color: #123; }" << PairKind::Background << "" << "112233";
    QTest::newRow("inside an at-rule")
        << "@media (min-width: 40em) {\n  .btn { color: navy; background: #eee }\n}"
        << PairKind::TextAndBackground << "000080" << "EEEEEE";
    QTest::newRow("an at-rule statement before it")
        << "@import url(\"base.css\");\n.a { color: red }" << PairKind::Text << "FF0000" << "";
    QTest::newRow("an unclosed block")
        << ".a { color: #333; background: #fafafa" << PairKind::TextAndBackground << "333333" << "FAFAFA";
    QTest::newRow("a rule's end without its head")
        << "  color: #333;\n  background: #fafafa;\n}" << PairKind::TextAndBackground << "333333" << "FAFAFA";
    QTest::newRow("a ; and braces inside strings")
        << ".a::before { content: \"; } {\"; color: red; }" << PairKind::Text << "FF0000" << "";
    QTest::newRow("a data URL with ; in the shorthand")
        << ".a { background: url(data:image/png;base64,AAAA) no-repeat #fff; color: #000 }"
        << PairKind::TextAndBackground << "000000" << "FFFFFF";
    QTest::newRow("the shorthand's colour beside its image")
        << "color: red; background: url(a.png) red" << PairKind::TextAndBackground << "FF0000" << "FF0000";
    QTest::newRow("the shorthand's colour before its repeat")
        << "background: red no-repeat" << PairKind::Background << "" << "FF0000";
    QTest::newRow("a gradient alone sets no colour")
        << ".a { background: linear-gradient(red, blue); color: #fff }" << PairKind::Text << "FFFFFF" << "";
    QTest::newRow("rules without colours beside the one")
        << ".a { margin: 0 }\n.b { color: #333 }\n.c { padding: 0 }" << PairKind::Text << "333333" << "";
    QTest::newRow("important in a rule")
        << ".a { color: red !important; }" << PairKind::Text << "FF0000" << "";
    // clang-format on
}

void CssColourTest::readsRulesAsStyleSheetsAndInspectorsCopyThem()
{
    readsDeclarationPairsInEitherOrder();
}

void CssColourTest::refusesDeclarationsItCannotRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");

    QTest::newRow("no colour among declarations")
        << "font-size: 12px; padding: 0 4px" << Problem::NoColour << 0 << 31;
    QTest::newRow("a rule with no colour")
        << ".btn { font-weight: bold; }" << Problem::NoColour << 0 << 27;
    QTest::newRow("a custom property only") << "--brand: #06c;" << Problem::NoColour << 0 << 14;
    QTest::newRow("colours in two rules")
        << ".a { color: red } .b { background: blue }" << Problem::SeveralRules << 23 << 10;
    QTest::newRow("a colour beside a rule's block")
        << "color: red; .b { color: blue }" << Problem::SeveralRules << 17 << 5;
    QTest::newRow("bad colour inside a rule")
        << ".a {\n  color: #ggg;\n}" << Problem::BadHexCode << 14 << 4;
    QTest::newRow("two colours in the shorthand")
        << "background: red url(a.png) blue" << Problem::NotOneColour << 12 << 19;
    QTest::newRow("a variable in the shorthand")
        << "background: var(--surface) no-repeat" << Problem::Unsupported << 12 << 4;
    QTest::newRow("blocks nested past any style sheet")
        << QString(17, u'{') + QStringLiteral("color: red") << Problem::BadDeclaration << 16 << 1;
    QTest::newRow("a variable as the colour")
        << "color: var(--fg)" << Problem::Unsupported << 7 << 4;
    QTest::newRow("no value") << "color: ; background: red" << Problem::Empty << 0 << 6;
    QTest::newRow("bad colour, position in the whole text")
        << "background: red; color: #ggg" << Problem::BadHexCode << 24 << 4;
    QTest::newRow("two colours in color") << "color: red blue" << Problem::TrailingText << 11 << 4;
    QTest::newRow("no colon") << "color: red; background blue" << Problem::BadDeclaration << 23
                              << 4;
    QTest::newRow("number as property")
        << "color: red; 12: blue" << Problem::BadDeclaration << 12 << 2;
    QTest::newRow("not important")
        << "color: red !importantly" << Problem::BadDeclaration << 11 << 1;
    QTest::newRow("after important")
        << "color: red !important blue" << Problem::BadDeclaration << 22 << 4;
    QTest::newRow("bad single colour") << "#12345;" << Problem::BadHexCode << 0 << 6;
}

void CssColourTest::refusesDeclarationsItCannotRead()
{
    QFETCH(QString, text);
    QFETCH(Problem, problem);
    QFETCH(int, position);
    QFETCH(int, length);
    const PairParse p = parsePair(text);
    QVERIFY(!p.ok());
    QCOMPARE(describe(p.failure), describe({problem, position, length}));
}

void CssColourTest::formatsForCopying_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("rgb");
    QTest::addColumn<QString>("hsl");
    QTest::addColumn<QString>("oklch");

    // Red in OKLCH is L 62.796%, C 0.25768, h 29.234 (OKLab's published coordinates).
    QTest::newRow("red") << "FF0000"
                         << "#FF0000"
                         << "rgb(255 0 0)"
                         << "hsl(0 100% 50%)"
                         << "oklch(62.8% 0.258 29.2)";
    // rebeccapurple is defined as hsl(270 50% 40%).
    QTest::newRow("rebeccapurple") << "663399"
                                   << "#663399"
                                   << "rgb(102 51 153)"
                                   << "hsl(270 50% 40%)"
                                   << "oklch(44% 0.16 303.4)";
    QTest::newRow("white") << "ffffff"
                           << "#FFFFFF"
                           << "rgb(255 255 255)"
                           << "hsl(0 0% 100%)"
                           << "oklch(100% 0 0)";
    QTest::newRow("black") << "000000"
                           << "#000000"
                           << "rgb(0 0 0)"
                           << "hsl(0 0% 0%)"
                           << "oklch(0% 0 0)";
    QTest::newRow("grey needs a decimal") << "777777"
                                          << "#777777"
                                          << "rgb(119 119 119)"
                                          << "hsl(0 0% 46.7%)"
                                          << "oklch(56.9% 0 0)";
    // CSS Color 4 writes sRGB blue as oklch(0.452 0.313 264.1); read back, that is #0100FF,
    // so one decimal more is written.
    QTest::newRow("blue needs more") << "0000FF"
                                     << "#0000FF"
                                     << "rgb(0 0 255)"
                                     << "hsl(240 100% 50%)"
                                     << "oklch(45.2% 0.3132 264.05)";
    // hsl(201 100% 55%) has red 25.5 exactly, and oklch(40.1% 0.263 264.2) green
    // 21.49999: other readers take either for the neighbouring value.
    QTest::newRow("hsl on a half step") << "1AAFFF"
                                        << "#1AAFFF"
                                        << "rgb(26 175 255)"
                                        << "hsl(201 100% 55.1%)"
                                        << "oklch(72.03% 0.1615 240.66)";
    QTest::newRow("oklch on a half step") << "0015D2"
                                          << "#0015D2"
                                          << "rgb(0 21 210)"
                                          << "hsl(234 100% 41.2%)"
                                          << "oklch(40.09% 0.2634 264.19)";
}

void CssColourTest::formatsForCopying()
{
    QFETCH(QString, code);
    QFETCH(QString, hex);
    QFETCH(QString, rgb);
    QFETCH(QString, hsl);
    QFETCH(QString, oklch);
    const Srgb8 c = srgb(code);
    QCOMPARE(formatHex(c), hex);
    QCOMPARE(formatRgb(c), rgb);
    QCOMPARE(formatHsl(c), hsl);
    QCOMPARE(formatOklch(c), oklch);
}

void CssColourTest::everyFormatReadsBackAsTheSameColour()
{
    for (const Srgb8 &c : roundTripColours()) {
        const QString hsl = formatHsl(c), oklch = formatOklch(c);
        for (const QString &text : {formatHex(c), formatRgb(c), hsl, oklch}) {
            const ColourParse p = parseColour(text);
            if (!p.ok() || !(p.colour->srgb8() == c))
                QFAIL(qPrintable(
                    QStringLiteral("%1 reads back as %2")
                        .arg(text, p.ok() ? codeOf(p.colour->srgb8()) : describe(p.failure))));
            // Not merely rounded to the colour here: clear of the half steps, so that
            // another reader's rounding gives the same colour too.
            const reference::Vec here{p.colour->red * 255, p.colour->green * 255,
                                      p.colour->blue * 255};
            if (!reference::readsBackUnambiguously(here, c))
                QFAIL(qPrintable(QStringLiteral("%1 lies on a half step: %2")
                                     .arg(text)
                                     .arg(reference::roomToHalfStep(here, c))));
        }
        // And so in a second reader, which goes CSS's own way.
        for (const auto &[text, there] : {std::pair{hsl, reference::channelsOfHsl(hsl)},
                                          std::pair{oklch, reference::channelsOfOklch(oklch)}}) {
            QVERIFY2(there, qPrintable(text));
            if (!reference::readsBackUnambiguously(*there, c))
                QFAIL(qPrintable(QStringLiteral("%1 lies on a half step in the second reader: %2")
                                     .arg(text)
                                     .arg(reference::roomToHalfStep(*there, c))));
        }
    }
}

void CssColourTest::aTextOnAHalfStepGetsADecimal_data()
{
    QTest::addColumn<QString>("code");
    // The text in the form's first choice of decimals, which lies on a half step.
    QTest::addColumn<QString>("firstChoice");

    QTest::newRow("hsl, red 25.5") << "1AAFFF"
                                   << "hsl(201 100% 55%)";
    QTest::newRow("oklch, green 21.49999") << "0015D2"
                                           << "oklch(40.1% 0.263 264.2)";
    QTest::newRow("hsl, green 25.5") << "001A0C"
                                     << "hsl(148 100% 5%)";
}

void CssColourTest::aTextOnAHalfStepGetsADecimal()
{
    QFETCH(QString, code);
    QFETCH(QString, firstChoice);
    const Srgb8 c = srgb(code);
    const bool isHsl = firstChoice.startsWith(u"hsl");
    const auto read = [&](const QString &text) {
        return isHsl ? reference::channelsOfHsl(text) : reference::channelsOfOklch(text);
    };
    // The first choice still rounds to the colour here, halves up, yet lies on the edge.
    QCOMPARE(parsed(firstChoice), c);
    const std::optional<reference::Vec> edge = read(firstChoice);
    QVERIFY(edge);
    QVERIFY2(std::abs(reference::roomToHalfStep(*edge, c)) <= reference::HalfStepMargin,
             qPrintable(QString::number(reference::roomToHalfStep(*edge, c))));

    const QString copied = isHsl ? formatHsl(c) : formatOklch(c);
    QVERIFY(copied != firstChoice);
    const std::optional<reference::Vec> there = read(copied);
    QVERIFY2(there, qPrintable(copied));
    QVERIFY2(
        reference::readsBackUnambiguously(*there, c),
        qPrintable(QStringLiteral("%1: %2").arg(copied).arg(reference::roomToHalfStep(*there, c))));
}

void CssColourTest::sixDigitCodesAreReadInEitherCase_data()
{
    QTest::addColumn<QString>("code");
    // Empty when the code is none.
    QTest::addColumn<QString>("written");
    QTest::newRow("black") << "000000"
                           << "000000";
    QTest::newRow("upper case") << "FF8000"
                                << "FF8000";
    QTest::newRow("lower case") << "ff80a0"
                                << "FF80A0";
    QTest::newRow("mixed case") << "aBcDeF"
                                << "ABCDEF";
    QTest::newRow("five digits") << "FFFFF"
                                 << "";
    QTest::newRow("seven digits") << "FFFFFF0"
                                  << "";
    QTest::newRow("with a hash") << "#FFFFF"
                                 << "";
    QTest::newRow("past F") << "FFFFFG"
                            << "";
    QTest::newRow("a space") << "FFFFF "
                             << "";
    QTest::newRow("full-width digit") << QStringLiteral("FFFFF０") << "";
    QTest::newRow("Arabic-Indic digit") << QStringLiteral("FFFFF٠") << "";
    QTest::newRow("empty") << ""
                           << "";
}

void CssColourTest::sixDigitCodesAreReadInEitherCase()
{
    QFETCH(QString, code);
    QFETCH(QString, written);
    const std::optional<Srgb8> colour = colourOfHexCode(code);
    QCOMPARE(colour.has_value(), !written.isEmpty());
    if (colour)
        QCOMPARE(hexCode(*colour), written);
}

void CssColourTest::everyColourIsWrittenAsTheCodeThatReadsBackAsIt()
{
    // Each channel value in each place, the others at values of their own.
    for (int v = 0; v < 256; ++v) {
        for (const Srgb8 colour : {Srgb8{v, 0, 255}, Srgb8{17, v, 200}, Srgb8{255 - v, 128, v}}) {
            const QString code = hexCode(colour);
            QCOMPARE(code.size(), 6);
            QCOMPARE(code, code.toUpper());
            QCOMPARE(colourOfHexCode(code), std::optional<Srgb8>(colour));
            QCOMPARE(colourOfHexCode(code.toLower()), std::optional<Srgb8>(colour));
            QCOMPARE(formatHex(colour), QLatin1Char('#') + code);
            // And the CSS reader reads the code, with its hash, as the same colour.
            QCOMPARE(parseColour(formatHex(colour)).colour->composite(PageWhite), colour);
        }
    }
}

QTEST_GUILESS_MAIN(CssColourTest)
#include "tst_csscolour.moc"
