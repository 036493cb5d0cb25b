#include "panel/form1.h"

#include "css/cssformat.h"
#include "css/csspair.h"
#include "css/hexcode.h"
#include "panel/colournametable.h"
#include "platform/colourvalue.h"
#include "platform/designfont.h"
#include "platform/fontdialog.h"
#include "platform/messagebox.h"
#include "platform/twips.h"
#include "platform/windowicon.h"
#include "settings/panelsettings.h"
#include "tools/fontchooser.h"
#include "tools/form3.h"
#include "tools/memolauncher.h"
#include "windows/form2.h"
#include "windows/frmabout.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <utility>

namespace panel {

using namespace platform;

namespace {

Label *makeLabel(QWidget *parent, const QString &caption, int left, int top, int width, int height,
                 const QFont &font)
{
    auto *label = new Label(caption, parent);
    label->setFont(font);
    label->setPlaceTwips(left, top, width, height);
    return label;
}

ScrollBar *makeSlider(QWidget *parent, int top, int value)
{
    auto *bar = new ScrollBar(parent);
    // The design value is where the slider stands when the window loads; it is not an
    // assignment, and raises nothing (no handler is connected yet either).
    bar->QScrollBar::setValue(value);
    placeTwips(bar, 360, top, 1815, 255);
    return bar;
}

template <typename Box>
Box *makeBox(QWidget *parent, const QString &text, int left, int top, int width, int height,
             const QFont &font)
{
    auto *box = new Box(parent);
    box->setFont(font);
    box->setText(text);
    placeTwips(box, left, top, width, height);
    return box;
}

CommandButton *makeButton(QWidget *parent, const QString &caption, int left, int top, int width,
                          int height, const QFont &font)
{
    auto *button = new CommandButton(caption, parent);
    button->setFont(font);
    placeTwips(button, left, top, width, height);
    return button;
}

// What a screen reader says for each control whose caption alone would not tell the
// user what it is: the three sliders of a group would all be named after their frame,
// and the boxes have no caption at all. Labels keep their caption as their name, since
// it is what they show; a description says what that caption is.
void nameControlsForScreenReaders(Form1 &f)
{
    f.HScroll1->setAccessibleName(Form1::tr("背景色 赤"));
    f.HScroll2->setAccessibleName(Form1::tr("背景色 緑"));
    f.HScroll3->setAccessibleName(Form1::tr("背景色 青"));
    f.Text2->setAccessibleName(Form1::tr("背景色のコード"));
    f.HScroll4->setAccessibleName(Form1::tr("文字色 赤"));
    f.HScroll5->setAccessibleName(Form1::tr("文字色 緑"));
    f.HScroll6->setAccessibleName(Form1::tr("文字色 青"));
    f.Text4->setAccessibleName(Form1::tr("文字色のコード"));
    f.Command1->setAccessibleName(Form1::tr("プレビューのフォント"));
    f.Text1->setAccessibleName(Form1::tr("入力域"));
    f.Command6->setAccessibleName(Form1::tr("スポイト"));
    f.Command6->setAccessibleDescription(
        Form1::tr("画面の色を背景色に取ります。右クリックで文字色にも取れます。"));
    f.Text3->setAccessibleName(Form1::tr("出力域（プレビュー）"));
    f.Command3->setAccessibleName(Form1::tr("コンパクトバーにする"));
    f.Command2->setAccessibleName(Form1::tr("バージョン情報"));
    f.Command5->setAccessibleName(Form1::tr("メモ"));
    f.Command4->setAccessibleName(Form1::tr("保存して閉じる"));
    f.Label7->setAccessibleDescription(Form1::tr("背景色の名前"));
    f.Label8->setAccessibleDescription(Form1::tr("文字色の名前"));
    f.Label19->setAccessibleDescription(Form1::tr("背景色 赤の値"));
    f.Label20->setAccessibleDescription(Form1::tr("背景色 緑の値"));
    f.Label21->setAccessibleDescription(Form1::tr("背景色 青の値"));
    f.Label22->setAccessibleDescription(Form1::tr("文字色 赤の値"));
    f.Label23->setAccessibleDescription(Form1::tr("文字色 緑の値"));
    f.Label24->setAccessibleDescription(Form1::tr("文字色 青の値"));
    f.Label9->setAccessibleDescription(Form1::tr("プレビューのフォント名"));
}

// A window-wide key of the main window: on the window itself, so that it works wherever
// the focus is in it, unless the focused box takes that key for itself.
QAction *addWindowKey(Form1 &f, const QString &text, const QList<QKeySequence> &keys)
{
    auto *action = new QAction(text, &f);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    f.addAction(action);
    return action;
}

} // namespace

Form1::Form1(QWidget *parent)
    : Form(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("PIGMORA"));
    setWindowIcon(iconFromPixelDirectory(QStringLiteral(":/pigmora/icons")));
    setFont(designFont(9));
    // The size is the client area; the window system adds its frame around it. A fixed
    // size gives the fixed single border, and no maximise button is offered.
    // The contrast line adds its height at the bottom, under the 7110 twips of the
    // colour groups, the boxes and the buttons.
    setClientSizeTwips(2400, 7110 + ContrastLine::HeightTwips);
    setPlaceTwips(45, 330);

