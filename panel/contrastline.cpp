#include "panel/contrastline.h"

#include "contrast/passingcolour.h"
#include "css/cssformat.h"
#include "css/hexcode.h"
#include "platform/commandbutton.h"
#include "platform/designfont.h"
#include "platform/label.h"
#include "platform/noticelabel.h"
#include "report/contrastlinetext.h"
#include "report/fixproposal.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStringBuilder>
#include <algorithm>

namespace panel {

using contrast::Srgb8;
using contrast::WcagLevel;

namespace {

const QString ProposalEntry = FixEntry.toString();
const QString ApcaProposalEntry = ApcaFixEntry.toString();

// The line's other texts, in one place, translated once, when the first line is made; the
// figures' own are in contrastlinetext.cpp.
struct Texts
{
    QString lineName = ContrastLine::tr("コントラスト");
    QString buttonCaption = ContrastLine::tr("提案");
    QString buttonName = ContrastLine::tr("合格する色の提案");
    QString buttonDescription =
        ContrastLine::tr("文字色か背景色を、色相を保って明るさだけ変え、AA または AAA に合格する"
                         "最も近い色にします。CSS としてコピーもできます。");
    // The sides of the proposals menu.
    QString textSide = ContrastLine::tr("文字色");
    QString backgroundSide = ContrastLine::tr("背景色");
    //: %1 is the side (text or background colour), %2 the measure (AA, AAA or APCA).
    QString alreadyPasses = ContrastLine::tr("%1 %2: 合格済み");
    //: %1 is the side (text or background colour), %2 the measure (AA, AAA or APCA).
    QString noColour = ContrastLine::tr("%1 %2: この色相では届きません");
    QString copyCss = ContrastLine::tr("CSS としてコピー");
    QString copyText = ContrastLine::tr("文字色をコピー");
    QString copyBackground = ContrastLine::tr("背景色をコピー");
    QString copied = ContrastLine::tr("コピーしました");
    //: Shown on the contrast line after a code box refused a pasted CSS colour; as short
    //: as the line is wide.
    QString pasteHint = ContrastLine::tr("Ctrl+Shift+V で貼れます");
    QString pasteHintSpoken = ContrastLine::tr("Ctrl+Shift+V で CSS として貼り付けられます");
    //: What a screen reader says after a copy; %1 is the text copied.
    QString copiedSpoken = ContrastLine::tr("%1 をコピーしました");
    //: The measure of the Fix entries that pass AA for normal vision and as people with
    //: each of the simulated colour vision deficiencies see the pair.
    QString everyVision = ContrastLine::tr("AA（すべての見え方）");
    // The menu's part for colour vision.
    QString visionMenu = ContrastLine::tr("見え方");
    QString normalVision = ContrastLine::tr("通常");
    // In the order of vision::Vision, from protanopia on; the anomalous trichromacies'
    // take the severity in per cent as %1.
    QString visionNames[7] = {ContrastLine::tr("1型色覚"), ContrastLine::tr("2型色覚"),
                              ContrastLine::tr("3型色覚"), ContrastLine::tr("1色覚"),
                              //: Protanomaly; %1 is its severity in per cent.
                              ContrastLine::tr("1型3色覚 %1%"),
                              //: Deuteranomaly; %1 is its severity in per cent.
                              ContrastLine::tr("2型3色覚 %1%"),
                              //: Tritanomaly; %1 is its severity in per cent.
                              ContrastLine::tr("3型3色覚 %1%")};
    //: The mark on the contrast line while the preview is simulated, as short as can be.
    QString visionMarks[7] = {ContrastLine::tr("1型"), ContrastLine::tr("2型"),
                              ContrastLine::tr("3型"), ContrastLine::tr("1色覚", "mark"),
                              //: The mark for protanomaly; %1 is its severity in per cent.
                              ContrastLine::tr("1型 %1%"), ContrastLine::tr("2型 %1%"),
                              ContrastLine::tr("3型 %1%")};
    //: A vision's entry: %1 the vision, %2 the ratio, %3 the word for pass or fail, %4 Lc.
    QString visionEntry = ContrastLine::tr("%1: %2:1 AA %3 Lc %4");
    //: Added to the entry of the vision that sees the pair with the least contrast.
    QString worstVision = ContrastLine::tr("（最低）");
    QString passWord = ContrastLine::tr("合格");
    QString failWord = ContrastLine::tr("不合格");
    QString everyVisionPasses = ContrastLine::tr("すべての見え方で AA に合格");
    QString someVisionFails = ContrastLine::tr("AA に届かない見え方があります");
    //: What the mark says to a screen reader and in its tool tip; %1 is the vision.
    QString visionShown = ContrastLine::tr("プレビューと数値は%1の見え方です");
    //: What a screen reader says of the figures while they are a viewer's; %1 is the
    //: vision, %2 the figures as said for normal vision.
    QString seenAsSpoken = ContrastLine::tr("%1の見え方で、%2");
};

const Texts &texts()
{
    static const Texts t;
    return t;
}

// The shortcut of the copy: Ctrl+C stays the text boxes' own copy.
const QKeySequence CopyCssShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_C);

// A viewer's text from one of the tables above, with the severity of an anomalous
// trichromacy in per cent.
QString textOf(const QString (&table)[7], vision::Viewer viewer)
{
    const QString &text = table[int(viewer.vision) - 1];
    return viewer.isAnomalous() ? text.arg(QString::number(viewer.severity * 100, 'g', 4)) : text;
}

QString nameOf(vision::Viewer viewer)
{
    return viewer.vision == vision::Vision::Normal ? texts().normalVision
                                                   : textOf(texts().visionNames, viewer);
}

QString levelName(WcagLevel level)
{
    return level == WcagLevel::AA ? QStringLiteral("AA") : QStringLiteral("AAA");
}

contrast::Side contrastSide(ContrastLine::Side side)
{
    return side == ContrastLine::Side::Text ? contrast::Side::Text : contrast::Side::Background;
}

} // namespace

