#include "contrast/contrast.h"
#include "contrast/oklab.h"
#include "contrast/srgbrow.h"

#include <QtTest>
#include <cmath>

using namespace contrast;

class ContrastTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wcagRatiosAndTheirShownForm_data();
    void wcagRatiosAndTheirShownForm();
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
    QTest::addColumn<double>("shown");
    QTest::newRow("black on white") << "000000"
                                    << "FFFFFF" << 21.0 << 21.0;
    QTest::newRow("white on black") << "FFFFFF"
                                    << "000000" << 21.0 << 21.0;
    QTest::newRow("equal colours") << "3366CC"
                                   << "3366CC" << 1.0 << 1.0;
    QTest::newRow("equal whites") << "FFFFFF"
                                  << "FFFFFF" << 1.0 << 1.0;
    QTest::newRow("777777, cut not rounded") << "777777"
                                             << "FFFFFF" << 4.478089453577214 << 4.47;
    QTest::newRow("767676") << "767676"
                            << "FFFFFF" << 4.542224959605253 << 4.54;
    QTest::newRow("999999, cut not rounded") << "999999"
                                             << "FFFFFF" << 2.849027755287037 << 2.84;
    QTest::newRow("595959 on white") << "595959"
                                     << "FFFFFF" << 7.004729208035935 << 7.0;
    QTest::newRow("pure red on white") << "FF0000"
                                       << "FFFFFF" << 3.9984767707539985 << 3.99;
}

void ContrastTest::wcagRatiosAndTheirShownForm()
{
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(double, ratio);
    QFETCH(double, shown);
    const double r = contrastRatio(srgb(text), srgb(background));
    QVERIFY2(std::abs(r - ratio) < 1e-9, qPrintable(QString::number(r, 'g', 17)));
    QCOMPARE(ratioCutToHundredths(r), shown);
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
