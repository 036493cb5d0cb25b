#include "contrast/contrast.h"
#include "contrast/oklab.h"
#include "contrast/passingcolour.h"
#include "contrast/srgbrow.h"

#include <QtTest>
#include <cmath>
#include <numbers>

using namespace contrast;

namespace {

// The least angle between two hues, in radians.
double hueDistance(double x, double y)
{
    const double d = std::fmod(std::abs(x - y), 2 * std::numbers::pi);
    return std::min(d, 2 * std::numbers::pi - d);
}

// The first step of the walk in one direction that reaches the ratio, found by asking
// for the walk's colours one at a time; or -1 when black or white is reached first.
int firstPassingStep(Srgb8 current, Srgb8 other, double minimum, Direction direction)
{
    for (int k = 1; k <= int(1 / LightnessStep) + 1; ++k) {
        if (contrastRatio(lightnessStep(current, direction, k), other) >= minimum)
            return k;
    }
    return -1;
}

// What every proposal must be: passing as rounded, failing one step closer, nearer than
// the other direction's first pass, and of the current colour's hue.
void checkProposal(Srgb8 current, Srgb8 other, double minimum, const Proposal &p)
{
    QVERIFY2(contrastRatio(p.colour, other) >= minimum, qPrintable(codeOf(p.colour)));
    QCOMPARE(p.ratio, contrastRatio(p.colour, other));
    QCOMPARE(p.hundredths, ratioInHundredths(p.colour, other));
    if (p.steps == 0) {
        QCOMPARE(p.colour, current);
        return;
    }
    QCOMPARE(lightnessStep(current, p.direction, p.steps), p.colour);
    const Srgb8 closer = lightnessStep(current, p.direction, p.steps - 1);
    QVERIFY2(contrastRatio(closer, other) < minimum,
             qPrintable(QStringLiteral("%1 passes one step closer than %2")
                            .arg(codeOf(closer), codeOf(p.colour))));

    const Direction otherWay =
        p.direction == Direction::Darker ? Direction::Lighter : Direction::Darker;
    const int k = firstPassingStep(current, other, minimum, otherWay);
    if (k > 0) {
        const Oklab here = oklabFromSrgb8(current);
        QVERIFY(oklabDistance(oklabFromSrgb8(p.colour), here) <=
                oklabDistance(oklabFromSrgb8(lightnessStep(current, otherWay, k)), here));
    }

    // The hue stays, as far as 8 bits can hold it: a colour of little chroma, or one
    // near black, has a coarse hue.
    const Oklch before = toOklch(oklabFromSrgb8(current));
    const Oklch after = toOklch(oklabFromSrgb8(p.colour));
    if (before.C > 0.05 && after.C > 0.03 && after.L > 0.2)
        QVERIFY2(hueDistance(before.h, after.h) < 0.06,
                 qPrintable(QStringLiteral("%1 to %2").arg(codeOf(current), codeOf(p.colour))));
}

} // namespace

class PassingColourTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void proposalsForKnownPairs_data();
    void proposalsForKnownPairs();
    void noProposalWhenNeitherEndReachesTheRatio_data();
    void noProposalWhenNeitherEndReachesTheRatio();
    void everyProposalOfASweepPassesAndOneStepCloserFails();
    void outsideTheGamutOnlyTheChromaIsLowered_data();
    void outsideTheGamutOnlyTheChromaIsLowered();
};

void PassingColourTest::proposalsForKnownPairs_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("other");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("darker");
    QTest::newRow("777777 on white, AA") << "777777"
                                         << "FFFFFF" << 4.5 << "767676" << true;
    QTest::newRow("777777 on white, AAA") << "777777"
                                          << "FFFFFF" << 7.0 << "595959" << true;
    QTest::newRow("777777 on white, large AA") << "777777"
                                               << "FFFFFF" << 3.0 << "777777" << true;
    QTest::newRow("999999 on white, AA") << "999999"
                                         << "FFFFFF" << 4.5 << "767676" << true;
    QTest::newRow("555555 on black, AA: lighter") << "555555"
                                                  << "000000" << 4.5 << "" << false;
    QTest::newRow("grey on a dark blue, AAA: lighter") << "606060"
                                                       << "102040" << 7.0 << "" << false;
    // 666666 lies nearer black than white in OKLab terms but the ratio against the
    // light grey only grows towards black.
    QTest::newRow("666666 on CCCCCC, AA: darker") << "666666"
                                                  << "CCCCCC" << 4.5 << "" << true;
    QTest::newRow("pure red on white, AA") << "FF0000"
                                           << "FFFFFF" << 4.5 << "" << true;
    QTest::newRow("3366CC on white, AAA") << "3366CC"
                                          << "FFFFFF" << 7.0 << "" << true;
    QTest::newRow("yellow on white, AA") << "FFFF00"
                                         << "FFFFFF" << 4.5 << "" << true;
    QTest::newRow("a background for black text, AAA") << "404080"
                                                      << "000000" << 7.0 << "" << false;
}