    buildControls();
    PasteAction = addWindowKey(*this, tr("色を貼り付け"), {Qt::CTRL | Qt::SHIFT | Qt::Key_V});
    PasteAction->setObjectName(QStringLiteral("PasteAction"));
    BackgroundDropperAction =
        addWindowKey(*this, tr("スポイトで背景色を取る"), {Qt::CTRL | Qt::Key_D});
    BackgroundDropperAction->setObjectName(QStringLiteral("BackgroundDropperAction"));
    TextDropperAction =
        addWindowKey(*this, tr("スポイトで文字色を取る"), {Qt::CTRL | Qt::SHIFT | Qt::Key_D});
    TextDropperAction->setObjectName(QStringLiteral("TextDropperAction"));
    UndoAction = addWindowKey(*this, tr("色を元に戻す"), {Qt::CTRL | Qt::Key_Z});
    UndoAction->setObjectName(QStringLiteral("UndoAction"));
    RedoAction = addWindowKey(*this, tr("色をやり直す"),
                              {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y});
    RedoAction->setObjectName(QStringLiteral("RedoAction"));
    SwapAction =
        addWindowKey(*this, tr("文字色と背景色を入れ替え"), {Qt::CTRL | Qt::SHIFT | Qt::Key_X});
    SwapAction->setObjectName(QStringLiteral("SwapAction"));
    // Filled when first opened, as the rest of the 提案 menu is.
    KeysMenu = new QMenu(tr("キー操作"), this);
    KeysMenu->setObjectName(QStringLiteral("KeysMenu"));
    ContrastLine1->windowActions = {PasteAction, SwapAction, KeysMenu->menuAction()};
    for (TextBox *box : {Text2, Text4})
        box->setContextMenuPolicy(Qt::CustomContextMenu);
    DropperMenu = new QMenu(this);
    DropperMenu->setObjectName(QStringLiteral("DropperMenu"));
    DropperMenu->addActions({BackgroundDropperAction, TextDropperAction});
    Command6->setContextMenuPolicy(Qt::CustomContextMenu);
    nameControlsForScreenReaders(*this);
    wireEvents();
    wireHelpMessages();
    showContrast();
    HScroll1->setFocus();
    m_settled = colourState();
}

