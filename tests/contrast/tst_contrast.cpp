#include "contrast/contrast.h"
#include "contrast/exactratio.h"
#include "contrast/oklab.h"
#include "contrast/srgbrow.h"

#include <QtTest>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace contrast;

class ContrastTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wcagRatiosAndTheirShownForm_data();
    void wcagRatiosAndTheirShownForm();
    void theShownRatioIsTheFloorOfTheExactOne_data();
    void theShownRatioIsTheFloorOfTheExactOne();
    void pairsNearestToEveryHundredthShowTheExactFloor();
    void pairsNearestToTheThresholdsShowTheExactFloor();
    void theRatioDoesNotDependOnWhichColourIsText();
    void luminanceOfTheEndsAndOfEachChannel_data();
    void luminanceOfTheEndsAndOfEachChannel();
    void apcaMatchesTheReferenceValues_data();
    void apcaMatchesTheReferenceValues();
    void apcaClipsLowContrastToZero_data();
    void apcaClipsLowContrastToZero();
    void theFontDecidesTheThresholds_data();
    void theFontDecidesTheThresholds();
    void verdictsAreTakenOnTheExactValue_data();
    void verdictsAreTakenOnTheExactValue();
    void oklabOfKnownColours_data();
    void oklabOfKnownColours();
    void oklabRoundTripsEveryGreyAndPrimary();
};

void ContrastTest::wcagRatiosAndTheirShownForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("shown");
    QTest::newRow("black on white") << "000000"
                                    << "FFFFFF" << 21.0 << 2100;
    QTest::newRow("white on black") << "FFFFFF"
                                    << "000000" << 21.0 << 2100;
    QTest::newRow("equal colours") << "3366CC"
                                   << "3366CC" << 1.0 << 100;
    QTest::newRow("equal whites") << "FFFFFF"
                                  << "FFFFFF" << 1.0 << 100;
    QTest::newRow("equal blacks") << "000000"
                                  << "000000" << 1.0 << 100;
    QTest::newRow("777777, cut not rounded") << "777777"
                                             << "FFFFFF" << 4.478089453577214 << 447;
    QTest::newRow("767676") << "767676"
                            << "FFFFFF" << 4.542224959605253 << 454;
    QTest::newRow("999999, cut not rounded") << "999999"
                                             << "FFFFFF" << 2.849027755287037 << 284;
    QTest::newRow("595959 on white") << "595959"
                                     << "FFFFFF" << 7.004729208035935 << 700;
    QTest::newRow("pure red on white") << "FF0000"
                                       << "FFFFFF" << 3.9984767707539985 << 399;
}

void ContrastTest::wcagRatiosAndTheirShownForm()
{
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(double, ratio);
    QFETCH(int, shown);
    const double r = contrastRatio(srgb(text), srgb(background));
    QVERIFY2(std::abs(r - ratio) < 1e-9, qPrintable(QString::number(r, 'g', 17)));
    QCOMPARE(ratioInHundredths(srgb(text), srgb(background)), shown);
    QCOMPARE(exactratio::hundredths(srgb(text), srgb(background), r).value_or(-1), shown);
}