ContrastLine::ContrastLine(QWidget *parent) : QWidget(parent)
{
    setFont(platform::designFont(9));
    setAccessibleName(texts().lineName);

    ratioLabel = new platform::Label({}, this);
    apcaLabel = new platform::Label({}, this);
    for (platform::Label *label : {ratioLabel, apcaLabel})
        label->setWordWrap(false);
    ratioLabel->setObjectName(QStringLiteral("ContrastRatio"));
    apcaLabel->setObjectName(QStringLiteral("ContrastApca"));
    copiedLabel = new platform::NoticeLabel(texts().copied, this);
    copiedLabel->setObjectName(QStringLiteral("ContrastCopied"));
    copiedLabel->setWordWrap(false);
    copiedLabel->hide();
    // A badge in the line's colours turned round, so that it is seen at a glance.
    visionLabel = new platform::Label({}, this);
    visionLabel->setObjectName(QStringLiteral("ContrastVision"));
    visionLabel->setWordWrap(false);
    visionLabel->setAlignment(Qt::AlignCenter);
    visionLabel->setAutoFillBackground(true);
    QPalette badge = visionLabel->palette();
    badge.setColor(QPalette::Window, palette().color(QPalette::WindowText));
    badge.setColor(QPalette::WindowText, palette().color(QPalette::Window));
    visionLabel->setPalette(badge);
    visionLabel->hide();
    // The mark of a pair that is only an estimate (of a rectangle of the screen), a badge
    // the same way.
    estimateLabel = new platform::Label(tr("推定"), this);
    estimateLabel->setObjectName(QStringLiteral("ContrastEstimate"));
    estimateLabel->setWordWrap(false);
    estimateLabel->setAlignment(Qt::AlignCenter);
    estimateLabel->setAutoFillBackground(true);
    estimateLabel->setPalette(badge);
    estimateLabel->hide();
    m_copiedTimer.setSingleShot(true);
    m_copiedTimer.setInterval(CopiedMilliseconds);
    connect(&m_copiedTimer, &QTimer::timeout, this, &ContrastLine::endCopied);

    passButton = new platform::CommandButton(texts().buttonCaption, this);
    passButton->setObjectName(QStringLiteral("ContrastPass"));
    passButton->setFont(platform::designFont(8.25));
    passButton->setAccessibleName(texts().buttonName);
    passButton->setAccessibleDescription(texts().buttonDescription);
    passButton->setToolTip(texts().buttonDescription);

    copyCssAction = new QAction(texts().copyCss, this);
    copyCssAction->setShortcut(CopyCssShortcut);
    copyCssAction->setShortcutContext(Qt::WindowShortcut);
    // On the line itself, so that the shortcut works whenever the window is active.
    addAction(copyCssAction);

    connect(passButton, &platform::CommandButton::Click, this, &ContrastLine::passButton_Click);
    connect(copyCssAction, &QAction::triggered, this, &ContrastLine::copyCssAction_Triggered);

    // The same menu on a right click anywhere on the line.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { menu()->popup(mapToGlobal(at)); });

    showPair(m_text, m_background, m_size);
}

void ContrastLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Laid out by hand, as the window's own controls are: the ratio on the first line
    // with the button at its right, the APCA figure and the text size on the second.
    constexpr int Margin = 2;
    const int lineHeight = QFontMetrics(font()).height();
    const int buttonWidth =
        QFontMetrics(passButton->font()).horizontalAdvance(texts().buttonCaption) + 10;
    const int top = std::max(0, (height() - 2 * lineHeight - 2) / 2);
    ratioLabel->setGeometry(Margin, top, width() - buttonWidth - 3 * Margin, lineHeight);
    passButton->setGeometry(width() - buttonWidth - Margin, top, buttonWidth, lineHeight + 1);
    copiedLabel->setGeometry(Margin, top + lineHeight + 2, width() - 2 * Margin, lineHeight);
    layOutSecondLine();
}

void ContrastLine::layOutSecondLine()
{
    const QRect row = copiedLabel->geometry();
    // While a copy is confirmed, its word has the row.
    const bool row2 = copiedLabel->isHidden();
    estimateLabel->setVisible(row2 && isEstimate());
    if (m_viewer.vision == vision::Vision::Normal && !isEstimate()) {
        visionLabel->hide();
        apcaLabel->setGeometry(row);
        apcaLabel->setCaption(m_apcaLine);
        return;
    }
    // The marks, then the figures without the text size word: the line has no room for
    // both the word and a mark.
    constexpr int Padding = 4, Gap = 3;
    int left = row.left();
    for (platform::Label *mark : {estimateLabel, visionLabel}) {
        if (mark == estimateLabel ? !isEstimate() : m_viewer.vision == vision::Vision::Normal) {
            mark->hide();
            continue;
        }
        const int markWidth = mark->fontMetrics().horizontalAdvance(mark->text()) + Padding;
        mark->setGeometry(left, row.top(), markWidth, row.height());
        mark->setVisible(row2);
        left += markWidth + Gap;
    }
    apcaLabel->setGeometry(row.adjusted(left - row.left(), 0, 0, 0));
    apcaLabel->setCaption(m_apcaFigures);
}

void ContrastLine::showVision(vision::Viewer seenAs)
{
    m_viewer = seenAs;
    if (seenAs.vision != vision::Vision::Normal) {
        visionLabel->setCaption(textOf(texts().visionMarks, seenAs));
        const QString shown = texts().visionShown.arg(nameOf(seenAs));
        visionLabel->setAccessibleName(shown);
        visionLabel->setToolTip(shown);
    }
    // The figures change with the viewer even where the pair stays.
    m_shown = Shown{};
    showPair(m_text, m_background, m_size);
    layOutSecondLine();
}

contrast::TextSize ContrastLine::textSizeOf(const QFont &font)
{
    // A font measured in pixels: 96 of them to the inch, as the web counts them.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    return {points, font.weight()};
}

void ContrastLine::showPair(Srgb8 text, Srgb8 background, contrast::TextSize size)
{
    // An estimate holds for its own pair only.
    if (isEstimate() && !(text == m_text && background == m_background)) {
        m_estimateWhy.clear();
        m_shown = {};
    }
    m_text = text;
    m_background = background;
    m_size = size;
    // While the preview is simulated, the line judges the pair as that viewer sees it.
    const contrast::Judgement j = vision::judgeAs(m_viewer, text, background, size);
    const Shown shown{j.hundredths,      j.meetsAA,   j.meetsAAA, shownLc(j),
                      shownLcMinimum(j), j.meetsApca, j.largeText};
    // During a drag many steps change no figure; what is shown then stays as it is.
    if (shown == m_shown)
        return;
    m_shown = shown;
    // The line always judges the pair it is shown beside: a new figure ends the
    // confirmation of a copy.
    if (m_copiedTimer.isActive())
        endCopied();

    const ContrastLineText line = contrastLineText(j);
    ratioLabel->setCaption(line.ratio);
    m_apcaLine = line.apca;
    m_apcaFigures = line.apcaFigures;
    // A screen reader that reaches the figures without passing the mark hears whose
    // they are.
    const bool simulated = m_viewer.vision != vision::Vision::Normal;
    ratioLabel->setAccessibleName(simulated
                                      ? texts().seenAsSpoken.arg(nameOf(m_viewer), line.ratioSpoken)
                                      : line.ratioSpoken);
    layOutSecondLine();
    apcaLabel->setAccessibleName(
        simulated ? texts().seenAsSpoken.arg(nameOf(m_viewer), line.apcaSpoken) : line.apcaSpoken);
}