void Form1::buildControls()
{
    const QFont gothic9 = designFont(9);
    const QFont gothic825 = designFont(8.25);
    // The value labels use the window's own font, the design font: one face of the
    // Japanese gothic serves the whole window.
    const QFont windowFont = font();

    Frame1 = new Frame(tr("背景色"), this);
    Frame1->setFont(gothic9);
    placeTwips(Frame1, 0, 60, 2295, 1335);
    Label1 = makeLabel(Frame1, tr("赤"), 120, 240, 375, 255, gothic9);
    Label2 = makeLabel(Frame1, tr("緑"), 120, 600, 375, 255, gothic9);
    Label3 = makeLabel(Frame1, tr("青"), 120, 960, 375, 255, gothic9);
    HScroll1 = makeSlider(Frame1, 240, 255);
    HScroll2 = makeSlider(Frame1, 600, 255);
    HScroll3 = makeSlider(Frame1, 960, 255);

    Label11 = makeLabel(this, QStringLiteral("#"), 120, 1480, 135, 255, gothic9);
    Text2 = makeBox<TextBox>(this, QStringLiteral("FFFFFF"), 240, 1440, 650, 270, gothic9);
    Label7 = makeLabel(this, QStringLiteral("#FFFFFF"), 960, 1480, 1320, 180, gothic9);
    Label13 = makeLabel(this, tr("Br："), 60, 1715, 375, 255, gothic9);
    Label14 = makeLabel(this, tr("Bg："), 840, 1715, 375, 255, gothic9);
    Label15 = makeLabel(this, tr("Bb："), 1650, 1715, 375, 255, gothic9);
    Label19 = makeLabel(this, QStringLiteral("111"), 390, 1715, 375, 255, windowFont);
    Label20 = makeLabel(this, QStringLiteral("111"), 1185, 1715, 375, 255, windowFont);
    Label21 = makeLabel(this, QStringLiteral("111"), 2040, 1715, 495, 255, windowFont);
    Line2 = new Line(this, 0, 1920, 2300, 1920);

    Frame2 = new Frame(tr("文字色"), this);
    Frame2->setFont(gothic9);
    placeTwips(Frame2, 0, 2160, 2295, 1335);
    Label4 = makeLabel(Frame2, tr("赤"), 120, 240, 255, 255, gothic9);
    Label5 = makeLabel(Frame2, tr("緑"), 120, 600, 255, 255, gothic9);
    Label6 = makeLabel(Frame2, tr("青"), 120, 960, 255, 255, gothic9);
    HScroll4 = makeSlider(Frame2, 240, 0);
    HScroll5 = makeSlider(Frame2, 600, 0);
    HScroll6 = makeSlider(Frame2, 960, 0);

    Label12 = makeLabel(this, QStringLiteral("#"), 120, 3550, 135, 255, gothic9);
    Text4 = makeBox<TextBox>(this, QStringLiteral("000000"), 240, 3520, 650, 270, gothic9);
    Label8 = makeLabel(this, QStringLiteral("#000000"), 960, 3550, 1080, 195, gothic9);
    Label16 = makeLabel(this, tr("Fr："), 60, 3870, 375, 255, gothic9);
    Label17 = makeLabel(this, tr("Fg："), 840, 3870, 375, 255, gothic9);
    Label18 = makeLabel(this, tr("Fb："), 1650, 3870, 375, 255, gothic9);
    Label22 = makeLabel(this, QStringLiteral("111"), 390, 3870, 375, 255, windowFont);
    Label23 = makeLabel(this, QStringLiteral("111"), 1185, 3870, 375, 255, windowFont);
    Label24 = makeLabel(this, QStringLiteral("111"), 2040, 3870, 375, 255, windowFont);
    Line1 = new Line(this, 0, 4080, 2300, 4080);

    Label9 = makeLabel(this, tr("font-image"), 120, 4200, 2235, 495, gothic9);
    Command1 = makeButton(this, tr("フォント"), 1440, 4670, 930, 255, gothic825);
    Text1 = makeBox<TextBox>(this, tr("入力域"), 0, 4920, 2370, 270, gothic9);
    Command6 = makeButton(this, tr("スポイト"), 1080, 5260, 1215, 240, gothic825);
    Label10 = makeLabel(this, tr("ImageView:"), 105, 5280, 975, 255, gothic9);
    Text3 = makeBox<MultiLineTextBox>(this, tr("出力域"), 0, 5520, 2370, 1305, designFont(12));

    // A code box holds six digits on one line; a line break pasted into one would also
    // split the line the code is saved on.
    Text2->refuseLineBreaks();
    Text4->refuseLineBreaks();
    // The preview holds no more than the input box it mirrors, so that the two always
    // carry the same text.
    Text3->setMaxLength(Text1->maxLength());

    Command3 = makeButton(this, QStringLiteral("<"), 0, 6840, 245, 255, gothic9);
    Command2 = makeButton(this, tr("Info"), 240, 6840, 615, 255, designFont(6.75));
    Command5 = makeButton(this, tr("MEMO"), 840, 6840, 690, 255, gothic9);
    Command4 = makeButton(this, tr("閉じる"), 1560, 6840, 853, 255, gothic9);

    ContrastLine1 = new ContrastLine(this);
    placeTwips(ContrastLine1, 0, 7110, 2400, ContrastLine::HeightTwips);

    // Every control carries its design name as its object name.
    const std::pair<QWidget *, const char *> names[] = {
        {Frame1, "Frame1"},     {Label1, "Label1"},     {Label2, "Label2"},
        {Label3, "Label3"},     {HScroll1, "HScroll1"}, {HScroll2, "HScroll2"},
        {HScroll3, "HScroll3"}, {Label11, "Label11"},   {Text2, "Text2"},
        {Label7, "Label7"},     {Label13, "Label13"},   {Label14, "Label14"},
        {Label15, "Label15"},   {Label19, "Label19"},   {Label20, "Label20"},
        {Label21, "Label21"},   {Line2, "Line2"},       {Frame2, "Frame2"},
        {Label4, "Label4"},     {Label5, "Label5"},     {Label6, "Label6"},
        {HScroll4, "HScroll4"}, {HScroll5, "HScroll5"}, {HScroll6, "HScroll6"},
        {Label12, "Label12"},   {Text4, "Text4"},       {Label8, "Label8"},
        {Label16, "Label16"},   {Label17, "Label17"},   {Label18, "Label18"},
        {Label22, "Label22"},   {Label23, "Label23"},   {Label24, "Label24"},
        {Line1, "Line1"},       {Label9, "Label9"},     {Command1, "Command1"},
        {Text1, "Text1"},       {Command6, "Command6"}, {Label10, "Label10"},
        {Text3, "Text3"},       {Command3, "Command3"}, {Command2, "Command2"},
        {Command5, "Command5"}, {Command4, "Command4"}, {ContrastLine1, "ContrastLine1"},
    };
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    // Keyboard focus order, the sliders of each group first, then its code box.
    QWidget *order[] = {HScroll1, HScroll2, HScroll3, Text2,   HScroll4, HScroll5,
                        HScroll6, Text4,    Command1, Text1,   Command6, Text3,
                        Command3, Command2, Command5, Command4};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    // The contrast line's button comes last, after the bottom row.
    setTabOrder(Command4, ContrastLine1->passButton);
}

