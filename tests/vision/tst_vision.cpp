// The colour vision simulations against computations of their own, written here from the
// papers' printed figures and from the CIE's tables by another route, and the judgements
// and proposals built on them.
#include "contrast/contrast.h"
#include "contrast/srgbrow.h"
#include "vision/anomaly.h"
#include "vision/vision.h"

#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

using contrast::LinearRgb;
using contrast::Srgb8;
using vision::Viewer;
using vision::Vision;

// The data tables keep their cells as QVariants, so a column has one exact type. A row must stream
// the type its column was declared with, which is why rows for a Viewer column write
// Viewer(Vision::Protanopia) and not the bare enumerator.
Q_DECLARE_METATYPE(Vision)
Q_DECLARE_METATYPE(Viewer)
Q_DECLARE_METATYPE(vision::Anomaly)

namespace {

using Vec = std::array<double, 3>;
using Mat = std::array<Vec, 3>;

// Matrices are held row by row: m[i] is what the i-th result is weighed with, and column j is
// where the j-th unit vector goes. The confusion line test relies on that reading when it takes
// columns out of the printed inverse.
Vec product(const Mat &m, const Vec &v)
{
    Vec r{};
    for (int i = 0; i < 3; ++i)
        r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

// Expanded along the first row. It is 0 when the rows lie in one plane, so solve() needs a matrix
// for which it is not.
double det(const Mat &m)
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Solves m x = v by Cramer's rule.
Vec solve(const Mat &m, const Vec &v)
{
    // m must be invertible, because every component below is divided by this determinant.
    const double d = det(m);
    Vec x{};
    for (int c = 0; c < 3; ++c) {
        // Each unknown starts from a fresh copy, so only column c is replaced by v. Working on m
        // itself would leave the earlier columns overwritten when the next unknown is taken.
        Mat mc = m;
        for (int r = 0; r < 3; ++r)
            mc[r][c] = v[r];
        x[c] = det(mc) / d;
    }
    return x;
}

// The sRGB transfer curve for a code from 0 to 255. The straight piece holds up to code 10 (10 /
// 255 = 0.0392) and the power curve from code 11 on (0.0431).
double decode(int code)
{
    const double c = code / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The inverse of decode(), rounded to the nearest code.
int encode(double linear)
{
    // A simulation can leave the sRGB cube, and this is where it is brought back. A linear value
    // of -0.01 would otherwise come out as code -33, and anything above 1 as a code above 255.
    const double l = std::clamp(linear, 0.0, 1.0);
    const double e = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return int(std::lround(e * 255));
}

// Colours are decoded before any matrix touches them, since all the matrices here act on linear
// light and not on codes.
Vec linearOf(Srgb8 c)
{
    return {decode(c.red), decode(c.green), decode(c.blue)};
}

// Each channel is clamped by itself, so a colour outside the cube is cut channel by channel,
// without any regard for its hue.
Srgb8 encoded(const Vec &v)
{
    return {encode(v[0]), encode(v[1]), encode(v[2])};
}

// Vienot, Brettel & Mollon (1999) as the paper prints it: its RGB to LMS matrix, the
// printed inverse and the printed coefficients of each dichromat's plane.
namespace printed {

// Rows give the responses of the long, medium and short wave cones, in that order. White, which is
// 1 in all three channels, gives the row sums 65.5179, 34.4782 and 1.6814.
const Mat LmsFromRgb = {
    {{17.8824, 43.5161, 4.11935}, {3.45565, 27.1554, 3.86714}, {0.0299566, 0.184309, 1.46709}}};
// Kept as printed and not computed from the matrix above, so its rounding is the paper's. Column c
// is the change in linear RGB that moves cone c alone.
const Mat RgbFromLms = {{{0.0809444479, -0.130504409, 0.116721066},
                         {-0.0102485335, 0.0540193266, -0.113614708},
                         {-0.000365296938, -0.00412161469, 0.693511405}}};

// Only Protanopia and Deuteranopia belong here: whatever is not the first is taken for the second.
// The lost cone's response is replaced by a blend of the two that remain, which puts the colour on
// the dichromat's plane.
Srgb8 simulate(Vision v, Srgb8 colour)
{
    // Red gives 17.8824, 3.45565 and 0.0299566. For the protanope the first becomes 2.02344 *
    // 3.45565 - 2.52581 * 0.0299566 = 6.9166, and the inverse turns that into linear 0.1124,
    // 0.1124 and 0.0040, which encode to 5E5E0D, the first row of referenceValues. White keeps its
    // 65.518, so greys stay where they are.
    Vec lms = product(LmsFromRgb, linearOf(colour));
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

// The middle row is the luminance Y, the same weights that achromat() uses. The rows sum to
// 0.9505, 1 and 1.089, which is the white both half-planes pass through.
const Mat XyzFromRgb = {
    {{0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}}};
// The third cone takes its response from Z alone. The first two rows add up to 0.99996 of Y and
// nothing of X or Z, so the two longer cones together carry the luminance.
const Mat LmsFromXyz = {
    {{0.15514, 0.54312, -0.03286}, {-0.15514, 0.45684, 0.03286}, {0.0, 0.0, 0.00801}}};

// The anchors are given in XYZ and pass through the same matrix as the colours do, so that planes,
// white and colours all lie in one space.
Vec lmsOfXyz(const Vec &xyz)
{
    return product(LmsFromXyz, xyz);
}

// The result is perpendicular to both arguments: it is the normal of the plane through the origin
// that holds a and b. Swapping the arguments flips its sign.
Vec cross(const Vec &a, const Vec &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// With a plane's normal as one argument, the sign tells the side on which the other lies, and 0
// means that it lies on the plane.
double dotOf(const Vec &a, const Vec &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The colour is moved along the lost cone's axis, the other two responses untouched, until it
// meets the half-plane spanned by the white and one of two anchors. Which anchor it is depends on
// the side of the white the colour lies on.
Srgb8 simulate(Vision v, Srgb8 colour)
{
    // Both steps are multiplied into one matrix, so that solve() can undo the whole way from
    // linear RGB to cone responses at once, without a rounded inverse of its own.
    const Mat m = [] {
        Mat r{};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                r[i][j] = LmsFromXyz[i][0] * XyzFromRgb[0][j] +
                          LmsFromXyz[i][1] * XyzFromRgb[1][j] + LmsFromXyz[i][2] * XyzFromRgb[2][j];
        }
        return r;
    }();
    // White lies on both half-planes, whichever anchor is used. That is what keeps the greys, its
    // multiples, unchanged.
    const Vec white = product(m, {1, 1, 1});
    // The index of the missing cone in the row order of LmsFromXyz: 0 for the protanope, 1 for the
    // deuteranope and 2 for the tritanope.
    int lost = 0;
    Vec a1, a2;
    if (v == Vision::Tritanopia) {
        lost = 2;
        // Only the direction of an anchor counts, not its size: doubling it doubles the normal n
        // below, and the factor cancels in -rest / n[lost]. The figures can therefore stand as
        // tabulated, without being brought to the white's scale.
        a1 = lmsOfXyz({0.05795, 0.1693, 0.6162});
        a2 = lmsOfXyz({0.1649, 0.0610, 0.0});
    } else {
        // The protanope and the deuteranope share their anchors and differ in the lost axis alone.
        lost = v == Vision::Protanopia ? 0 : 1;
        a1 = lmsOfXyz({0.1421, 0.1126, 1.0419});
        a2 = lmsOfXyz({0.8425, 0.9154, 0.0018});
    }
    Vec q = product(m, linearOf(colour));
    // A unit vector along the lost cone, the direction in which the viewer sees no change.
    Vec axis{};
    axis[std::size_t(lost)] = 1;
    // This plane holds the white and the lost axis, so moving a colour along that axis never takes
    // it to the other side. The side can be settled before the projection.
    const Vec parting = cross(white, axis);
    // The sign of the normal is arbitrary, so the colour's side is compared with the first
    // anchor's and not with a fixed sign. A grey lies on the parting plane and may fall to either
    // side by rounding, which does no harm, since both half-planes contain it.
    const bool sideOfA1 = (dotOf(parting, q) >= 0) == (dotOf(parting, a1) >= 0);
    const Vec n = cross(white, sideOfA1 ? a1 : a2);
    // The projected colour must satisfy n . q = 0. With the two kept responses summed in rest, the
    // lost one is -rest / n[lost]. This needs a plane that does not run along the lost axis, or
    // the divisor would be 0.
    double rest = 0;
    for (int j = 0; j < 3; ++j) {
        if (j != lost)
            rest += n[std::size_t(j)] * q[std::size_t(j)];
    }
    q[std::size_t(lost)] = -rest / n[std::size_t(lost)];
    // Back through the very matrix that brought the colour here; encoded() then cuts what falls
    // outside the cube.
    return encoded(solve(m, q));
}

} // namespace halfplanes

// Machado, Oliveira & Fernandes (2009): whole matrices of their published table, typed
// here from it, applied to linear RGB.
namespace anomalous {

// One matrix of the table with the anomaly and the severity it stands for. Rows of the matrix are
// the red, green and blue that are seen.
struct Published
{
    Vision vision;
    double severity;
    Mat matrix;
};

const Published Matrices[] = {
    {Vision::Protanomaly,
     0.5,
     {{{0.458064, 0.679578, -0.137642},
       {0.092785, 0.846313, 0.060902},
       {-0.007494, -0.016807, 1.024301}}}},
    {Vision::Protanomaly,
     1.0,
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {Vision::Deuteranomaly,
     0.6,
     {{{0.498864, 0.674741, -0.173604},
       {0.205199, 0.754872, 0.039929},
       {-0.011131, 0.030969, 0.980162}}}},
    {Vision::Deuteranomaly,
     1.0,
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {Vision::Tritanomaly,
     0.5,
     {{{1.017277, 0.027029, -0.044306},
       {-0.006113, 0.958479, 0.047634},
       {0.006379, 0.248708, 0.744913}}}},
    {Vision::Tritanomaly,
     1.0,
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

// The table's matrix for exactly this viewer, or null when it holds none. The pointer is into the
// static table and stays valid.
const Mat *published(Viewer v)
{
    for (const Published &p : Matrices) {
        // Severities are compared as doubles without tolerance, which works because both sides
        // come from the same decimal literal. A severity that was computed, such as a sum of
        // tenths, might miss its entry.
        if (p.vision == v.vision && p.severity == v.severity)
            return &p.matrix;
    }
    return nullptr;
}

// The viewer must be one of the six in the table, since the pointer is followed at once. The rows
// that come this way use only those severities.
Srgb8 simulate(Viewer v, Srgb8 colour)
{
    return encoded(product(*published(v), linearOf(colour)));
}

} // namespace anomalous

// A grey of the colour's own luminance. The weights sum to 1, so a grey is returned with its own
// code. Red has luminance 0.2126, which encodes to 7F.
Srgb8 achromat(Srgb8 colour)
{
    const Vec l = linearOf(colour);
    // The weighing is done in linear light and encoded once at the end; weighing the codes
    // themselves would give another grey.
    const int y = encode(0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2]);
    return {y, y, y};
}

// The other computation for each vision.
Srgb8 independently(Viewer viewer, Srgb8 colour)
{
    const Vision v = viewer.vision;
    // Every enumerator is listed and there is no default, so a compiler that checks switches over
    // enumerations can point here when a vision is added. Normal vision leaves the switch and gets
    // the colour back as it is.
    switch (v) {
    case Vision::Protanopia:
    case Vision::Deuteranopia:
        return printed::simulate(v, colour);
    case Vision::Tritanopia:
        return halfplanes::simulate(v, colour);
    case Vision::Achromatopsia:
        return achromat(colour);
    case Vision::Protanomaly:
    case Vision::Deuteranomaly:
    case Vision::Tritanomaly:
        return anomalous::simulate(viewer, colour);
    case Vision::Normal:
        break;
    }
    return colour;
}

// The largest difference in any one channel, in codes, and not a sum over the three: 0A141E
// against 0C1419 is 5 apart, by its blue. It is 0 only for equal colours.
int farthest(Srgb8 a, Srgb8 b)
{
    return std::max(
        {std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// Every 17th code of each channel: 4,096 colours, the cube's corners among them.
template <typename F> void forSampledColours(F f)
{
    // 17 * 15 = 255, so the steps hit both ends of the channel exactly and give 16 values each. A
    // step that does not divide 255 would lose the full primaries and white, where the simulations
    // are strained most.
    for (int r = 0; r < 256; r += 17) {
        for (int g = 0; g < 256; g += 17) {
            for (int b = 0; b < 256; b += 17)
                f(Srgb8{r, g, b});
        }
    }
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data first, to fill the
// table for its namesake; the namesake then runs once for each row and reads the row with QFETCH.
// The tests share no state, so their order does not matter. They go from single colours through
// the sampled cube to the judgements and proposals, then to the severity matrices and the
// keywords.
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
    void publishedRowsOfTheAnomalies_data();
    void publishedRowsOfTheAnomalies();
    void everyPublishedMatrixKeepsWhite();
    void betweenTenthsTheEntriesAreInterpolated_data();
    void betweenTenthsTheEntriesAreInterpolated();
    void theAnomaliesGrowWithTheSeverity_data();
    void theAnomaliesGrowWithTheSeverity();
    void severityOneIsCloseToTheDichromacy_data();
    void severityOneIsCloseToTheDichromacy();
    void keywordsReadBack_data();
    void keywordsReadBack();
    void otherWordsAreNoViewer_data();
    void otherWordsAreNoViewer();
};

void VisionTest::referenceValues_data()
{
    QTest::addColumn<Viewer>("viewer");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("seen");
    QTest::addColumn<int>("tolerance");
    // The other computation reaches the same colour within the last digits the paper
    // printed; for the tritanope within what the other route's matrices change.
    const struct
    {
        // A bare Vision converts to a Viewer here, while the anomalous rows add the severity in
        // braces. The tolerance applies to the other computation only; the simulation under test
        // has to hit the seen colour exactly.
        const char *name;
        Viewer viewer;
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
        // The anomalous trichromats by the published matrices.
        {"protanomaly 0.5, red", {Vision::Protanomaly, 0.5}, "FF0000", "B45600", 0},
        {"protanomaly 1, red", {Vision::Protanomaly, 1}, "FF0000", "6D5F00", 0},
        {"deuteranomaly 0.6, red", {Vision::Deuteranomaly, 0.6}, "FF0000", "BB7D00", 0},
        {"deuteranomaly 0.6, green", {Vision::Deuteranomaly, 0.6}, "00FF00", "D6E131", 0},
        {"deuteranomaly 1, 3366CC", {Vision::Deuteranomaly, 1}, "3366CC", "0064CA", 0},
        {"tritanomaly 0.5, blue", {Vision::Tritanomaly, 0.5}, "0000FF", "003EE0", 0},
        {"tritanomaly 1, yellow", {Vision::Tritanomaly, 1}, "FFFF00", "FFEED9", 0},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << r.viewer << QString::fromLatin1(r.colour)
                              << QString::fromLatin1(r.seen) << r.tolerance;
}

void VisionTest::referenceValues()
{
    QFETCH(Viewer, viewer);
    QFETCH(QString, colour);
    QFETCH(QString, seen);
    QFETCH(int, tolerance);
    // Two checks against one written figure: the simulation must equal it, and the independent
    // route must come within the tolerance. A wrong figure typed into the table therefore fails
    // too. The message shows what the other route computed.
    QCOMPARE(vision::simulate(viewer, srgb(colour)), srgb(seen));
    QVERIFY2(farthest(independently(viewer, srgb(colour)), srgb(seen)) <= tolerance,
             qPrintable(codeOf(independently(viewer, srgb(colour)))));
}

void VisionTest::everySampleAgreesWithTheOtherComputation_data()
{
    QTest::addColumn<Viewer>("viewer");
    // How far the two may be apart: in 8-bit steps of a channel, and in OKLab (a just
    // noticeable difference is about 0.02).
    QTest::addColumn<int>("tolerance");
    // A 0 here leaves the OKLab check out. The tritanope's 255 steps can never be exceeded, so
    // that row rests on its OKLab bound alone; lowering either figure changes which check carries
    // it.
    QTest::addColumn<double>("oklabTolerance");
    QTest::newRow("protanopia") << Viewer(Vision::Protanopia) << 1 << 0.0;
    QTest::newRow("deuteranopia") << Viewer(Vision::Deuteranopia) << 1 << 0.0;
    // The other route's matrices differ in their last digits, which a channel near black
    // magnifies into several steps; the colours stay well within a noticeable
    // difference.
    QTest::newRow("tritanopia") << Viewer(Vision::Tritanopia) << 255 << 0.02;
    QTest::newRow("achromatopsia") << Viewer(Vision::Achromatopsia) << 0 << 0.0;
    // The published matrices themselves, typed in twice.
    for (const anomalous::Published &p : anomalous::Matrices) {
        // The row is named by the viewer's keyword, so a new matrix in the table brings its own
        // distinct name, as long as its severity is not there already.
        const Viewer v{p.vision, p.severity};
        QTest::addRow("%s", vision::keyword(v).c_str()) << v << 0 << 0.0;
    }
}

void VisionTest::everySampleAgreesWithTheOtherComputation()
{
    QFETCH(Viewer, viewer);
    QFETCH(int, tolerance);
    QFETCH(double, oklabTolerance);
    // The largest differences are gathered over the whole cube and judged once at the end, so that
    // a failure reports how far apart the two get and not just the first colour that differs.
    int worst = 0;
    double worstOklab = 0;
    forSampledColours([&](Srgb8 c) {
        const Srgb8 seen = vision::simulate(viewer, c);
        const Srgb8 other = independently(viewer, c);
        worst = std::max(worst, farthest(seen, other));
        worstOklab = std::max(worstOklab, contrast::oklabDistance(contrast::oklabFromSrgb8(seen),
                                                                  contrast::oklabFromSrgb8(other)));
        // The tables give what the formulas give.
        const LinearRgb l =
            vision::simulateLinear(viewer, {decode(c.red), decode(c.green), decode(c.blue)});
        // The linear form is fed with this file's own decode() and encoded with its own encode(),
        // and must give the very codes the 8-bit form gives. A failure is recorded but leaves only
        // the lambda, and the remaining colours are still visited.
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
    // Three figures are kept because each can hide what another shows: the mean a single bad
    // colour, the maximum a general drift, and both of them a shift in luminance.
    double worst = 0, sum = 0, worstLuminance = 0;
    int count = 0;
    forSampledColours([&](Srgb8 c) {
        // The production simulation is set against the two half-planes here, not against
        // printed::simulate, so this measures the distance between two methods and not an error of
        // rounding.
        const Srgb8 one = vision::simulate(vision, c), two = halfplanes::simulate(vision, c);
        const double d =
            contrast::oklabDistance(contrast::oklabFromSrgb8(one), contrast::oklabFromSrgb8(two));
        worst = std::max(worst, d);
        sum += d;
        ++count;
        worstLuminance = std::max(worstLuminance, std::abs(contrast::relativeLuminance(one) -
                                                           contrast::relativeLuminance(two)));
    });
    // With 0.02 for a noticeable difference, the mean may reach two of them and the worst colour
    // six. The bounds allow for the difference between the methods; they are no measure of
    // precision.
    QVERIFY2(sum / count <= 0.04, qPrintable(QString::number(sum / count)));
    QVERIFY2(worst <= 0.12, qPrintable(QString::number(worst)));
    QVERIFY2(worstLuminance <= 0.08, qPrintable(QString::number(worstLuminance)));
}

void VisionTest::neutralGreysAreUnchanged()
{
    // The standard viewers first, then the anomalies at further severities.
    std::vector<Viewer> viewers(vision::Every.begin(), vision::Every.end());
    for (Vision v : {Vision::Protanomaly, Vision::Deuteranomaly, Vision::Tritanomaly}) {
        // 0.05, 0.65 and 0.99 lie between the tenths, where the matrix is a blend of two
        // neighbours. A blend of two matrices that keep white keeps it as well, and these
        // severities hold the code to that.
        for (double severity : {0.05, 0.1, 0.2, 0.3, 0.4, 0.6, 0.65, 0.7, 0.8, 0.9, 0.99, 1.0})
            viewers.push_back({v, severity});
    }
    for (Viewer v : viewers) {
        // All 256 greys must come back exactly. The published rows miss a sum of 1 by about a
        // millionth at most, too little to carry a grey over to the next code. The second colour
        // stands in parentheses because the macro would otherwise split it at its commas.
        for (int g = 0; g < 256; ++g)
            QCOMPARE(vision::simulate(v, Srgb8{g, g, g}), (Srgb8{g, g, g}));
    }
}

void VisionTest::coloursOnOneConfusionLineLookAlike_data()
{
    QTest::addColumn<Vision>("vision");
    // The direction in linear RGB along which the viewer sees no change: the lost cone's
    // axis through the printed inverse, or for the achromat a change of no luminance.
    QTest::addColumn<double>("dr");
    QTest::addColumn<double>("dg");
    QTest::addColumn<double>("db");
    // Multiplying the inverse by a unit vector picks out a column, so the direction for cone c is
    // inv[0][c], inv[1][c], inv[2][c], down the rows and not along one.
    const Mat &inv = printed::RgbFromLms;
    QTest::newRow("protanopia") << Vision::Protanopia << inv[0][0] << inv[1][0] << inv[2][0];
    QTest::newRow("deuteranopia") << Vision::Deuteranopia << inv[0][1] << inv[1][1] << inv[2][1];
    QTest::newRow("tritanopia") << Vision::Tritanopia << inv[0][2] << inv[1][2] << inv[2][2];
    // The two changes cancel in the luminance: 0.7152 * 0.2126 - 0.2126 * 0.7152 = 0. The blue row
    // does the same with 0.0722 and 0.7152.
    QTest::newRow("achromatopsia, red for green")
        << Vision::Achromatopsia << 0.7152 << -0.2126 << 0.0;
    QTest::newRow("achromatopsia, blue for green")
        << Vision::Achromatopsia << 0.0 << -0.0722 << 0.7152;
}

void VisionTest::coloursOnOneConfusionLineLookAlike()
{
    QFETCH(Vision, vision);
    QFETCH(double, dr);
    QFETCH(double, dg);
    QFETCH(double, db);
    // Scales the direction so that its largest channel moves by 0.25 at t = 1. For the protanope
    // that is 0.25 / 0.0809 = 3.09, which moves red by 0.25 and green by only 0.032. The base
    // colours below have channels from 0.3 to 0.6, so every channel stays between 0.05 and 0.85.
    const double scale = 0.25 / std::max({std::abs(dr), std::abs(dg), std::abs(db)});
    for (const LinearRgb base : {LinearRgb{0.5, 0.5, 0.5}, LinearRgb{0.3, 0.6, 0.4},
                                 LinearRgb{0.6, 0.35, 0.5}, LinearRgb{0.45, 0.5, 0.3}}) {
        // Compared in linear values, because rounding to codes could hide a small difference or
        // make one where two values straddle a step.
        const LinearRgb seen = vision::simulateLinear(vision, base);
        for (double t : {-1.0, -0.5, 0.5, 1.0}) {
            const LinearRgb other{base.red + t * scale * dr, base.green + t * scale * dg,
                                  base.blue + t * scale * db};
            // Guards the test's own choice of colours: a base or a scale changed so that the line
            // leaves the cube is reported here, before the colours are compared.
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
    // Without this a simulation that returned one colour for everything would pass the loop above.
    // When dg is not 0 the step is 0.2 in green, from 0.5, 0.5, 0.5 to 0.5, 0.7, 0.5; for the
    // achromat that alone is 0.2 * 0.7152 = 0.143 in luminance.
    const LinearRgb a = vision::simulateLinear(vision, across);
    const LinearRgb g = vision::simulateLinear(vision, {0.5, 0.5, 0.5});
    QVERIFY(std::abs(a.red - g.red) + std::abs(a.green - g.green) + std::abs(a.blue - g.blue) >
            0.01);
}

void VisionTest::redOnBlackFailsAAForAProtanope()
{
    const Srgb8 red{255, 0, 0}, black{0, 0, 0};
    // 12 points at weight 400 counts as body text, for which AA asks 4.5:1.
    const contrast::TextSize body{12, 400};
    // Red has luminance 0.2126 and black 0, so the ratio is (0.2126 + 0.05) / 0.05 = 5.252, kept
    // as 525 hundredths.
    QCOMPARE(contrast::judge(red, black, body).hundredths, 525);
    QVERIFY(contrast::judge(red, black, body).meetsAA);
    const contrast::Judgement protan = vision::judgeAs(Vision::Protanopia, red, black, body);
    // The protanope sees this red with a luminance of about 0.104, so the ratio falls to about
    // (0.104 + 0.05) / 0.05 = 3.1. The range leaves room for the last digits while staying clear
    // of 4.5.
    QVERIFY2(protan.hundredths >= 300 && protan.hundredths < 320,
             qPrintable(QString::number(protan.hundredths)));
    QVERIFY(!protan.meetsAA);
}

void VisionTest::theFiguresMarkTheWorstAndTheVerdictForEvery_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    // The size decides which AA limit applies: 12 points need 4.5:1 and 18 points only 3:1. That
    // is why red on black appears twice, with the same worst viewer and opposite verdicts.
    QTest::addColumn<int>("points");
    // The keywords of the viewers marked worst.
    QTest::addColumn<QStringList>("worst");
    QTest::addColumn<bool>("aaForEvery");
    QTest::newRow("red on black") << "FF0000" << u"000000"_s << 12 << QStringList{u"protanopia"_s}
                                  << false;
    // A protanope's 3.09 is enough for large text.
    QTest::newRow("red on black, large")
        << "FF0000" << u"000000"_s << 18 << QStringList{u"protanopia"_s} << true;
    // Machado et al.'s protanomalous viewer sees the screen's blue lighter than the
    // protanope of Vienot et al., who sees it as it is: 6.32:1 against 8.59:1.
    QTest::newRow("blue on white")
        << "0000FF" << u"FFFFFF"_s << 12 << QStringList{u"protanomaly:0.5"_s} << true;
    QTest::newRow("green on black")
        << "00FF00" << u"000000"_s << 12 << QStringList{u"deuteranopia"_s} << true;
    QTest::newRow("3366CC on white")
        << "3366CC" << u"FFFFFF"_s << 12 << QStringList{u"protanomaly:0.5"_s} << true;
    // Greys look alike to all of them, and all are marked.
    QTest::newRow("777777 on white")
        << "777777"
        << "FFFFFF" << 12
        << QStringList{u"protanopia"_s,        u"protanomaly:0.5"_s, u"deuteranopia"_s,
                       u"deuteranomaly:0.5"_s, u"tritanopia"_s,      u"tritanomaly:0.5"_s,
                       u"achromatopsia"_s}
        << false;
    // Two that see the pair alike, as the line shows it: 4.44:1 and Lc -29 for both.
    QTest::newRow("4477BB on black")
        << "4477BB" << u"000000"_s << 12 << QStringList{u"deuteranopia"_s, u"deuteranomaly:0.5"_s}
        << false;
    // Blue lies on the protanope's and the deuteranope's plane alike: 3.11:1, Lc -19.
    QTest::newRow("4444DD on black") << "4444DD" << u"000000"_s << 12
                                     << QStringList{u"protanopia"_s, u"deuteranopia"_s} << false;
    // Four alike at 12.94:1 and Lc 99; two more show 12.96.
    QTest::newRow("333311 on white")
        << "333311"
        << "FFFFFF" << 12
        << QStringList{u"protanopia"_s, u"deuteranopia"_s, u"deuteranomaly:0.5"_s, u"tritanopia"_s}
        << true;
    // Equal ratios, and the smaller |Lc| decides: 2277FF shows 3.76:1 for the protanomalous
    // and the tritanope alike, Lc 64 for both.
    QTest::newRow("2277FF on white") << "2277FF" << u"FFFFFF"_s << 12
                                     << QStringList{u"protanomaly:0.5"_s, u"tritanopia"_s} << false;
}

void VisionTest::theFiguresMarkTheWorstAndTheVerdictForEvery()
{
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(int, points);
    QFETCH(QStringList, worst);
    QFETCH(bool, aaForEvery);
    const contrast::TextSize size{double(points), 400};
    const vision::VisionFigures f = vision::visionFigures(srgb(text), srgb(background), size);
    // Starts from the pair as normal vision sees it, so that a pair failing there cannot pass for
    // every viewer, however the simulated ones turn out.
    bool every = contrast::judge(srgb(text), srgb(background), size).meetsAA;
    // The lowest figures as shown: hundredths, then |Lc| cut to a whole number.
    std::pair<int, int> least{1 << 30, 0};
    // One entry for each viewer in the order of vision::Simulated, the index that judgements and
    // worst share.
    std::vector<std::pair<int, int>> shown;
    for (std::size_t i = 0; i < vision::Simulated.size(); ++i) {
        const contrast::Judgement j =
            vision::judgeAs(vision::Simulated[i], srgb(text), srgb(background), size);
        QCOMPARE(f.judgements[i].hundredths, j.hundredths);
        QCOMPARE(f.judgements[i].lc, j.lc);
        every = every && j.meetsAA;
        // Pairs compare by their first member and then by the second, so the lowest ratio wins and
        // a tie goes to the smaller |Lc|. The sign is dropped first and the fraction after it:
        // -29.7 counts as 29, equal to 29.2.
        shown.emplace_back(j.hundredths, int(std::abs(j.lc)));
        least = std::min(least, shown.back());
    }
    // A second pass, because the lowest pair is known only after all the viewers have been judged,
    // and several may share it.
    QStringList marked, lowest;
    for (std::size_t i = 0; i < vision::Simulated.size(); ++i) {
        if (f.worst[i])
            marked << QString::fromStdString(vision::keyword(vision::Simulated[i]));
        if (shown[i] == least)
            lowest << QString::fromStdString(vision::keyword(vision::Simulated[i]));
    }
    QCOMPARE(marked, lowest);
    // The lists are compared in order, so a row has to name its viewers in the order of
    // vision::Simulated.
    QCOMPARE(marked, worst);
    QCOMPARE(f.aaForEvery, every);
    QCOMPARE(f.aaForEvery, aaForEvery);
}

void VisionTest::theProposalPassesForEveryVisionAndIsTheNearest_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("other");
    // The colour in current is the one that may be moved; other stays as it is. The minimum is a
    // contrast ratio, 4.5 or 7 in these rows.
    QTest::addColumn<double>("minimum");
    QTest::addColumn<bool>("reachable");
    QTest::newRow("red text on black") << "FF0000"
                                       << "000000" << 4.5 << true;
    QTest::newRow("3366CC text on white, AAA") << "3366CC"
                                               << "FFFFFF" << 7.0 << true;
    QTest::newRow("blue text on white, AAA") << "0000FF"
                                             << "FFFFFF" << 7.0 << true;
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

void VisionTest::theProposalPassesForEveryVisionAndIsTheNearest()
{
    QFETCH(QString, current);
    QFETCH(QString, other);
    QFETCH(double, minimum);
    QFETCH(bool, reachable);
    const Srgb8 o = srgb(other);
    // The lowest ratio any viewer gets, normal vision included. Both colours are simulated for
    // each viewer, since the fixed one changes for the viewer as well. This is counted anew here
    // to check the figure the proposal carries.
    const auto lowest = [&](Srgb8 c) {
        int least = contrast::ratioInHundredths(c, o);
        for (Viewer v : vision::Simulated)
            least = std::min(
                least, contrast::ratioInHundredths(vision::simulate(v, c), vision::simulate(v, o)));
        return least;
    };
    const auto p = vision::nearestPassingForEveryVision(srgb(current), o, minimum);
    // An unreachable minimum gives no proposal at all, and nothing more can be checked for such a
    // row.
    QCOMPARE(bool(p), reachable);
    if (!p)
        return;
    QCOMPARE(p->hundredths, lowest(p->colour));
    QVERIFY(contrast::reaches(p->hundredths, minimum));
    // The proposal must be the current colour moved by the stated direction and steps, and not a
    // colour found in some other way. The check one step back below depends on these two figures.
    QCOMPARE(p->colour, contrast::lightnessStep(srgb(current), p->direction, p->steps));
    // A colour that passes already is returned untouched. This has to be settled before the look
    // one step back, which would ask for step -1.
    if (p->steps == 0) {
        QCOMPARE(p->colour, srgb(current));
        return;
    }
    // One step less fails for someone.
    QVERIFY(!contrast::reaches(
        lowest(contrast::lightnessStep(srgb(current), p->direction, p->steps - 1)), minimum));
    // And it takes at least as many steps as passing for normal vision alone.
    const auto normal = contrast::nearestPassingColour(srgb(current), o, minimum);
    // A colour that passes for every viewer passes for normal vision too, so a proposal must exist
    // here. The nearest one under fewer demands cannot be farther away; the 1e-12 forgives
    // rounding when both come to the same colour.
    QVERIFY(normal);
    QVERIFY(contrast::oklabDistance(contrast::oklabFromSrgb8(p->colour),
                                    contrast::oklabFromSrgb8(srgb(current))) >=
            contrast::oklabDistance(contrast::oklabFromSrgb8(normal->colour),
                                    contrast::oklabFromSrgb8(srgb(current))) -
                1e-12);
}

void VisionTest::publishedRowsOfTheAnomalies_data()
{
    QTest::addColumn<vision::Anomaly>("anomaly");
    QTest::addColumn<double>("severity");
    QTest::addColumn<int>("row");
    // The three entries of the row numbered by the column before, counted from 0: the weights of
    // red, green and blue.
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    // Rows of the paper's table at tenths, typed here from it; and severity 0, the
    // identity.
    const struct
    {
        const char *name;
        vision::Anomaly anomaly;
        double severity;
        int row;
        double a, b, c;
    } rows[] = {
        {"protan 0", vision::Anomaly::Protan, 0.0, 0, 1, 0, 0},
        {"protan 0.1, first", vision::Anomaly::Protan, 0.1, 0, 0.856167, 0.182038, -0.038205},
        {"protan 0.3, second", vision::Anomaly::Protan, 0.3, 1, 0.069181, 0.890046, 0.040773},
        {"protan 0.8, third", vision::Anomaly::Protan, 0.8, 2, -0.006276, -0.034346, 1.040622},
        {"protan 1, first", vision::Anomaly::Protan, 1.0, 0, 0.152286, 1.052583, -0.204868},
        {"deutan 0.3, second", vision::Anomaly::Deutan, 0.3, 1, 0.125303, 0.847755, 0.026942},
        {"deutan 0.7, third", vision::Anomaly::Deutan, 0.7, 2, -0.011595, 0.034333, 0.977261},
        {"deutan 0.9, first", vision::Anomaly::Deutan, 0.9, 0, 0.392952, 0.823610, -0.216562},
        {"deutan 1, second", vision::Anomaly::Deutan, 1.0, 1, 0.280085, 0.672501, 0.047413},
        {"tritan 0.2, third", vision::Anomaly::Tritan, 0.2, 2, 0.013027, 0.104707, 0.882266},
        {"tritan 0.3, first", vision::Anomaly::Tritan, 0.3, 0, 0.905871, 0.127791, -0.033662},
        {"tritan 0.7, first", vision::Anomaly::Tritan, 0.7, 0, 1.193214, -0.109812, -0.083402},
        {"tritan 0.9, second", vision::Anomaly::Tritan, 0.9, 1, -0.084748, 0.957674, 0.127074},
        {"tritan 1, third", vision::Anomaly::Tritan, 1.0, 2, 0.004733, 0.691367, 0.303900},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << r.anomaly << r.severity << r.row << r.a << r.b << r.c;
}

void VisionTest::publishedRowsOfTheAnomalies()
{
    QFETCH(vision::Anomaly, anomaly);
    QFETCH(double, severity);
    QFETCH(int, row);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    const vision::Matrix3 m = vision::anomalyMatrix(anomaly, severity);
    // Exactly, to the six decimals published.
    const auto micro = [](double x) { return std::lround(x * 1e6); };
    const auto &r = m[std::size_t(row)];
    QCOMPARE(micro(r[0]), micro(a));
    QCOMPARE(micro(r[1]), micro(b));
    QCOMPARE(micro(r[2]), micro(c));
    // And the whole matrix, where the test holds one.
    const Vision v = anomaly == vision::Anomaly::Protan   ? Vision::Protanomaly
                     : anomaly == vision::Anomaly::Deutan ? Vision::Deuteranomaly
                                                          : Vision::Tritanomaly;
    // The array above holds whole matrices for a few severities only. In the table of this test
    // those are the rows at severity 1; for the others the lookup gives null and the three entries
    // checked above are all.
    if (const Mat *whole = anomalous::published({v, severity})) {
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j)
                QCOMPARE(micro(m[i][j]), micro((*whole)[i][j]));
        }
    }
}

void VisionTest::everyPublishedMatrixKeepsWhite()
{
    // Each of the thirty maps white to white, so each row sums to 1 within the rounding
    // of three entries to six decimals; a digit mistyped in the table shows here. And
    // from one tenth to the next no entry jumps: the table is smooth in the severity.
    for (vision::Anomaly a :
         {vision::Anomaly::Protan, vision::Anomaly::Deutan, vision::Anomaly::Tritan}) {
        // Starts at 1, since severity 0 is the plain identity; it still serves as the lower
        // neighbour of the first tenth.
        for (int tenth = 1; tenth <= 10; ++tenth) {
            const vision::Matrix3 m = vision::anomalyMatrix(a, tenth / 10.0);
            for (const auto &row : m) {
                // The first protan row at severity 1 shows the rounding: 0.152286 + 1.052583 -
                // 0.204868 = 1.000001. Sums move in whole millionths, so one too many passes and
                // two fail.
                const double sum = row[0] + row[1] + row[2];
                QVERIFY2(
                    std::abs(sum - 1) <= 1.5e-6,
                    qPrintable(QStringLiteral("%1 at %2: %3").arg(int(a)).arg(tenth).arg(sum)));
            }
            // The last tenth has no upper neighbour to be compared with.
            if (tenth == 10)
                continue;
            const vision::Matrix3 before = vision::anomalyMatrix(a, (tenth - 1) / 10.0),
                                  after = vision::anomalyMatrix(a, (tenth + 1) / 10.0);
            for (std::size_t i = 0; i < 3; ++i) {
                for (std::size_t j = 0; j < 3; ++j) {
                    // The second difference, 0 where three neighbouring entries lie on a straight
                    // line. An entry wrong by 0.1 shifts it by 0.2 at its own tenth and by 0.1 at
                    // the next, so this can also find two large slips in one row that cancel in
                    // its sum.
                    const double bend = before[i][j] - 2 * m[i][j] + after[i][j];
                    QVERIFY2(std::abs(bend) < 0.06,
                             qPrintable(QStringLiteral("%1 at %2, [%3][%4]: %5")
                                            .arg(int(a))
                                            .arg(tenth)
                                            .arg(i)
                                            .arg(j)
                                            .arg(bend)));
                }
            }
        }
    }
}

void VisionTest::betweenTenthsTheEntriesAreInterpolated_data()
{
    QTest::addColumn<vision::Anomaly>("anomaly");
    QTest::addColumn<double>("severity");
    QTest::addColumn<int>("lowTenth");
    // The share of the upper tenth: 0.61 lies a tenth of the way from 0.6 to 0.7, so it takes 0.9
    // of the lower matrix and 0.1 of the upper.
    QTest::addColumn<double>("weight");
    // Below 0.1 the lower neighbour is the identity at severity 0, so this is half way between
    // normal vision and the first published matrix.
    QTest::newRow("protan 0.05") << vision::Anomaly::Protan << 0.05 << 0 << 0.5;
    QTest::newRow("protan 0.25") << vision::Anomaly::Protan << 0.25 << 2 << 0.5;
    QTest::newRow("deutan 0.61") << vision::Anomaly::Deutan << 0.61 << 6 << 0.1;
    QTest::newRow("deutan 0.65") << vision::Anomaly::Deutan << 0.65 << 6 << 0.5;
    QTest::newRow("tritan 0.37") << vision::Anomaly::Tritan << 0.37 << 3 << 0.7;
    QTest::newRow("tritan 0.99") << vision::Anomaly::Tritan << 0.99 << 9 << 0.9;
    // Beyond the ends, the ends.
    QTest::newRow("deutan 1.5") << vision::Anomaly::Deutan << 1.5 << 10 << 0.0;
    // A negative severity is held at 0 and gives the identity, not a matrix extrapolated away from
    // it.
    QTest::newRow("protan -0.2") << vision::Anomaly::Protan << -0.2 << 0 << 0.0;
}

void VisionTest::betweenTenthsTheEntriesAreInterpolated()
{
    QFETCH(vision::Anomaly, anomaly);
    QFETCH(double, severity);
    QFETCH(int, lowTenth);
    QFETCH(double, weight);
    const vision::Matrix3 m = vision::anomalyMatrix(anomaly, severity);
    const vision::Matrix3 low = vision::anomalyMatrix(anomaly, lowTenth / 10.0);
    // Held at 10 so that the row beyond the end does not ask for an eleventh tenth; its weight of
    // 0 leaves the upper matrix without effect anyway.
    const vision::Matrix3 high = vision::anomalyMatrix(anomaly, std::min(10, lowTenth + 1) / 10.0);
    for (std::size_t i = 0; i < 3; ++i) {
        // The expected entry is blended here from the two tenths. The tolerance is needed because
        // a weight worked out from a severity such as 0.61 is not exactly the 0.1 of the table.
        for (std::size_t j = 0; j < 3; ++j)
            QVERIFY(std::abs(m[i][j] - ((1 - weight) * low[i][j] + weight * high[i][j])) < 1e-12);
    }
    // As near a tenth as can be, the tenth's matrix.
    const vision::Matrix3 near = vision::anomalyMatrix(anomaly, lowTenth / 10.0 + 1e-12);
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j)
            QVERIFY(std::abs(near[i][j] - low[i][j]) < 1e-9);
    }
}

void VisionTest::theAnomaliesGrowWithTheSeverity_data()
{
    QTest::addColumn<Vision>("vision");
    QTest::newRow("protanomaly") << Vision::Protanomaly;
    QTest::newRow("deuteranomaly") << Vision::Deuteranomaly;
    QTest::newRow("tritanomaly") << Vision::Tritanomaly;
}

void VisionTest::theAnomaliesGrowWithTheSeverity()
{
    // The further the cone is shifted, the further the colours seen are from the
    // colours themselves, on average over the sampled colours.
    QFETCH(Vision, vision);
    // Starting from 0 means that even severity 0.1 must change the colours at all.
    double before = 0;
    for (int tenth = 1; tenth <= 10; ++tenth) {
        double sum = 0;
        int count = 0;
        forSampledColours([&](Srgb8 c) {
            sum += contrast::oklabDistance(
                contrast::oklabFromSrgb8(c),
                contrast::oklabFromSrgb8(vision::simulate({vision, tenth / 10.0}, c)));
            ++count;
        });
        // Strictly greater at each step: two severities with the same mean, as from a matrix
        // entered twice, would fail. The message names the tenth at which the growth stopped.
        QVERIFY2(sum / count > before, qPrintable(QString::number(tenth)));
        before = sum / count;
    }
}

void VisionTest::severityOneIsCloseToTheDichromacy_data()
{
    QTest::addColumn<Vision>("anomaly");
    QTest::addColumn<Vision>("dichromacy");
    QTest::newRow("protan") << Vision::Protanomaly << Vision::Protanopia;
    QTest::newRow("deutan") << Vision::Deuteranomaly << Vision::Deuteranopia;
    QTest::newRow("tritan") << Vision::Tritanomaly << Vision::Tritanopia;
}

void VisionTest::severityOneIsCloseToTheDichromacy()
{
    // At severity 1 Machado et al.'s model stands close to the dichromats' own
    // simulations, though it is another model: in OKLab a just noticeable difference is
    // about 0.02, and the two simulations of 1997 and 1999 are up to 0.12 apart.
    QFETCH(Vision, anomaly);
    QFETCH(Vision, dichromacy);
    double worst = 0, sum = 0, worstLuminance = 0;
    int count = 0;
    // The sampled colour with the greatest distance, kept only for the log line below.
    Srgb8 worstAt{};
    forSampledColours([&](Srgb8 c) {
        const Srgb8 a = vision::simulate({anomaly, 1.0}, c), d = vision::simulate(dichromacy, c);
        const double distance =
            contrast::oklabDistance(contrast::oklabFromSrgb8(a), contrast::oklabFromSrgb8(d));
        if (distance > worst) {
            worst = distance;
            worstAt = c;
        }
        sum += distance;
        ++count;
        worstLuminance = std::max(worstLuminance, std::abs(contrast::relativeLuminance(a) -
                                                           contrast::relativeLuminance(d)));
    });
    // Logged for passing runs as well, so that the margin to the bounds can be read before anyone
    // changes them.
    qInfo("%s: OKLab distance mean %.4f, max %.4f (at #%s); luminance max %.4f",
          QTest::currentDataTag(), sum / count, worst, qPrintable(codeOf(worstAt)), worstLuminance);
    // Mean, worst colour and luminance are bounded separately, as in
    // protanAndDeutanAgreeWithTheHalfPlaneMethod.
    QVERIFY2(sum / count <= 0.045, qPrintable(QString::number(sum / count)));
    QVERIFY2(worst <= 0.11, qPrintable(QString::number(worst)));
    QVERIFY2(worstLuminance <= 0.075, qPrintable(QString::number(worstLuminance)));
    // And much closer to it than to normal vision, on average.
    double fromNormal = 0;
    forSampledColours([&](Srgb8 c) {
        fromNormal += contrast::oklabDistance(
            contrast::oklabFromSrgb8(c), contrast::oklabFromSrgb8(vision::simulate(dichromacy, c)));
    });
    // Both totals run over the same sampled colours, so comparing them is the same as comparing
    // the means. The message gives the mean distance of the dichromacy from normal vision.
    QVERIFY2(sum < fromNormal / 2, qPrintable(QString::number(fromNormal / count)));
}

void VisionTest::keywordsReadBack_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<Viewer>("viewer");
    // Read as written, and what keyword() writes for it.
    QTest::addColumn<QString>("written");
    // The standard viewers are read from their own keywords, which must then be written again
    // unchanged.
    for (Viewer v : vision::Every) {
        const QString k = QString::fromStdString(vision::keyword(v));
        QTest::addRow("%s", qPrintable(k)) << k << v << k;
    }
    QTest::newRow("deuteranomaly:0.6")
        << "deuteranomaly:0.6" << Viewer(Vision::Deuteranomaly, 0.6) << "deuteranomaly:0.6";
    // A severity may be typed without its leading zero, but it is written with one. Rows like this
    // and 1.0 show that several spellings lead to one written form.
    QTest::newRow(".65") << "protanomaly:.65" << Viewer(Vision::Protanomaly, 0.65)
                         << "protanomaly:0.65";
    QTest::newRow("1") << "tritanomaly:1" << Viewer(Vision::Tritanomaly, 1.0) << "tritanomaly:1";
    QTest::newRow("1.0") << "tritanomaly:1.0" << Viewer(Vision::Tritanomaly, 1.0)
                         << "tritanomaly:1";
    // Has to be written in plain decimals. An exponent, as in 1e-06, would not read back:
    // otherWordsAreNoViewer lists 1e-1 among the words refused.
    QTest::newRow("0.000001") << "deuteranomaly:0.000001" << Viewer(Vision::Deuteranomaly, 1e-6)
                              << "deuteranomaly:0.000001";
}

void VisionTest::keywordsReadBack()
{
    QFETCH(QString, keyword);
    QFETCH(Viewer, viewer);
    QFETCH(QString, written);
    const std::optional<Viewer> read = vision::viewerForKeyword(keyword.toStdString());
    // Comes before the members are looked at, since an empty optional has none.
    QVERIFY(read);
    QCOMPARE(read->vision, viewer.vision);
    QCOMPARE(read->severity, viewer.severity);
    QCOMPARE(QString::fromStdString(vision::keyword(*read)), written);
    // What is written must read back as the same viewer, whichever spelling was typed first.
    QCOMPARE(vision::viewerForKeyword(vision::keyword(*read)), read);
}

void VisionTest::otherWordsAreNoViewer_data()
{
    // Near misses, each breaking one part of the form. The name is matched by case, an anomaly
    // needs a severity and the other visions take none. The severity is above 0 and at most 1,
    // written with digits and at most one point: no sign, exponent, space, comma, percent or
    // hexadecimal.
    QTest::addColumn<QString>("keyword");
    for (const char *word : {"Protanopia",
                             "all",
                             "",
                             "protanopia:1",
                             "normal:0.5",
                             "achromatopsia:0.5",
                             "deuteranomaly",
                             "deuteranomaly:",
                             "deuteranomaly:0",
                             "deuteranomaly:0.0",
                             "deuteranomaly:1.01",
                             "deuteranomaly:2",
                             "deuteranomaly:-0.5",
                             "deuteranomaly:+0.5",
                             "deuteranomaly:1e-1",
                             "deuteranomaly: 0.5",
                             "deuteranomaly:0.5 ",
                             "deuteranomaly:0,5",
                             "deuteranomaly:nan",
                             "deuteranomaly:inf",
                             "deuteranomaly:.",
                             "deuteranomaly:0..5",
                             "deuteranomaly:0.5:0.5",
                             "deuteranomaly:50%",
                             "Deuteranomaly:0.5",
                             "deuteranomaly=0.5",
                             "deuteranomaly 0.5",
                             "deuteranomaly:0x1"})
        QTest::addRow("%s", word) << QString::fromLatin1(word);
}

void VisionTest::otherWordsAreNoViewer()
{
    QFETCH(QString, keyword);
    // Refused words give an empty result and not some fallback viewer, so a caller can tell a
    // typing error from a choice.
    QCOMPARE(vision::viewerForKeyword(keyword.toStdString()), std::nullopt);
}

// Runs with a core application only, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(VisionTest)
#include "tst_vision.moc"