void ContrastLine::showEstimate(Srgb8 text, Srgb8 background, const QString &why)
{
    m_text = text;
    m_background = background;
    m_estimateWhy = why;
    // Why, in the mark's tip and for a screen reader.
    const QString said = tr("推定: %1").arg(why);
    estimateLabel->setToolTip(said);
    estimateLabel->setAccessibleName(said);
    m_shown = {};
    showPair(text, background, m_size);
}

QString ContrastLine::css() const
{
    return QStringLiteral("color: #%1; background-color: #%2;")
        .arg(css::hexCode(m_text), css::hexCode(m_background));
}

void ContrastLine::passButton_Click()
{
    menu()->popup(passButton->mapToGlobal(QPoint(0, passButton->height())));
}

QMenu *ContrastLine::menu()
{
    // Made when first opened: the window's start-up has no use for it.
    if (!passMenu) {
        passMenu = new QMenu(this);
        passMenu->setObjectName(QStringLiteral("ContrastMenu"));
        connect(passMenu, &QMenu::aboutToShow, this, &ContrastLine::passMenu_AboutToShow);
        // Kept from one opening to the next; their entries are made anew each time.
        copyTextMenu = new QMenu(texts().copyText, passMenu);
        copyTextMenu->setObjectName(QStringLiteral("ContrastCopyText"));
        copyBackgroundMenu = new QMenu(texts().copyBackground, passMenu);
        copyBackgroundMenu->setObjectName(QStringLiteral("ContrastCopyBackground"));
        visionMenu = new QMenu(texts().visionMenu, passMenu);
        visionMenu->setObjectName(QStringLiteral("ContrastVisionMenu"));
        visionGroup = new QActionGroup(visionMenu);
        for (std::size_t i = 0; i < vision::Every.size(); ++i) {
            const vision::Viewer v = vision::Every[i];
            QAction *entry = visionMenu->addAction(QString());
            entry->setCheckable(true);
            entry->setData(int(i));
            visionGroup->addAction(entry);
            connect(entry, &QAction::triggered, this, [this, v] {
                showVision(v);
                Q_EMIT visionChosen(v);
            });
        }
        visionMenu->addSeparator();
        visionSummary = visionMenu->addAction(QString());
        visionSummary->setEnabled(false);
    }
    return passMenu;
}

void ContrastLine::passMenu_AboutToShow()
{
    // The proposals are worked out when the menu opens, for the pair shown then; the
    // walk along the lightness is too long to run on every step of a drag.
    passMenu->clear();
    addProposal(Side::Text, WcagLevel::AA);
    addProposal(Side::Text, WcagLevel::AAA);
    addApcaProposal(Side::Text);
    addEveryVisionProposal(Side::Text);
    passMenu->addSeparator();
    addProposal(Side::Background, WcagLevel::AA);
    addProposal(Side::Background, WcagLevel::AAA);
    addApcaProposal(Side::Background);
    addEveryVisionProposal(Side::Background);
    passMenu->addSeparator();
    fillVisionMenu();
    passMenu->addMenu(visionMenu);
    passMenu->addSeparator();
    fillCopyMenu(copyTextMenu, m_text);
    passMenu->addMenu(copyTextMenu);
    fillCopyMenu(copyBackgroundMenu, m_background);
    passMenu->addMenu(copyBackgroundMenu);
    passMenu->addAction(copyCssAction);
    passMenu->addSeparator();
    passMenu->addActions(windowActions);
}

void ContrastLine::fillCopyMenu(QMenu *menu, Srgb8 colour)
{
    menu->clear();
    // Each entry is the text it copies, which is also what a screen reader says of it.
    for (const css::ColourFormat &format : css::ColourFormats) {
        const QString text = format.write(colour);
        QAction *entry = menu->addAction(swatch(colour), text);
        connect(entry, &QAction::triggered, this, [this, text] { copy(text); });
    }
}

void ContrastLine::addProposalEntry(
    Side side, const QString &measure, std::optional<contrast::Srgb8> colour, bool passesAlready,
    const std::function<QString(const QString &sideName, const QString &proposed)> &label)
{
    const QString sideName = side == Side::Text ? texts().textSide : texts().backgroundSide;
    if (!colour) {
        passMenu->addAction(texts().noColour.arg(sideName, measure))->setEnabled(false);
    } else if (passesAlready) {
        passMenu->addAction(swatch(*colour), texts().alreadyPasses.arg(sideName, measure))
            ->setEnabled(false);
    } else {
        const QString proposed = css::hexCode(*colour);
        QAction *entry = passMenu->addAction(swatch(*colour), label(sideName, proposed));
        connect(entry, &QAction::triggered, this,
                [this, side, proposed] { Q_EMIT proposalChosen(side, proposed); });
    }
}