void Form1::wireEvents()
{
    connect(HScroll1, &ScrollBar::Change, this, &Form1::HScroll1_Change);
    connect(HScroll2, &ScrollBar::Change, this, &Form1::HScroll2_Change);
    connect(HScroll3, &ScrollBar::Change, this, &Form1::HScroll3_Change);
    connect(HScroll4, &ScrollBar::Change, this, &Form1::HScroll4_Change);
    connect(HScroll5, &ScrollBar::Change, this, &Form1::HScroll5_Change);
    connect(HScroll6, &ScrollBar::Change, this, &Form1::HScroll6_Change);
    connect(Text1, &TextBox::Change, this, &Form1::Text1_Change);
    connect(Text2, &TextBox::Change, this, &Form1::Text2_Change);
    connect(Text3, &MultiLineTextBox::Change, this, &Form1::Text3_Change);
    connect(Text4, &TextBox::Change, this, &Form1::Text4_Change);
    connect(Command1, &CommandButton::Click, this, &Form1::Command1_Click);
    connect(Command2, &CommandButton::Click, this, &Form1::Command2_Click);
    connect(Command3, &CommandButton::Click, this, &Form1::Command3_Click);
    connect(Command4, &CommandButton::Click, this, &Form1::Command4_Click);
    connect(Command5, &CommandButton::Click, this, &Form1::Command5_Click);
    connect(Command6, &CommandButton::Click, this, &Form1::Command6_Click);
    connect(ContrastLine1, &ContrastLine::proposalChosen, this,
            &Form1::ContrastLine1_ProposalChosen);
    connect(ContrastLine1, &ContrastLine::visionChosen, this, &Form1::ContrastLine1_VisionChosen);
    connect(PasteAction, &QAction::triggered, this, &Form1::PasteAction_Triggered);
    connect(&m_clipboard, &ClipboardReader::textRead, this,
            [this](const QString &text) { (void)enterCssText(text); });
    connect(&m_clipboard, &ClipboardReader::noAnswer, this, &Form1::Clipboard_NoAnswer);
    connect(BackgroundDropperAction, &QAction::triggered, this,
            &Form1::BackgroundDropperAction_Triggered);
    connect(TextDropperAction, &QAction::triggered, this, &Form1::TextDropperAction_Triggered);
    connect(Command6, &QWidget::customContextMenuRequested, this, &Form1::Command6_ContextMenu);
    connect(UndoAction, &QAction::triggered, this, &Form1::UndoAction_Triggered);
    connect(RedoAction, &QAction::triggered, this, &Form1::RedoAction_Triggered);
    connect(SwapAction, &QAction::triggered, this, &Form1::SwapAction_Triggered);
    connect(KeysMenu, &QMenu::aboutToShow, this, &Form1::KeysMenu_AboutToShow);
    for (TextBox *box : {Text2, Text4}) {
        connect(box, &QWidget::customContextMenuRequested, this,
                [this, box](const QPoint &at) { CodeBox_ContextMenu(box, at); });
    }
    for (QWidget *control : colourControls())
        control->installEventFilter(this);
}

void Form1::wireHelpMessages()
{
    // Each of these labels explains itself on a double-click; no other label answers.
    // The two code messages sit on "Fb：" (the background's) and on Label7 (the text
    // colour's), and no message names the text colour's blue.
    const std::pair<Label *, const char *> help[] = {
        {Label13, QT_TR_NOOP("Back color 'RED'")},   {Label14, QT_TR_NOOP("Back color 'GREEN'")},
        {Label15, QT_TR_NOOP("Back color 'BLUE'")},  {Label16, QT_TR_NOOP("Font color 'RED'")},
        {Label17, QT_TR_NOOP("Font color 'GREEN'")}, {Label18, QT_TR_NOOP("Back color HEX mode")},
        {Label19, QT_TR_NOOP("Back RGB mode 'R'")},  {Label20, QT_TR_NOOP("Back RGB mode 'G'")},
        {Label21, QT_TR_NOOP("Back RGB mode 'B'")},  {Label22, QT_TR_NOOP("Font RGB mode 'R'")},
        {Label23, QT_TR_NOOP("Font RGB mode 'G'")},  {Label24, QT_TR_NOOP("Font RGB mode 'B'")},
        {Label7, QT_TR_NOOP("Font color HEX mode")},
    };
    for (const auto &[label, message] : help) {
        const QString text = tr(message);
        connect(label, &Label::DblClick, this, [this, text] { MsgBox(text, this); });
    }
}