namespace {

// Whether the library shows the reference's hundredths for a pair, and judges it as
// those hundredths say, for normal and for large text.
QString disagreement(Srgb8 a, Srgb8 b)
{
    const std::optional<int> exact = exactratio::hundredths(a, b, contrastRatio(a, b));
    const QString pair = codeOf(a) + QStringLiteral(" on ") + codeOf(b);
    if (!exact)
        return pair + QStringLiteral(": the reference cannot decide");
    const int shown = ratioInHundredths(a, b);
    const Judgement normal = judge(a, b, {12, 400}), large = judge(a, b, {20, 400});
    if (shown != *exact || normal.hundredths != *exact || large.hundredths != *exact)
        return pair + QStringLiteral(": shows %1, exactly %2").arg(shown).arg(*exact);
    if (normal.meetsAA != (*exact >= 450) || normal.meetsAAA != (*exact >= 700) ||
        large.meetsAA != (*exact >= 300) || large.meetsAAA != (*exact >= 450))
        return pair + QStringLiteral(": verdicts other than %1 says").arg(*exact);
    return {};
}

// 100 x the ratio worked in doubles, less a hundredth: how far the pair lies from it.
double offset(Srgb8 a, Srgb8 b, int h)
{
    return contrastRatio(a, b) * 100 - h;
}

Srgb8 colourOf(int rgb)
{
    return {rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF};
}

// Distinct colours spread over the whole cube: an odd multiplier is a bijection modulo
// 2^24.
std::vector<int> sampleColours(int count, unsigned multiplier)
{
    std::vector<int> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back(int((unsigned(i) * multiplier + 12345u) & 0xFFFFFF));
    return colours;
}

// Colours sorted by luminance, the luminances apart from the codes: the searches below
// walk these arrays hundreds of millions of times.
struct SortedLuminances
{
    std::vector<double> values;
    std::vector<int> rgbs;
};

SortedLuminances sortedLuminances(const std::vector<int> &colours)
{
    std::vector<std::pair<double, int>> list;
    for (const int rgb : colours)
        list.push_back({relativeLuminance(colourOf(rgb)), rgb});
    std::sort(list.begin(), list.end());
    SortedLuminances sorted;
    for (const auto &[value, rgb] : list) {
        sorted.values.push_back(value);
        sorted.rgbs.push_back(rgb);
    }
    return sorted;
}

} // namespace

void ContrastTest::theShownRatioIsTheFloorOfTheExactOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::addColumn<int>("shown");
    // A few units in the last place below a hundredth, where the division of doubles
    // cannot tell the side.
    QTest::newRow("294DC7 on 9ED9DC, 4.49999999999018") << "294DC7"
                                                        << "9ED9DC" << 449;
    QTest::newRow("013740 on 63D2AD, 6.99999999999941") << "013740"
                                                        << "63D2AD" << 699;
    QTest::newRow("524C09 on B58E88, 2.99999999999006") << "524C09"
                                                        << "B58E88" << 299;
    QTest::newRow("02078B on 7D954F, 4.46999999999856") << "02078B"
                                                        << "7D954F" << 446;
    QTest::newRow("8212DB on 89BB09, 6.0e-14 below 3") << "8212DB"
                                                       << "89BB09" << 299;
    QTest::newRow("3E2217 on 898CB8, 3.5e-13 below 4.5") << "3E2217"
                                                         << "898CB8" << 449;
    // And just above.
    QTest::newRow("480B1D on BE64DB, 7.9e-14 above 4.5") << "480B1D"
                                                         << "BE64DB" << 450;
    QTest::newRow("BE64DB on 480B1D, the other way") << "BE64DB"
                                                     << "480B1D" << 450;
    // Ties: the ratio is a whole hundredth exactly.
    QTest::newRow("white on black") << "FFFFFF"
                                    << "000000" << 2100;
    QTest::newRow("equal colours") << "9ED9DC"
                                   << "9ED9DC" << 100;
    QTest::newRow("greys of the straight part") << "0A0A0A"
                                                << "000000" << 106;
}