void ContrastLine::addProposal(Side side, WcagLevel level)
{
    const QString measure = levelName(level);
    const FixProposal p =
        fixProposal(contrastSide(side), level == WcagLevel::AA ? FixMeasure::AA : FixMeasure::AAA,
                    m_text, m_background, m_size);
    addProposalEntry(side, measure, p.colour, p.passesAlready,
                     [&](const QString &sideName, const QString &proposed) {
                         return ProposalEntry.arg(sideName, measure, proposed,
                                                  ratioText(p.hundredths));
                     });
}

void ContrastLine::addApcaProposal(Side side)
{
    const FixProposal p =
        fixProposal(contrastSide(side), FixMeasure::Apca, m_text, m_background, m_size);
    addProposalEntry(side, QStringLiteral("APCA"), p.colour, p.passesAlready,
                     [&](const QString &sideName, const QString &proposed) {
                         // Lc as the line shows it: cut towards zero.
                         return ApcaProposalEntry.arg(sideName, proposed,
                                                      QString::number(int(std::trunc(p.lc))));
                     });
}

void ContrastLine::addEveryVisionProposal(Side side)
{
    const QString &measure = texts().everyVision;
    const FixProposal p =
        fixProposal(contrastSide(side), FixMeasure::AAForEveryVision, m_text, m_background, m_size);
    addProposalEntry(side, measure, p.colour, p.passesAlready,
                     [&](const QString &sideName, const QString &proposed) {
                         // The ratio shown is the lowest of the five, the one the pass is
                         // judged on.
                         return ProposalEntry.arg(sideName, measure, proposed,
                                                  ratioText(p.hundredths));
                     });
}

void ContrastLine::fillVisionMenu()
{
    // Worked out with the rest of the menu when it opens, for the pair shown then.
    const vision::VisionFigures figures = vision::visionFigures(m_text, m_background, m_size);
    const auto entryText = [](const QString &name, const contrast::Judgement &j) {
        return texts().visionEntry.arg(name, ratioText(j.hundredths),
                                       j.meetsAA ? texts().passWord : texts().failWord,
                                       QString::number(shownLc(j)));
    };
    for (QAction *entry : visionGroup->actions()) {
        const std::size_t at = std::size_t(entry->data().toInt());
        const vision::Viewer v = vision::Every[at];
        entry->setChecked(v == m_viewer);
        if (at == 0) {
            entry->setText(entryText(nameOf(v), contrast::judge(m_text, m_background, m_size)));
            continue;
        }
        // Every holds Simulated after normal vision.
        QString text = entryText(nameOf(v), figures.judgements[at - 1]);
        if (figures.worst[at - 1])
            text += texts().worstVision;
        entry->setText(text);
    }
    visionSummary->setText(figures.aaForEvery ? texts().everyVisionPasses
                                              : texts().someVisionFails);
}

QIcon ContrastLine::swatch(Srgb8 colour) const
{
    const qreal ratio = devicePixelRatioF();
    const int side = QFontMetrics(font()).height() - 4;
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(QColor(colour.red, colour.green, colour.blue));
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(QRectF(0.5, 0.5, side - 1, side - 1));
    return QIcon(pixmap);
}

void ContrastLine::copyCssAction_Triggered()
{
    copy(css());
}

void ContrastLine::copy(const QString &text)
{
    QApplication::clipboard()->setText(text);
    showNotice(texts().copied, texts().copiedSpoken.arg(text), CopiedMilliseconds);
}

void ContrastLine::showPasteHint()
{
    showNotice(texts().pasteHint, texts().pasteHintSpoken, PasteHintMilliseconds);
}

void ContrastLine::showNotice(const QString &shown, const QString &spoken, int milliseconds)
{
    copiedLabel->setCaption(shown);
    copiedLabel->setAccessibleName(spoken);
    apcaLabel->hide();
    visionLabel->hide();
    estimateLabel->hide();
    // Nothing has the focus on the line: a screen reader is told by the notice's
    // appearing, so one already up is shown anew.
    copiedLabel->hide();
    copiedLabel->show();
    m_copiedTimer.start(milliseconds);
}

void ContrastLine::endCopied()
{
    m_copiedTimer.stop();
    copiedLabel->hide();
    apcaLabel->show();
    layOutSecondLine();
}

} // namespace panel