void Form1::Form_Load()
{
    // The restored assignments raise the usual notifications.
    settings::restorePanel(*this);
    // A restored file holding the design values moves no slider: judge the pair once,
    // and show the values the sliders hold, which no slider's Change has written then.
    showContrast();
    showValues();
    Text1->setText(tr("文字の入力"));
    Text3->setText(tr("文字の出力"));
    //: The preview's design font, by the name its users know it by.
    Label9->setCaption(tr("ＭＳ ゴシック"));
    // The history starts with the panel as it was restored.
    m_history = {};
    m_settled = colourState();
}

Form1::Group Form1::backgroundGroup() const
{
    return {HScroll1, HScroll2, HScroll3, Text2, Label7};
}

Form1::Group Form1::textGroup() const
{
    return {HScroll4, HScroll5, HScroll6, Text4, Label8};
}

QList<QWidget *> Form1::colourControls() const
{
    return {HScroll1, HScroll2, HScroll3, Text2, HScroll4, HScroll5, HScroll6, Text4};
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (const qsizetype index = colourControls().indexOf(watched); index >= 0)
            m_pasteToText = index >= 4;
        break;
    case QEvent::ShortcutOverride: {
        // A code box would take Ctrl+Z for its own text; here it undoes the colours, as
        // everywhere in the window but the input and preview boxes.
        const QKeySequence key(static_cast<QKeyEvent *>(event)->keyCombination());
        if ((watched == Text2 || watched == Text4) &&
            (UndoAction->shortcuts().contains(key) || RedoAction->shortcuts().contains(key)))
            return true;
        break;
    }
    // A user's action on a slider or a code box ends with the release of its key or
    // button (a whole drag, one key step); the press of the next one, or a turn of the
    // wheel, ends whatever came before it.
    case QEvent::KeyPress:
        if ((watched == Text2 || watched == Text4) &&
            static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
            endStep();
            pasteIntoCodeBox(static_cast<TextBox *>(watched));
            return true;
        }
        endStep();
        break;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        endStep();
        break;
    default:
        break;
    }
    return Form::eventFilter(watched, event);
}

ColourState Form1::colourState() const
{
    return {{HScroll1->Value(), HScroll2->Value(), HScroll3->Value(), HScroll4->Value(),
             HScroll5->Value(), HScroll6->Value()},
            {Text2->Text(), Text4->Text()},
            {Label7->Caption(), Label8->Caption()}};
}

void Form1::endStep()
{
    ColourState now = colourState();
    if (!isNewStep(now, m_settled))
        return;
    m_history.record(m_settled);
    m_settled = std::move(now);
}

void Form1::UndoAction_Triggered()
{
    endStep();
    if (const std::optional<ColourState> back = m_history.undo(m_settled)) {
        restoreColours(*back);
        m_settled = colourState();
    }
}

void Form1::RedoAction_Triggered()
{
    endStep();
    if (const std::optional<ColourState> forward = m_history.redo(m_settled)) {
        restoreColours(*forward);
        m_settled = colourState();
    }
}

void Form1::restoreColours(const ColourState &state)
{
    restoreGroup(backgroundGroup(), &state.sliders[0], state.codes[0], state.names[0]);
    restoreGroup(textGroup(), &state.sliders[3], state.codes[1], state.names[1]);
}

void Form1::restoreGroup(const Group &group, const int *sliders, const QString &code,
                         const QString &name)
{
    platform::ScrollBar *bars[] = {group.red, group.green, group.blue};
    const auto slidersDiffer = [&] {
        for (int i = 0; i < 3; ++i) {
            if (bars[i]->Value() != sliders[i])
                return true;
        }
        return false;
    };
    // The colour first, entered as its code: the sliders move and the colour is named as
    // for a typed code. A box that holds a whole code holds the sliders' one, so it never
    // holds this code already while the sliders differ.
    if (slidersDiffer()) {
        group.codeBox->setText(css::hexCode({sliders[0], sliders[1], sliders[2]}));
    }
    // Then the box as it was: a code in its own letter case, named as such, or what a
    // refusal or the user's typing had left in it.
    if (group.codeBox->Text() != code || group.nameLabel->Caption() != name) {
        if (group.codeBox->Text() == code)
            group.codeBox->setText(QString());
        group.codeBox->setText(code);
    }
    // A name no code gives, as the settings file may have brought it.
    if (group.nameLabel->Caption() != name)
        group.nameLabel->setCaption(name);
}

void Form1::showValues()
{
    const std::pair<Label *, ScrollBar *> values[] = {
        {Label19, HScroll1}, {Label20, HScroll2}, {Label21, HScroll3},
        {Label22, HScroll4}, {Label23, HScroll5}, {Label24, HScroll6},
    };
    for (const auto &[label, slider] : values)
        label->setCaption(QString::number(slider->Value()));
}

void Form1::HScroll1_Change()
{
    Label19->setCaption(QString::number(HScroll1->Value()));
    SCBER123();
}

void Form1::HScroll2_Change()
{
    Label20->setCaption(QString::number(HScroll2->Value()));
    SCBER123();
}

