#include "report/contrastlinetext.h"

#include <QCoreApplication>
#include <QStringBuilder>
#include <cmath>

namespace panel {

namespace {

// The marks are ones the window's Japanese face has (✗ is not among them): a mark from
// another face would cost a font fallback the first time it is drawn. They are the same
// in every language.
const QString Pass = QStringLiteral("✓");
const QString Fail = QStringLiteral("×");

// The texts are the contrast line's own, under its translation context, translated once,
// when the first line is made: the line is rewritten on every step of a drag.
struct Texts
{
    QString largeText = QCoreApplication::translate("panel::ContrastLine", "大きい文字");
    QString normalText = QCoreApplication::translate("panel::ContrastLine", "通常の文字");
    QString passWord = QCoreApplication::translate("panel::ContrastLine", "合格");
    QString failWord = QCoreApplication::translate("panel::ContrastLine", "不合格");
    //: %1 is the ratio, %2 and %3 the words for pass or fail.
    QString ratioSpoken =
        QCoreApplication::translate("panel::ContrastLine", "コントラスト比 %1 対 1、AA %2、AAA %3");
    //: %1 is Lc, %2 the level it is judged against, %3 the word for pass or fail, %4
    //: the text size.
    QString apcaSpoken = QCoreApplication::translate("panel::ContrastLine",
                                                     "APCA コントラスト Lc %1、基準 %2 に%3、%4");
};

const Texts &texts()
{
    static const Texts t;
    return t;
}

QString mark(bool pass)
{
    return pass ? Pass : Fail;
}

QString word(bool pass)
{
    return pass ? texts().passWord : texts().failWord;
}

} // namespace

// Written out by hand: this runs on every step of a drag, and a general number format
// costs more than the rest of the line together.
QString ratioText(int h)
{
    const char digits[] = {'.', char('0' + h / 10 % 10), char('0' + h % 10)};
    return QString::number(h / 100) + QLatin1String(digits, 3);
}

int shownLc(const contrast::Judgement &j)
{
    return int(std::trunc(j.lc));
}

int shownLcMinimum(const contrast::Judgement &j)
{
    return int(j.lcMinimum);
}

ContrastLineText contrastLineText(const contrast::Judgement &j)
{
    const QString ratio = ratioText(j.hundredths);
    const QString lc = QString::number(shownLc(j));
    const QString minimum = QString::number(shownLcMinimum(j));
    const QString &textSize = j.largeText ? texts().largeText : texts().normalText;
    const QString space = QStringLiteral(" ");
    ContrastLineText t;
    // The visible line is figures and marks, and one word for the text size; each is put
    // together in one allocation (QStringBuilder's %).
    t.ratio = ratio % QStringLiteral(":1 AA ") % mark(j.meetsAA) % QStringLiteral(" AAA ") %
              mark(j.meetsAAA);
    t.apcaFigures = QStringLiteral("Lc ") % lc % space % mark(j.meetsApca) % QStringLiteral(" (") %
                    minimum % QStringLiteral(")");
    t.apca = t.apcaFigures % space % textSize;
    // What a screen reader says: words, not marks.
    t.ratioSpoken = texts().ratioSpoken.arg(ratio, word(j.meetsAA), word(j.meetsAAA));
    t.apcaSpoken = texts().apcaSpoken.arg(lc, minimum, word(j.meetsApca), textSize);
    return t;
}

} // namespace panel
