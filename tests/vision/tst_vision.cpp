// The colour vision simulations against computations of their own, written here from the
// papers' printed figures and from the CIE's tables by another route, and the judgements
// and proposals built on them.
#include "contrast/contrast.h"
#include "contrast/srgbrow.h"
#include "vision/vision.h"

#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>

using contrast::LinearRgb;
using contrast::Srgb8;
using vision::Vision;

// Checks the vision library's simulated colours, its contrast judgements and its colour proposals.
// The local helpers carry an 8-bit colour to linear RGB and on to cone responses, rebuild the lost
// cone from the other two, and come back to 8-bit codes; the achromat's route goes through
// luminance instead. The test slots run the library beside these helpers and compare exact codes,
// channel steps or OKLab distances. Later tests take the simulation as the yardstick for verdicts
// and proposals. Vision is registered as a metatype here, at global scope, so that test columns
// can hold it.
Q_DECLARE_METATYPE(Vision)

namespace {

using Vec = std::array<double, 3>;
using Mat = std::array<Vec, 3>;

// Multiplies row by column, so a matrix named AFromB takes a column of B values and gives A
// values.
Vec product(const Mat &m, const Vec &v)
{
    Vec r{};
    for (int i = 0; i < 3; ++i)
        r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

// Expands along the first row; the middle term carries the minus sign.
double det(const Mat &m)
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Solves m x = v by Cramer's rule.
Vec solve(const Mat &m, const Vec &v)
{
    // The matrix must not be singular, since every component is divided by this determinant.
    const double d = det(m);
    Vec x{};
    for (int c = 0; c < 3; ++c) {
        // A fresh copy for each column, because the rule replaces one column at a time and leaves
        // the other two as they were.
        Mat mc = m;
        for (int r = 0; r < 3; ++r)
            mc[r][c] = v[r];
        x[c] = det(mc) / d;
    }
    return x;
}

// Codes 0 to 10 take the straight part of the curve (10 / 255 is 0.0392) and 11 upwards the power
// part (11 / 255 is 0.0431).
double decode(int code)
{
    const double c = code / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int encode(double linear)
{
    // A simulated colour can fall a little outside the screen's range. Pure green through the
    // protanope's plane comes back with a linear blue of about -0.004, which has to become code 0
    // and must not reach the power function.
    const double l = std::clamp(linear, 0.0, 1.0);
    const double e = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    // Rounds to the nearest code rather than cutting off, so that decoding a code and encoding it
    // again returns the same code.
    return int(std::lround(e * 255));
}

Vec linearOf(Srgb8 c)
{
    return {decode(c.red), decode(c.green), decode(c.blue)};
}

Srgb8 encoded(const Vec &v)
{
    return {encode(v[0]), encode(v[1]), encode(v[2])};
}

// Vienot, Brettel & Mollon (1999) as the paper prints it: its RGB to LMS matrix, the
// printed inverse and the printed coefficients of each dichromat's plane.
namespace printed {

// The plane coefficients in simulate() belong to this scaling of the cones and can't be mixed with
// the matrices in halfplanes. White gives L 65.518, M 34.478 and S 1.681, and the protanope's
// plane gives back 2.02344 * 34.478 - 2.52581 * 1.681, again about 65.518, so white stays white.
const Mat LmsFromRgb = {
    {{17.8824, 43.5161, 4.11935}, {3.45565, 27.1554, 3.86714}, {0.0299566, 0.184309, 1.46709}}};
const Mat RgbFromLms = {{{0.0809444479, -0.130504409, 0.116721066},
                         {-0.0102485335, 0.0540193266, -0.113614708},
                         {-0.000365296938, -0.00412161469, 0.693511405}}};

// Replaces the lost cone's response by the value that puts the colour on the dichromat's plane,
// and keeps the other two. For a protanope, pure red has M 3.4557 and S 0.0300, so L falls from
// 17.88 to 6.92; back in RGB, red and green are both 0.1124 and blue is 0.0040, which encode to
// 5E5E0D.
Srgb8 simulate(Vision v, Srgb8 colour)
{
    Vec lms = product(LmsFromRgb, linearOf(colour));
    // Any vision other than protanopia takes the deuteranope's plane, so callers must pass one of
    // these two.
    if (v == Vision::Protanopia)
        lms[0] = 2.02344 * lms[1] - 2.52581 * lms[2];
    else
        lms[1] = 0.494207 * lms[0] + 1.24827 * lms[2];
    return encoded(product(RgbFromLms, lms));
}

} // namespace printed

// Brettel, Vienot & Mollon (1997) by another route: sRGB to XYZ by the primaries, XYZ
// to LMS by Smith & Pokorny's fundamentals, the anchors straight from the CIE 1931
// colour matching functions, two half-planes through the white for every dichromat.
namespace halfplanes {

// Both matrices here are rounded figures of their own and share nothing with the printed ones, so
// an error in one route doesn't repeat itself in the other.
const Mat XyzFromRgb = {
    {{0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}}};
const Mat LmsFromXyz = {
    {{0.15514, 0.54312, -0.03286}, {-0.15514, 0.45684, 0.03286}, {0.0, 0.0, 0.00801}}};

Vec lmsOfXyz(const Vec &xyz)
{
    return product(LmsFromXyz, xyz);
}

// Gives the normal of the plane through the origin that holds both a and b; simulate() uses it for
// the dividing plane and for the half-planes.
Vec cross(const Vec &a, const Vec &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double dotOf(const Vec &a, const Vec &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Projects the colour along the lost cone's axis onto one of two half-planes that meet in the line
// from black through white. Each is spanned by white and one anchor, and the colour's side of the
// neutral line decides which applies.
Srgb8 simulate(Vision v, Srgb8 colour)
{
    // Combines the two matrices into one from linear RGB to LMS, with XyzFromRgb applied first.
    const Mat m = [] {
        Mat r{};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                r[i][j] = LmsFromXyz[i][0] * XyzFromRgb[0][j] +
                          LmsFromXyz[i][1] * XyzFromRgb[1][j] + LmsFromXyz[i][2] * XyzFromRgb[2][j];
        }
        return r;
    }();
    const Vec white = product(m, {1, 1, 1});
    int lost = 0;
    // Only the directions of the anchors matter: the planes pass through the origin, so the length
    // of an anchor cancels out when the lost response is solved for.
    Vec a1, a2;
    if (v == Vision::Tritanopia) {
        lost = 2;
        a1 = lmsOfXyz({0.05795, 0.1693, 0.6162});
        a2 = lmsOfXyz({0.1649, 0.0610, 0.0});
    } else {
        lost = v == Vision::Protanopia ? 0 : 1;
        a1 = lmsOfXyz({0.1421, 0.1126, 1.0419});
        a2 = lmsOfXyz({0.8425, 0.9154, 0.0018});
    }
    Vec q = product(m, linearOf(colour));
    Vec axis{};
    axis[std::size_t(lost)] = 1;
    // The dividing plane holds white and the lost axis, so its normal has a zero at the lost cone.
    // For a tritanope it is (white M, -white L, 0), which compares the ratio of L to M with that
    // of white; the response the viewer lacks has no say in the side chosen.
    const Vec parting = cross(white, axis);
    // Comparing signs with the first anchor makes the direction of the normal irrelevant. A grey
    // lies on the border, where rounding may pick either side, but both planes hold the neutral
    // line and give the same result.
    const bool sideOfA1 = (dotOf(parting, q) >= 0) == (dotOf(parting, a1) >= 0);
    const Vec n = cross(white, sideOfA1 ? a1 : a2);
    // A point lies on the plane when n · q is zero. The two kept cones are summed here, and the
    // lost one is then set to cancel that sum, which needs a nonzero n at the lost cone.
    double rest = 0;
    for (int j = 0; j < 3; ++j) {
        if (j != lost)
            rest += n[std::size_t(j)] * q[std::size_t(j)];
    }
    q[std::size_t(lost)] = -rest / n[std::size_t(lost)];
    // Solving with the same matrix that led into LMS brings the colour back without a separately
    // rounded inverse.
    return encoded(solve(m, q));
}

} // namespace halfplanes

// Weights the channels in linear light and encodes afterwards; doing it on the codes would give
// other greys. Pure green has a luminance of 0.7152, which encodes to 220, or DC, in all three
// channels.
Srgb8 achromat(Srgb8 colour)
{
    const Vec l = linearOf(colour);
    const int y = encode(0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2]);
    return {y, y, y};
}

// The other computation for each vision.
Srgb8 independently(Vision v, Srgb8 colour)
{
    switch (v) {
    case Vision::Protanopia:
    case Vision::Deuteranopia:
        return printed::simulate(v, colour);
    // The printed method above has planes for the protanope and the deuteranope only, so the
    // tritanope is checked by the half-planes.
    case Vision::Tritanopia:
        return halfplanes::simulate(v, colour);
    case Vision::Achromatopsia:
        return achromat(colour);
    // Normal vision has nothing to simulate and gets its colour back unchanged.
    case Vision::Normal:
        break;
    }
    return colour;
}

// The largest difference in any one channel, not a sum: 102030 and 112233 are 3 apart, from their
// blue.
int farthest(Srgb8 a, Srgb8 b)
{
    return std::max(
        {std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// Every 17th code of each channel: 4,096 colours, the cube's corners among them.
template <typename F> void forSampledColours(F f)
{
    // 255 is 15 * 17, so the steps end exactly on the last code.
    for (int r = 0; r < 256; r += 17) {
        for (int g = 0; g < 256; g += 17) {
            for (int b = 0; b < 256; b += 17)
                f(Srgb8{r, g, b});
        }
    }
}

} // namespace

// QtTest runs each private slot as a test, and a slot with the same name and the ending _data
// supplies its rows. The test runs once for each row, so the two names have to change together.
class VisionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void referenceValues_data();
    void referenceValues();
    void everySampleAgreesWithTheOtherComputation_data();
    void everySampleAgreesWithTheOtherComputation();
    void protanAndDeutanAgreeWithTheHalfPlaneMethod_data();
    void protanAndDeutanAgreeWithTheHalfPlaneMethod();
    void neutralGreysAreUnchanged();
    void coloursOnOneConfusionLineLookAlike_data();
    void coloursOnOneConfusionLineLookAlike();
    void redOnBlackFailsAAForAProtanope();
    void theFiguresMarkTheWorstAndTheVerdictForEvery_data();
    void theFiguresMarkTheWorstAndTheVerdictForEvery();
    void theProposalPassesForEveryVisionAndIsTheNearest_data();
    void theProposalPassesForEveryVisionAndIsTheNearest();
    void keywordsReadBack();
};

// The seen column pins the library's output exactly; the tolerance applies only to the other
// computation.
void VisionTest::referenceValues_data()
{
    QTest::addColumn<Vision>("vision");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("seen");
    QTest::addColumn<int>("tolerance");
    // The other computation reaches the same colour within the last digits the paper
    // printed; for the tritanope within what the other route's matrices change.
    const struct
    {
        const char *name;
        Vision vision;
        const char *colour, *seen;
        int tolerance;
    } rows[] = {
        {"protanopia, red", Vision::Protanopia, "FF0000", "5E5E0D", 0},
        {"protanopia, green", Vision::Protanopia, "00FF00", "F2F200", 0},
        {"protanopia, 3366CC", Vision::Protanopia, "3366CC", "6262CC", 0},
        {"protanopia, orange", Vision::Protanopia, "FFA500", "B2B208", 0},
        // Yellow and blue lie on the plane: a protanope or a deuteranope sees them.
        {"protanopia, yellow", Vision::Protanopia, "FFFF00", "FFFF00", 0},
        {"deuteranopia, red", Vision::Deuteranopia, "FF0000", "939300", 0},
        {"deuteranopia, green", Vision::Deuteranopia, "00FF00", "DBDB29", 0},
        {"deuteranopia, magenta", Vision::Deuteranopia, "FF00FF", "9393FC", 0},
        {"deuteranopia, purple", Vision::Deuteranopia, "800080", "47477F", 0},
        {"deuteranopia, blue", Vision::Deuteranopia, "0000FF", "0000FF", 0},
        {"tritanopia, red", Vision::Tritanopia, "FF0000", "FF004E", 3},
        {"tritanopia, blue", Vision::Tritanopia, "0000FF", "006288", 3},
        {"tritanopia, yellow", Vision::Tritanopia, "FFFF00", "FFEEF1", 3},
        {"tritanopia, 3366CC", Vision::Tritanopia, "3366CC", "007792", 3},
        {"tritanopia, purple", Vision::Tritanopia, "800080", "782F3A", 3},
        {"achromatopsia, red", Vision::Achromatopsia, "FF0000", "7F7F7F", 0},
        {"achromatopsia, green", Vision::Achromatopsia, "00FF00", "DCDCDC", 0},
        {"achromatopsia, blue", Vision::Achromatopsia, "0000FF", "4C4C4C", 0},
        {"achromatopsia, 3366CC", Vision::Achromatopsia, "3366CC", "6B6B6B", 0},
    };
    // The values have to be streamed in the order and with the types of the columns declared
    // above, since QFETCH reads them back by name and type.
    for (const auto &r : rows)
        QTest::newRow(r.name) << r.vision << QString::fromLatin1(r.colour)
                              << QString::fromLatin1(r.seen) << r.tolerance;
}

void VisionTest::referenceValues()
{
    QFETCH(Vision, vision);
    QFETCH(QString, colour);
    QFETCH(QString, seen);
    QFETCH(int, tolerance);
    // The exact comparison catches any change in the library, and the check after it shows that
    // the pinned colour isn't just the library's own output written down.
    QCOMPARE(vision::simulate(vision, srgb(colour)), srgb(seen));
    QVERIFY2(farthest(independently(vision, srgb(colour)), srgb(seen)) <= tolerance,
             qPrintable(codeOf(independently(vision, srgb(colour)))));
}

void VisionTest::everySampleAgreesWithTheOtherComputation_data()
{
    QTest::addColumn<Vision>("vision");
    // How far the two may be apart: in 8-bit steps of a channel, and in OKLab (a just
    // noticeable difference is about 0.02).
    QTest::addColumn<int>("tolerance");
    // Zero means that the OKLab distance isn't checked. The tritanope's row works the other way
    // round: 255 steps can't be exceeded, so only the OKLab limit counts there.
    QTest::addColumn<double>("oklabTolerance");
    QTest::newRow("protanopia") << Vision::Protanopia << 1 << 0.0;
    QTest::newRow("deuteranopia") << Vision::Deuteranopia << 1 << 0.0;
    // The other route's matrices differ in their last digits, which a channel near black
    // magnifies into several steps; the colours stay well within a noticeable
    // difference.
    QTest::newRow("tritanopia") << Vision::Tritanopia << 255 << 0.02;
    QTest::newRow("achromatopsia") << Vision::Achromatopsia << 0 << 0.0;
}

void VisionTest::everySampleAgreesWithTheOtherComputation()
{
    QFETCH(Vision, vision);
    QFETCH(int, tolerance);
    QFETCH(double, oklabTolerance);
    int worst = 0;
    double worstOklab = 0;
    // The lambda keeps the worst case over all samples, and the limits are checked once after the
    // sweep. A failing QCOMPARE inside it returns from the lambda, not from the test, which is
    // also why the lambda has to return nothing.
    forSampledColours([&](Srgb8 c) {
        const Srgb8 seen = vision::simulate(vision, c);
        const Srgb8 other = independently(vision, c);
        worst = std::max(worst, farthest(seen, other));
        worstOklab = std::max(worstOklab, contrast::oklabDistance(contrast::oklabFromSrgb8(seen),
                                                                  contrast::oklabFromSrgb8(other)));
        // The tables give what the formulas give.
        const LinearRgb l =
            vision::simulateLinear(vision, {decode(c.red), decode(c.green), decode(c.blue)});
        QCOMPARE(seen, encoded({l.red, l.green, l.blue}));
    });
    QVERIFY2(worst <= tolerance, qPrintable(QString::number(worst)));
    if (oklabTolerance > 0)
        QVERIFY2(worstOklab <= oklabTolerance, qPrintable(QString::number(worstOklab)));
}

void VisionTest::protanAndDeutanAgreeWithTheHalfPlaneMethod_data()
{
    QTest::addColumn<Vision>("vision");
    QTest::newRow("protanopia") << Vision::Protanopia;
    QTest::newRow("deuteranopia") << Vision::Deuteranopia;
}

void VisionTest::protanAndDeutanAgreeWithTheHalfPlaneMethod()
{
    // The one plane of 1999 stands for the two half-planes of 1997. They part most for
    // saturated blues and yellows, which the half-planes through 475 and 575 nm take a
    // little off the screen's blue and yellow; on average they are about one and a half
    // noticeable differences apart, and the luminance the ratios are taken on stays close.
    QFETCH(Vision, vision);
    double worst = 0, sum = 0, worstLuminance = 0;
    int count = 0;
    // Runs both methods over the same samples and gathers the mean and worst colour distance
    // together with the worst change in luminance, since a high mean and a single outlier need
    // separate limits.
    forSampledColours([&](Srgb8 c) {
        const Srgb8 one = vision::simulate(vision, c), two = halfplanes::simulate(vision, c);
        const double d =
            contrast::oklabDistance(contrast::oklabFromSrgb8(one), contrast::oklabFromSrgb8(two));
        worst = std::max(worst, d);
        sum += d;
        ++count;
        worstLuminance = std::max(worstLuminance, std::abs(contrast::relativeLuminance(one) -
                                                           contrast::relativeLuminance(two)));
    });
    // With a just noticeable difference at about 0.02, the limits are two of them on average and
    // six at worst.
    QVERIFY2(sum / count <= 0.04, qPrintable(QString::number(sum / count)));
    QVERIFY2(worst <= 0.12, qPrintable(QString::number(worst)));
    QVERIFY2(worstLuminance <= 0.08, qPrintable(QString::number(worstLuminance)));
}

void VisionTest::neutralGreysAreUnchanged()
{
    for (Vision v : vision::Every) {
        // All 256 greys, compared exactly: black, white and the line between them must stay fixed,
        // so the rounding in the library's coefficients has to remain below half a code. The extra
        // brackets around the expected value keep its commas from splitting the macro's arguments.
        for (int g = 0; g < 256; ++g)
            QCOMPARE(vision::simulate(v, Srgb8{g, g, g}), (Srgb8{g, g, g}));
    }
}

// Each row gives a direction only; the test sets its length.
void VisionTest::coloursOnOneConfusionLineLookAlike_data()
{
    QTest::addColumn<Vision>("vision");
    // The direction in linear RGB along which the viewer sees no change: the lost cone's
    // axis through the printed inverse, or for the achromat a change of no luminance.
    QTest::addColumn<double>("dr");
    QTest::addColumn<double>("dg");
    QTest::addColumn<double>("db");
    // Column c of the inverse is the change in RGB when cone c alone changes by one, so the rows
    // below read down a column, not along a row.
    const Mat &inv = printed::RgbFromLms;
    QTest::newRow("protanopia") << Vision::Protanopia << inv[0][0] << inv[1][0] << inv[2][0];
    QTest::newRow("deuteranopia") << Vision::Deuteranopia << inv[0][1] << inv[1][1] << inv[2][1];
    QTest::newRow("tritanopia") << Vision::Tritanopia << inv[0][2] << inv[1][2] << inv[2][2];
    // The luminance weights cancel: 0.2126 * 0.7152 - 0.7152 * 0.2126 is 0. The row for blue does
    // the same with 0.0722 and 0.7152.
    QTest::newRow("achromatopsia, red for green")
        << Vision::Achromatopsia << 0.7152 << -0.2126 << 0.0;
    QTest::newRow("achromatopsia, blue for green")
        << Vision::Achromatopsia << 0.0 << -0.0722 << 0.7152;
}

// Moves several base colours both ways along the direction and expects the same simulated colour
// each time. It compares linear values, because rounding to 8-bit codes could hide a small drift.
void VisionTest::coloursOnOneConfusionLineLookAlike()
{
    QFETCH(Vision, vision);
    QFETCH(double, dr);
    QFETCH(double, dg);
    QFETCH(double, db);
    // Scales the direction so that its largest channel moves by 0.25 at t = 1. The base channels
    // lie between 0.3 and 0.6, so the moved ones stay between 0.05 and 0.85, inside the gamut. For
    // the protanope the scale is 0.25 / 0.0809, about 3.09.
    const double scale = 0.25 / std::max({std::abs(dr), std::abs(dg), std::abs(db)});
    for (const LinearRgb base : {LinearRgb{0.5, 0.5, 0.5}, LinearRgb{0.3, 0.6, 0.4},
                                 LinearRgb{0.6, 0.35, 0.5}, LinearRgb{0.45, 0.5, 0.3}}) {
        const LinearRgb seen = vision::simulateLinear(vision, base);
        for (double t : {-1.0, -0.5, 0.5, 1.0}) {
            const LinearRgb other{base.red + t * scale * dr, base.green + t * scale * dg,
                                  base.blue + t * scale * db};
            QVERIFY(contrast::inSrgbGamut(other));
            const LinearRgb o = vision::simulateLinear(vision, other);
            QVERIFY2(std::abs(o.red - seen.red) < 1e-7 && std::abs(o.green - seen.green) < 1e-7 &&
                         std::abs(o.blue - seen.blue) < 1e-7,
                     qPrintable(QStringLiteral("%1 %2 %3 against %4 %5 %6")
                                    .arg(o.red)
                                    .arg(o.green)
                                    .arg(o.blue)
                                    .arg(seen.red)
                                    .arg(seen.green)
                                    .arg(seen.blue)));
        }
    }
    // And a colour off the line looks different.
    const LinearRgb across{0.5 + 0.2 * (dg == 0 ? 1 : 0), 0.5 + 0.2 * (dg == 0 ? 0 : 1), 0.5};
    // Without this check, a simulation that turned everything into one colour would pass the loop
    // above. The difference asked for is 100,000 times the one tolerated there.
    const LinearRgb a = vision::simulateLinear(vision, across);
    const LinearRgb g = vision::simulateLinear(vision, {0.5, 0.5, 0.5});
    QVERIFY(std::abs(a.red - g.red) + std::abs(a.green - g.green) + std::abs(a.blue - g.blue) >
            0.01);
}

// Shows a pair that passes for normal vision and fails for one viewer, the case that the
// judgements for each vision are there to find.
void VisionTest::redOnBlackFailsAAForAProtanope()
{
    const Srgb8 red{255, 0, 0}, black{0, 0, 0};
    const contrast::TextSize body{12, 400};
    // Red's luminance is 0.2126, so the ratio is 0.2626 / 0.05, or 5.25, kept as 525 hundredths.
    // AA asks 4.5 of text at this size and weight.
    QCOMPARE(contrast::judge(red, black, body).hundredths, 525);
    QVERIFY(contrast::judge(red, black, body).meetsAA);
    const contrast::Judgement protan = vision::judgeAs(Vision::Protanopia, red, black, body);
    // The protanope sees the red as 5E5E0D, and the ratio falls to about 3.09.
    QVERIFY2(protan.hundredths >= 300 && protan.hundredths < 320,
             qPrintable(QString::number(protan.hundredths)));
    QVERIFY(!protan.meetsAA);
}

void VisionTest::theFiguresMarkTheWorstAndTheVerdictForEvery_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::addColumn<int>("points");
    QTest::addColumn<Vision>("worst");
    QTest::addColumn<bool>("aaForEvery");
    QTest::newRow("red on black") << "FF0000"
                                  << "000000" << 12 << Vision::Protanopia << false;
    // A protanope's 3.09 is enough for large text.
    QTest::newRow("red on black, large") << "FF0000"
                                         << "000000" << 18 << Vision::Protanopia << true;
    // The tritanope sees this blue as 006288, which is lighter, so the ratio against white drops
    // from 8.59 to about 6.8. That makes it the worst of the four and still enough for AA.
    QTest::newRow("blue on white") << "0000FF"
                                   << "FFFFFF" << 12 << Vision::Tritanopia << true;
    QTest::newRow("green on black") << "00FF00"
                                    << "000000" << 12 << Vision::Deuteranopia << true;
    QTest::newRow("3366CC on white") << "3366CC"
                                     << "FFFFFF" << 12 << Vision::Protanopia << true;
    // Greys look alike to all of them: of equal figures the first is marked.
    QTest::newRow("777777 on white") << "777777"
                                     << "FFFFFF" << 12 << Vision::Protanopia << false;
}

// Rebuilds the summary from single judgements, one for each simulated vision in the library's
// order, and compares it with what visionFigures() returns.
void VisionTest::theFiguresMarkTheWorstAndTheVerdictForEvery()
{
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(int, points);
    QFETCH(Vision, worst);
    QFETCH(bool, aaForEvery);
    const contrast::TextSize size{double(points), 400};
    const vision::VisionFigures f = vision::visionFigures(srgb(text), srgb(background), size);
    // The verdict starts from normal vision, which isn't among the judgements in the loop, so a
    // pair that fails for the normal eye fails for every vision together.
    bool every = contrast::judge(srgb(text), srgb(background), size).meetsAA;
    // Starts above any possible figure; the largest ratio, 21, is 2100 hundredths.
    int least = 1 << 30;
    for (std::size_t i = 0; i < vision::Simulated.size(); ++i) {
        const contrast::Judgement j =
            vision::judgeAs(vision::Simulated[i], srgb(text), srgb(background), size);
        QCOMPARE(f.judgements[i].hundredths, j.hundredths);
        QCOMPARE(f.judgements[i].lc, j.lc);
        every = every && j.meetsAA;
        least = std::min(least, j.hundredths);
    }
    // f.worst is an index, shared by the judgements and Simulated, and not a Vision itself. The
    // figure is compared first, then the vision, which also settles which of several equal figures
    // is marked.
    QCOMPARE(f.judgements[std::size_t(f.worst)].hundredths, least);
    QCOMPARE(vision::Simulated[std::size_t(f.worst)], worst);
    QCOMPARE(f.aaForEvery, every);
    QCOMPARE(f.aaForEvery, aaForEvery);
}

// The current colour is the one that may change; the other stays fixed. For the background under
// red, the dark end fails because the protanope has only 3.09 on black, and the light end because
// white on red gives 1.05 / 0.2626, about 4.00, to the normal eye.
void VisionTest::theProposalPassesForEveryVisionAndIsTheNearest_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("other");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<bool>("reachable");
    QTest::newRow("red text on black") << "FF0000"
                                       << "000000" << 4.5 << true;
    QTest::newRow("3366CC text on white, AAA") << "3366CC"
                                               << "FFFFFF" << 7.0 << true;
    QTest::newRow("blue text on white, AAA") << "0000FF"
                                             << "FFFFFF" << 7.0 << true;
    // Covers the case of no steps at all, where the proposal has to be the current colour itself.
    QTest::newRow("passing already") << "000000"
                                     << "FFFFFF" << 4.5 << true;
    // A grey background light enough for the protanope's dark red is too light for the
    // normal eye's red.
    QTest::newRow("a background under red") << "000000"
                                            << "FF0000" << 4.5 << false;
    // Against 777777 neither black (4.68) nor white reaches 7.
    QTest::newRow("out of reach") << "3366CC"
                                  << "777777" << 7.0 << false;
}

// Checks a proposal from both sides: it passes for every viewer, and the colour one step before it
// doesn't.
void VisionTest::theProposalPassesForEveryVisionAndIsTheNearest()
{
    QFETCH(QString, current);
    QFETCH(QString, other);
    QFETCH(double, minimum);
    QFETCH(bool, reachable);
    const Srgb8 o = srgb(other);
    // The lowest ratio over normal vision and each simulated one. Both colours are simulated,
    // since the viewer sees the fixed colour changed as well.
    const auto lowest = [&](Srgb8 c) {
        int least = contrast::ratioInHundredths(c, o);
        for (Vision v : vision::Simulated)
            least = std::min(
                least, contrast::ratioInHundredths(vision::simulate(v, c), vision::simulate(v, o)));
        return least;
    };
    const auto p = vision::nearestPassingForEveryVision(srgb(current), o, minimum);
    QCOMPARE(bool(p), reachable);
    // The rows out of reach end here, having shown that no colour is offered.
    if (!p)
        return;
    QCOMPARE(p->hundredths, lowest(p->colour));
    QVERIFY(contrast::reaches(p->hundredths, minimum));
    QCOMPARE(p->colour, contrast::lightnessStep(srgb(current), p->direction, p->steps));
    // Returns early because the check below looks at steps - 1, which needs at least one step.
    if (p->steps == 0) {
        QCOMPARE(p->colour, srgb(current));
        return;
    }
    // One step less fails for someone.
    QVERIFY(!contrast::reaches(
        lowest(contrast::lightnessStep(srgb(current), p->direction, p->steps - 1)), minimum));
    // And it takes at least as many steps as passing for normal vision alone.
    const auto normal = contrast::nearestPassingColour(srgb(current), o, minimum);
    // A proposal for everyone passes for normal vision too, so an answer for normal vision alone
    // must exist here. The distances are measured in OKLab, and the 1e-12 leaves room for rounding
    // when both proposals are the same colour.
    QVERIFY(normal);
    QVERIFY(contrast::oklabDistance(contrast::oklabFromSrgb8(p->colour),
                                    contrast::oklabFromSrgb8(srgb(current))) >=
            contrast::oklabDistance(contrast::oklabFromSrgb8(normal->colour),
                                    contrast::oklabFromSrgb8(srgb(current))) -
                1e-12);
}

// Every vision must survive the way to its keyword and back. The lookup minds capitals and gives
// no value for a word it doesn't know, and one keyword is pinned by its spelling, as a round trip
// alone wouldn't notice a renamed one.
void VisionTest::keywordsReadBack()
{
    for (Vision v : vision::Every)
        QCOMPARE(vision::visionForKeyword(vision::keyword(v)), v);
    QCOMPARE(vision::visionForKeyword("Protanopia"), std::nullopt);
    QCOMPARE(vision::visionForKeyword("all"), std::nullopt);
    QCOMPARE(vision::keyword(Vision::Deuteranopia), std::string_view("deuteranopia"));
}

// Supplies main() with a core application only, so the tests need no display. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(VisionTest)
#include "tst_vision.moc"