void ContrastTest::theShownRatioIsTheFloorOfTheExactOne()
{
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(int, shown);
    QCOMPARE(ratioInHundredths(srgb(text), srgb(background)), shown);
    const QString wrong = disagreement(srgb(text), srgb(background));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void ContrastTest::pairsNearestToEveryHundredthShowTheExactFloor()
{
    // For every hundredth from 1 to 21, the pairs of a sample of 16384 colours that come
    // nearest to it from below and from above. Along the sorted luminances the darker
    // colour's target h/100 (L2 + 0.05) - 0.05 only grows, so one walk finds every
    // target's neighbours.
    const SortedLuminances sorted = sortedLuminances(sampleColours(16384, 2654435761u));
    const double *const values = sorted.values.data();
    const int n = int(sorted.values.size());
    std::vector<double> scales;
    for (int j = 0; j < n; ++j)
        scales.push_back(100 / (values[j] + 0.05));
    int checked = 0;
    for (int h = 100; h <= 2100; ++h) {
        int below[2] = {-1, -1}, above[2] = {-1, -1};
        double belowGap = 1, aboveGap = 1;
        int p = 0;
        for (int j = 0; j < n; ++j) {
            const double target = h / 100.0 * (values[j] + 0.05) - 0.05;
            while (p + 1 < n && values[p + 1] <= target)
                ++p;
            for (int q = p; q <= p + 1 && q < n; ++q) {
                const double gap = (values[q] - target) * scales[j];
                if (gap < 0 && -gap < belowGap) {
                    belowGap = -gap;
                    below[0] = q;
                    below[1] = j;
                } else if (gap >= 0 && gap < aboveGap) {
                    aboveGap = gap;
                    above[0] = q;
                    above[1] = j;
                }
            }
        }
        for (const int *pair : {below, above}) {
            if (pair[0] < 0)
                continue;
            const QString wrong =
                disagreement(colourOf(sorted.rgbs[pair[0]]), colourOf(sorted.rgbs[pair[1]]));
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            ++checked;
        }
    }
    QVERIFY(checked > 3000);
}

void ContrastTest::pairsNearestToTheThresholdsShowTheExactFloor()
{
    // For 3, 4.5 and 7, each of 65536 colours against every one of the 2^24: the lighter
    // colour's luminance is its red part plus its green and blue part, so for each red
    // one walk along the 65536 sorted green and blue parts finds the neighbours of every
    // target. Pairs this near a threshold are ones the doubles alone cannot judge.
    std::vector<int> greensAndBlues;
    for (int gb = 0; gb < 65536; ++gb)
        greensAndBlues.push_back(gb);
    const SortedLuminances greenBlue = sortedLuminances(greensAndBlues);
    const SortedLuminances darkers = sortedLuminances(sampleColours(131072, 40503u));
    const double *const parts = greenBlue.values.data();
    const double *const values = darkers.values.data();
    const int partCount = int(greenBlue.values.size()), n = int(darkers.values.size());

    std::vector<std::pair<int, int>> near;
    double nearest = 1;
    for (const int h : {300, 450, 700}) {
        for (int red = 0; red < 256; ++red) {
            const double redPart = relativeLuminance({red, 0, 0});
            int p = 0;
            for (int j = 0; j < n; ++j) {
                const double target = h / 100.0 * (values[j] + 0.05) - 0.05 - redPart;
                while (p + 1 < partCount && parts[p + 1] <= target)
                    ++p;
                for (int q = p; q <= p + 1 && q < partCount; ++q) {
                    if (std::abs(parts[q] - target) > 1e-9)
                        continue;
                    const std::pair<int, int> pair{red << 16 | greenBlue.rgbs[q], darkers.rgbs[j]};
                    const double gap =
                        std::abs(offset(colourOf(pair.first), colourOf(pair.second), h));
                    if (gap < 1e-6) {
                        near.push_back(pair);
                        nearest = std::min(nearest, gap);
                    }
                }
            }
        }
    }
    for (const auto &[lighter, darker] : near) {
        const QString wrong = disagreement(colourOf(lighter), colourOf(darker));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    qInfo("%zu pairs, the nearest %g from a threshold", near.size(), nearest);
    // The search reaches well inside the band where a double's floor is in doubt.
    QVERIFY2(nearest < 1e-9, qPrintable(QString::number(nearest)));
}

void ContrastTest::theRatioDoesNotDependOnWhichColourIsText()
{
    // A sweep over pairs that differ in every channel.
    for (int i = 0; i < 4096; ++i) {
        const Srgb8 a{(i * 37) % 256, (i * 101) % 256, (i * 59 + 13) % 256};
        const Srgb8 b{(i * 11 + 200) % 256, (i * 3) % 256, (i * 173) % 256};
        QCOMPARE(contrastRatio(a, b), contrastRatio(b, a));
        QVERIFY(contrastRatio(a, b) >= 1 && contrastRatio(a, b) <= 21 + 1e-12);
    }
}

void ContrastTest::luminanceOfTheEndsAndOfEachChannel_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<double>("luminance");
    QTest::newRow("black") << "000000" << 0.0;
    QTest::newRow("white") << "FFFFFF" << 1.0;
    QTest::newRow("red") << "FF0000" << 0.2126;
    QTest::newRow("green") << "00FF00" << 0.7152;
    QTest::newRow("blue") << "0000FF" << 0.0722;
    // 10/255 lies below both thresholds (0.03928 and 0.04045): the straight part.
    QTest::newRow("0A0A0A, straight part") << "0A0A0A" << 10 / 255.0 / 12.92;
    // 11/255 lies above both: the power part.
    QTest::newRow("0B0B0B, power part") << "0B0B0B" << std::pow((11 / 255.0 + 0.055) / 1.055, 2.4);
}

void ContrastTest::luminanceOfTheEndsAndOfEachChannel()
{
    QFETCH(QString, colour);
    QFETCH(double, luminance);
    QVERIFY(std::abs(relativeLuminance(srgb(colour)) - luminance) < 1e-12);
}

void ContrastTest::apcaMatchesTheReferenceValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::addColumn<double>("lc");
    QTest::newRow("888888 on FFFFFF") << "888888"
                                      << "FFFFFF" << 63.056469930209424;
    QTest::newRow("FFFFFF on 888888") << "FFFFFF"
                                      << "888888" << -68.54146436644962;
    QTest::newRow("000000 on AAAAAA") << "000000"
                                      << "AAAAAA" << 58.146262578561334;
    QTest::newRow("AAAAAA on 000000") << "AAAAAA"
                                      << "000000" << -56.24113336839742;
    QTest::newRow("112233 on DDEEFF") << "112233"
                                      << "DDEEFF" << 91.66830811481631;
    QTest::newRow("DDEEFF on 112233") << "DDEEFF"
                                      << "112233" << -93.06770049484275;
    QTest::newRow("112233 on 444444") << "112233"
                                      << "444444" << 8.32326136957393;
    QTest::newRow("444444 on 112233") << "444444"
                                      << "112233" << -7.526878460278154;
}