void PassingColourTest::proposalsForKnownPairs()
{
    QFETCH(QString, current);
    QFETCH(QString, other);
    QFETCH(double, minimum);
    QFETCH(QString, expected);
    QFETCH(bool, darker);
    const std::optional<Proposal> p = nearestPassingColour(srgb(current), srgb(other), minimum);
    QVERIFY(p);
    if (!expected.isEmpty())
        QCOMPARE(p->colour, srgb(expected));
    if (p->steps > 0)
        QCOMPARE(p->direction == Direction::Darker, darker);
    checkProposal(srgb(current), srgb(other), minimum, *p);
}

void PassingColourTest::noProposalWhenNeitherEndReachesTheRatio_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("other");
    QTest::addColumn<double>("minimum");
    // Against a middle grey neither black (4.68) nor white (4.48) reaches 7.
    QTest::newRow("on 777777, AAA") << "787878"
                                    << "777777" << 7.0;
    QTest::newRow("on 777777, AA from grey, black side only") << "787878"
                                                              << "777777" << 4.7;
    QTest::newRow("more than 21") << "000000"
                                  << "FFFFFF" << 21.5;
}

void PassingColourTest::noProposalWhenNeitherEndReachesTheRatio()
{
    QFETCH(QString, current);
    QFETCH(QString, other);
    QFETCH(double, minimum);
    QVERIFY(!nearestPassingColour(srgb(current), srgb(other), minimum));
    QVERIFY(contrastRatio(lightnessStep(srgb(current), Direction::Darker, 4096), srgb(other)) <
            minimum);
    QVERIFY(contrastRatio(lightnessStep(srgb(current), Direction::Lighter, 4096), srgb(other)) <
            minimum);
}

void PassingColourTest::everyProposalOfASweepPassesAndOneStepCloserFails()
{
    int proposals = 0, lighter = 0, none = 0;
    for (int i = 0; i < 400; ++i) {
        const Srgb8 current{(i * 37 + 5) % 256, (i * 101 + 40) % 256, (i * 59 + 13) % 256};
        const Srgb8 other{(i * 11 + 200) % 256, (i * 67) % 256, (i * 173 + 90) % 256};
        for (double minimum : {3.0, 4.5, 7.0}) {
            const std::optional<Proposal> p = nearestPassingColour(current, other, minimum);
            if (!p) {
                ++none;
                QVERIFY(firstPassingStep(current, other, minimum, Direction::Darker) < 0);
                QVERIFY(firstPassingStep(current, other, minimum, Direction::Lighter) < 0);
                continue;
            }
            ++proposals;
            lighter += p->steps > 0 && p->direction == Direction::Lighter;
            checkProposal(current, other, minimum, *p);
            if (QTest::currentTestFailed())
                return;
        }
    }
    // The sweep reaches both directions and the case with no answer.
    QVERIFY(proposals > 0 && lighter > 0 && none > 0);
}

void PassingColourTest::outsideTheGamutOnlyTheChromaIsLowered_data()
{
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("hue");
    for (double L : {0.2, 0.45, 0.7, 0.9}) {
        for (double hue : {0.5, 2.0, 4.0}) {
            QTest::addRow("L %.2f, hue %.1f", L, hue) << L << hue;
        }
    }
}

void PassingColourTest::outsideTheGamutOnlyTheChromaIsLowered()
{
    QFETCH(double, L);
    QFETCH(double, hue);
    // A chroma of 0.5 lies outside sRGB everywhere: the colour lands on the gamut's
    // edge, with a channel at its end, at the lightness and hue asked for.
    const Srgb8 c = srgb8AtLightness(L, 0.5, hue);
    const bool onEdge = c.red == 0 || c.red == 255 || c.green == 0 || c.green == 255 ||
                        c.blue == 0 || c.blue == 255;
    QVERIFY2(onEdge, qPrintable(codeOf(c)));
    const Oklch got = toOklch(oklabFromSrgb8(c));
    QVERIFY(std::abs(got.L - L) < 0.01);
    QVERIFY(hueDistance(got.h, hue) < 0.05);
    // Inside the gamut the chroma is kept.
    const Oklch small = toOklch(oklabFromSrgb8(srgb8AtLightness(L, 0.02, hue)));
    QVERIFY(std::abs(small.C - 0.02) < 0.005);
}

QTEST_APPLESS_MAIN(PassingColourTest)
#include "tst_passingcolour.moc"