void Form1::HScroll3_Change()
{
    Label21->setCaption(QString::number(HScroll3->Value()));
    SCBER123();
}

void Form1::HScroll4_Change()
{
    Label22->setCaption(QString::number(HScroll4->Value()));
    SCBER456();
}

void Form1::HScroll5_Change()
{
    Label23->setCaption(QString::number(HScroll5->Value()));
    SCBER456();
}

void Form1::HScroll6_Change()
{
    Label24->setCaption(QString::number(HScroll6->Value()));
    SCBER456();
}

// The other box's Change writes the same text back, which the box already holds: that
// raises nothing, and the mirror ends.
void Form1::Text1_Change()
{
    Text3->setText(Text1->Text());
}

void Form1::Text3_Change()
{
    Text1->setText(Text3->Text());
}

void Form1::SCBER123()
{
    const Group g = backgroundGroup();
    Text3->setBackColor(previewColour(g.red->Value(), g.green->Value(), g.blue->Value()));
    showContrast();
    Label7->setCaption(composeCode(g));
    Text3->setText(Text1->Text());
    // Raises Text2's Change whenever the box held another text, even one differing only
    // in letter case; code entry then finds the sliders in place and names the colour.
    // When the box already holds exactly this code nothing follows, and the name label
    // keeps its "#" form.
    Text2->setText(Label7->Caption().right(css::HexCodeLength));
}

void Form1::SCBER456()
{
    const Group g = textGroup();
    Text3->setForeColor(previewColour(g.red->Value(), g.green->Value(), g.blue->Value()));
    showContrast();
    Label8->setCaption(composeCode(g));
    Text3->setText(Text1->Text());
    Text4->setText(Label8->Caption().right(css::HexCodeLength));
}

QString Form1::composeCode(const Group &group)
{
    const int r = group.red->Value(), g = group.green->Value(), b = group.blue->Value();
    COLOR1 = std::int16_t(r / 16);
    COLOR2 = std::int16_t(r - 16 * COLOR1);
    COLOR3 = std::int16_t(g / 16);
    COLOR4 = std::int16_t(g - 16 * COLOR3);
    COLOR5 = std::int16_t(b / 16);
    COLOR6 = std::int16_t(b - 16 * COLOR5);
    QString caption = QStringLiteral("#");
    for (int digit : {COLOR1, COLOR2, COLOR3, COLOR4, COLOR5, COLOR6})
        caption += QChar(css::hexDigitChar(digit));
    return caption;
}

void Form1::Text2_Change()
{
    enterCode(backgroundGroup());
}

void Form1::Text4_Change()
{
    enterCode(textGroup());
}

void Form1::enterCode(const Group &group)
{
    TextBox *box = group.codeBox;
    if (box->Text().size() < css::HexCodeLength)
        return;
    QString kept = box->Text().left(css::HexCodeLength);

    bool refused = false;
    for (int p = 1; p <= css::HexCodeLength && !refused; ++p) {
        // Read the box as it is now: a slider moved at the previous position may have
        // rewritten it through its group's routine.
        const QString current = box->Text();
        if (p > current.size()) {
            refused = true;
            break;
        }
        const QChar c = current.at(p - 1);
        COLORX = QString(c);
        const std::optional<int> value = css::hexDigitValue(c);
        if (!value) {
            refused = true;
            break;
        }
        if (*value >= 10)
            COLORX = *value;
        const auto v = std::int16_t(*value);
        // Each slider assignment that changes the slider runs its whole Change cascade
        // before the next position is read. A value of 0..255 is always accepted.
        switch (p) {
        case 1:
            COLOR1 = std::int16_t(16 * v);
            break;
        case 2:
            COLOR2 = v;
            (void)group.red->setValue(COLOR1 + COLOR2);
            break;
        case 3:
            COLOR3 = std::int16_t(16 * v);
            break;
        case 4:
            COLOR4 = v;
            (void)group.green->setValue(COLOR3 + COLOR4);
            break;
        case 5:
            COLOR5 = std::int16_t(16 * v);
            break;
        case 6:
            COLOR6 = v;
            (void)group.blue->setValue(COLOR5 + COLOR6);
            break;
        }
    }
    if (refused) {
        ++m_refusals;
        MsgBox(tr("0～9,A～Fの文字以外は入力出来ません"), this);
        // Sliders set from earlier positions keep their new values.
        kept.clear();
    }

    // When this changes the box, the handler runs again, nested, on the new text: an
    // emptied box stops at once, so the message is shown once per refused text.
    box->setText(kept);
    LABELX = box->Text();
    COLORNAME();
    if (!LABELX.isEmpty())
        group.nameLabel->setCaption(LABELX);
    // The refused code is a step of its own with all it changed, the emptied box
    // included: a refusal only ever ends the user's own entry, whose cascade is over here.
    if (refused && !(colourState() == m_settled)) {
        m_history.record(m_settled);
        m_settled = colourState();
    }
}