void ContrastTest::apcaMatchesTheReferenceValues()
{
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(double, lc);
    const double got = apcaLc(srgb(text), srgb(background));
    QVERIFY2(std::abs(got - lc) < 1e-9, qPrintable(QString::number(got, 'g', 17)));
}

void ContrastTest::apcaClipsLowContrastToZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::newRow("equal") << "777777"
                           << "777777";
    QTest::newRow("one step apart, light") << "FEFEFE"
                                           << "FFFFFF";
    QTest::newRow("one step apart, reversed") << "FFFFFF"
                                              << "FEFEFE";
    QTest::newRow("near black, under the clip") << "050505"
                                                << "000000";
    QTest::newRow("greys a little apart") << "777777"
                                          << "808080";
}

void ContrastTest::apcaClipsLowContrastToZero()
{
    QFETCH(QString, text);
    QFETCH(QString, background);
    QCOMPARE(apcaLc(srgb(text), srgb(background)), 0.0);
}

void ContrastTest::theFontDecidesTheThresholds_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("large");
    QTest::addColumn<double>("aa");
    QTest::addColumn<double>("aaa");
    QTest::addColumn<double>("lcMinimum");
    QTest::newRow("12 pt, the preview's design size") << 12.0 << 400 << false << 4.5 << 7.0 << 75.0;
    QTest::newRow("17.9 pt") << 17.9 << 400 << false << 4.5 << 7.0 << 75.0;
    QTest::newRow("18 pt") << 18.0 << 400 << true << 3.0 << 4.5 << 60.0;
    QTest::newRow("20 pt") << 20.0 << 400 << true << 3.0 << 4.5 << 60.0;
    QTest::newRow("13.5 pt bold") << 13.5 << 700 << false << 4.5 << 7.0 << 60.0;
    QTest::newRow("14 pt bold") << 14.0 << 700 << true << 3.0 << 4.5 << 60.0;
    QTest::newRow("14 pt semibold is not bold") << 14.0 << 600 << false << 4.5 << 7.0 << 75.0;
    QTest::newRow("11 pt bold") << 11.0 << 700 << false << 4.5 << 7.0 << 75.0;
    QTest::newRow("18 pt bold") << 18.0 << 700 << true << 3.0 << 4.5 << 45.0;
    QTest::newRow("27 pt") << 27.0 << 400 << true << 3.0 << 4.5 << 45.0;
    QTest::newRow("26 pt") << 26.0 << 400 << true << 3.0 << 4.5 << 60.0;
}