void Form1::COLORNAME()
{
    LABELX = colourNameFor(LABELX);
}

void Form1::showContrast()
{
    ContrastLine1->showPair({HScroll4->Value(), HScroll5->Value(), HScroll6->Value()},
                            {HScroll1->Value(), HScroll2->Value(), HScroll3->Value()},
                            ContrastLine::textSizeOf(Text3->font()));
}

void Form1::Command1_Click()
{
    tools::chooseFont(*this, fontDialog());
    // Whatever the chooser applied, a cancel or a step that failed included.
    showContrast();
}

void Form1::Command2_Click()
{
    windows::frmAbout::showBox();
}

void Form1::Command3_Click()
{
    // Hidden, the panel stays loaded and keeps every value for the bar's ">" and "X".
    Hide();
    auto *bar = new windows::Form2(*this);
    bar->setAttribute(Qt::WA_DeleteOnClose);
    bar->Show();
}

void Form1::Command4_Click()
{
    // A failed save has told the user why; the run ends all the same, as it would by
    // the frame's close box, and the old file is left as it was. The exit status tells
    // that the panel was not kept.
    if (!settings::savePanel(*this))
        FormRuntime::setRunFailed();
    Unload();
}

void Form1::Command5_Click()
{
    tools::launchMemo(tools::memoEditors());
}

void Form1::Command6_Click()
{
    startDropper(false);
}

void Form1::Command6_ContextMenu(const QPoint &at)
{
    DropperMenu->popup(Command6->mapToGlobal(at));
}

void Form1::BackgroundDropperAction_Triggered()
{
    startDropper(false);
}

void Form1::TextDropperAction_Triggered()
{
    startDropper(true);
}

void Form1::startDropper(bool toText)
{
    if (tools::Form3 *form3 = tools::Form3::Start(*this)) {
        connect(form3, &tools::Form3::picked, this,
                [this, toText](const QString &code) { Form3_Picked(toText, code); });
        connect(form3, &tools::Form3::pickedPair, this, &Form1::Form3_PickedPair);
    }
}

void Form1::Form3_PickedPair(const QString &text, const QString &background,
                             tools::RegionDoubts doubts)
{
    endStep();
    // Each group as a pick sets it; the step ends only after both.
    takePicked(false, background);
    takePicked(true, text);
    endStep();
    const QColor back(QLatin1Char('#') + background), fore(QLatin1Char('#') + text);
    if (doubts != tools::RegionDoubts())
        ContrastLine1->showEstimate({fore.red(), fore.green(), fore.blue()},
                                    {back.red(), back.green(), back.blue()},
                                    tools::regionDoubtText(doubts));
}

void Form1::Form3_Picked(bool toText, const QString &code)
{
    endStep();
    takePicked(toText, code);
    endStep();
}

void Form1::takePicked(bool toText, const QString &code)
{
    const QColor picked(QLatin1Char('#') + code);
    // The preview takes the picked colour at once, also when the code box already holds
    // the code letter for letter: then nothing follows, no slider moves and the name
    // label keeps its text. Otherwise code entry moves the sliders and names the colour.
    if (toText) {
        Text3->setForeColor(previewColour(picked.red(), picked.green(), picked.blue()));
        Text4->setText(code);
    } else {
        Text3->setBackColor(previewColour(picked.red(), picked.green(), picked.blue()));
        Text2->setText(code);
    }
}

void Form1::ContrastLine1_ProposalChosen(ContrastLine::Side side, const QString &code)
{
    // Entered like a typed code: the sliders move and the colour is named as usual.
    endStep();
    (side == ContrastLine::Side::Text ? Text4 : Text2)->setText(code);
    endStep();
}

platform::ColourValue Form1::previewColour(int red, int green, int blue) const
{
    const contrast::Srgb8 seen = vision::simulate(m_previewVision, {red, green, blue});
    return rgbToColourValue(seen.red, seen.green, seen.blue);
}

void Form1::ContrastLine1_VisionChosen(vision::Viewer seenAs)
{
    // Only the preview's two colours change; the sliders, codes and names keep the real
    // ones, and so does the settings file saved from them.
    m_previewVision = seenAs;
    Text3->setBackColor(previewColour(HScroll1->Value(), HScroll2->Value(), HScroll3->Value()));
    Text3->setForeColor(previewColour(HScroll4->Value(), HScroll5->Value(), HScroll6->Value()));
}

void Form1::PasteAction_Triggered()
{
    // The text comes back at once, or a moment later from another program; a press while
    // an earlier one waits is dropped.
    (void)m_clipboard.read();
}

void Form1::Clipboard_NoAnswer()
{
    MsgBox(tr("クリップボードを持つプログラムが応答しません"), this);
}