void ContrastTest::theFontDecidesTheThresholds()
{
    QFETCH(double, points);
    QFETCH(int, weight);
    QFETCH(bool, large);
    QFETCH(double, aa);
    QFETCH(double, aaa);
    QFETCH(double, lcMinimum);
    const TextSize size{points, weight};
    QCOMPARE(isLargeText(size), large);
    QCOMPARE(wcagMinimum(WcagLevel::AA, large), aa);
    QCOMPARE(wcagMinimum(WcagLevel::AAA, large), aaa);
    QCOMPARE(apcaMinimum(apcaUseFor(size)), lcMinimum);
    const Judgement j = judge({0, 0, 0}, {255, 255, 255}, size);
    QCOMPARE(j.largeText, large);
    QCOMPARE(j.lcMinimum, lcMinimum);
}

void ContrastTest::verdictsAreTakenOnTheExactValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("aa");
    QTest::addColumn<bool>("aaa");
    QTest::addColumn<bool>("apca");
    // 4.478 would round to 4.48 and to 4.5 at one decimal: it still fails AA.
    QTest::newRow("777777, normal") << "777777"
                                    << "FFFFFF" << 12.0 << 400 << false << false << false;
    QTest::newRow("777777, 20 pt") << "777777"
                                   << "FFFFFF" << 20.0 << 400 << true << false << true;
    QTest::newRow("777777, 14 pt bold") << "777777"
                                        << "FFFFFF" << 14.0 << 700 << true << false << true;
    QTest::newRow("767676, normal") << "767676"
                                    << "FFFFFF" << 12.0 << 400 << true << false << false;
    QTest::newRow("767676, large: AAA at 4.5") << "767676"
                                               << "FFFFFF" << 18.0 << 400 << true << true << true;
    QTest::newRow("595959 on white") << "595959"
                                     << "FFFFFF" << 12.0 << 400 << true << true << true;
    QTest::newRow("999999, large") << "999999"
                                   << "FFFFFF" << 24.0 << 400 << false << false << false;
    // Light on dark: the verdict reads |Lc|.
    QTest::newRow("white on 888888") << "FFFFFF"
                                     << "888888" << 20.0 << 400 << true << false << true;
    QTest::newRow("black on white") << "000000"
                                    << "FFFFFF" << 12.0 << 400 << true << true << true;
}

void ContrastTest::verdictsAreTakenOnTheExactValue()
{
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(double, points);
    QFETCH(int, weight);
    QFETCH(bool, aa);
    QFETCH(bool, aaa);
    QFETCH(bool, apca);
    const Judgement j = judge(srgb(text), srgb(background), {points, weight});
    QCOMPARE(j.meetsAA, aa);
    QCOMPARE(j.meetsAAA, aaa);
    QCOMPARE(j.meetsApca, apca);
}

void ContrastTest::oklabOfKnownColours_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::newRow("white") << "FFFFFF" << 1.0 << 0.0 << 0.0;
    QTest::newRow("black") << "000000" << 0.0 << 0.0 << 0.0;
    QTest::newRow("red") << "FF0000" << 0.627955 << 0.224863 << 0.125846;
    QTest::newRow("green") << "00FF00" << 0.866440 << -0.233888 << 0.179498;
    QTest::newRow("blue") << "0000FF" << 0.452014 << -0.032457 << -0.311528;
}

void ContrastTest::oklabOfKnownColours()
{
    QFETCH(QString, colour);
    QFETCH(double, L);
    QFETCH(double, a);
    QFETCH(double, b);
    const Oklab lab = oklabFromSrgb8(srgb(colour));
    QVERIFY2(std::abs(lab.L - L) < 1e-5 && std::abs(lab.a - a) < 1e-5 && std::abs(lab.b - b) < 1e-5,
             qPrintable(QStringLiteral("%1 %2 %3").arg(lab.L).arg(lab.a).arg(lab.b)));
}

void ContrastTest::oklabRoundTripsEveryGreyAndPrimary()
{
    // Through OKLCH and back at the same lightness and chroma, every 8-bit grey and every
    // ramp of one channel comes back to its own code.
    for (int v = 0; v < 256; ++v) {
        for (const Srgb8 c : {Srgb8{v, v, v}, Srgb8{v, 0, 0}, Srgb8{0, v, 0}, Srgb8{0, 0, v},
                              Srgb8{255, v, 255 - v}}) {
            const Oklch lch = toOklch(oklabFromSrgb8(c));
            QCOMPARE(srgb8AtLightness(lch.L, lch.C, lch.h), c);
        }
    }
}

QTEST_APPLESS_MAIN(ContrastTest)
#include "tst_contrast.moc"