void Form1::pasteIntoCodeBox(TextBox *box)
{
    // The box's own paste, exactly as its key would make it: a refused text is refused
    // with the code entry's message and leaves the box empty.
    const int refusedBefore = m_refusals;
    box->paste();
    if (m_refusals != refusedBefore && css::parsePair(QApplication::clipboard()->text()).ok())
        ContrastLine1->showPasteHint();
}

void Form1::CodeBox_ContextMenu(TextBox *box, const QPoint &at)
{
    // A paste from this menu goes to the box's own group: the box has the focus, as a
    // click on it gives, also when the menu came up by the keyboard's menu key elsewhere.
    box->setFocus(Qt::PopupFocusReason);
    QMenu *menu = box->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("CodeBoxMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addAction(PasteAction);
    menu->popup(box->mapToGlobal(at));
}

void Form1::SwapAction_Triggered()
{
    // Both codes go in as typed codes, the text colour's into the background's box and
    // the other way round; the two entries are one step for undo.
    endStep();
    const auto codeOf = [](int r, int g, int b) { return css::hexCode({r, g, b}); };
    const QString background = codeOf(HScroll1->Value(), HScroll2->Value(), HScroll3->Value());
    const QString text = codeOf(HScroll4->Value(), HScroll5->Value(), HScroll6->Value());
    Text2->setText(text);
    Text4->setText(background);
    endStep();
}

void Form1::KeysMenu_AboutToShow()
{
    if (!KeysMenu->isEmpty())
        return;
    // What each key does, and the key after a tab, in the menu's key column. An entry of
    // a key of the window does what its key does; the dropper's own keys are only told.
    struct Key
    {
        const char *what;
        QString key;
        QAction *action;
    };
    const Key keys[] = {
        {QT_TR_NOOP("CSS の色・宣言・規則を貼り付け"), QStringLiteral("Ctrl+Shift+V"), PasteAction},
        {QT_TR_NOOP("色を CSS としてコピー"), QStringLiteral("Ctrl+Shift+C"),
         ContrastLine1->copyCssAction},
        {QT_TR_NOOP("色を元に戻す"), QStringLiteral("Ctrl+Z"), UndoAction},
        {QT_TR_NOOP("色をやり直す"), QStringLiteral("Ctrl+Y, Ctrl+Shift+Z"), RedoAction},
        {QT_TR_NOOP("文字色と背景色を入れ替え"), QStringLiteral("Ctrl+Shift+X"), SwapAction},
        {QT_TR_NOOP("スポイトで背景色を取る"), QStringLiteral("Ctrl+D"), BackgroundDropperAction},
        {QT_TR_NOOP("スポイトで文字色を取る"), QStringLiteral("Ctrl+Shift+D"), TextDropperAction},
        {QT_TR_NOOP("スポイト: 1 ピクセル動かす"), tr("矢印キー"), nullptr},
        {QT_TR_NOOP("スポイト: その色を取る"), QStringLiteral("Enter"), nullptr},
        {QT_TR_NOOP("スポイト: 取らずに戻る"), QStringLiteral("Esc"), nullptr},
    };
    for (const Key &k : keys) {
        QAction *entry = KeysMenu->addAction(tr(k.what) + QLatin1Char('\t') + k.key);
        if (k.action)
            connect(entry, &QAction::triggered, k.action, &QAction::trigger);
        else
            entry->setEnabled(false);
    }
}

bool Form1::enterCssText(const QString &text)
{
    const css::PairParse parse = css::parsePair(text);
    if (!parse.ok()) {
        if (parse.failure.problem == css::Problem::Empty) {
            MsgBox(tr("クリップボードに色がありません"), this);
        } else if (parse.failure.problem == css::Problem::NoColour) {
            MsgBox(tr("色の指定（color、background-color、background）がありません"), this);
        } else if (parse.failure.problem == css::Problem::SeveralRules) {
            MsgBox(tr("色を指定する規則が二つ以上あります。一つだけ貼り付けてください"), this);
        } else {
            //: %1 is the part of the pasted text that was not understood.
            MsgBox(tr("色として読めません: %1").arg(css::quotedForMessage(text, parse.failure)),
                   this);
        }
        return false;
    }
    endStep();
    const css::CssPair &pair = *parse.pair;
    std::optional<css::CssColour> textColour = pair.text, background = pair.background;
    if (pair.kind == css::PairKind::Colour && !m_pasteToText)
        std::swap(textColour, background);

    // A colour with alpha is what the eye sees: the background over the page's white, the
    // text over the background, the new one when the pair brings one. Each goes in as a
    // typed code does, upper case, so the sliders move and the name label names it.
    contrast::Srgb8 backdrop{HScroll1->Value(), HScroll2->Value(), HScroll3->Value()};
    if (background) {
        backdrop = background->composite(css::PageWhite);
        Text2->setText(css::hexCode(backdrop));
    }
    if (textColour)
        Text4->setText(css::hexCode(textColour->composite(backdrop)));
    endStep();
    return true;
}

} // namespace panel
