// The real windows in the language the locale chooses. CTest runs this program twice:
// with an English locale, where no Japanese may be left in any text a user reads, and
// with no locale at all, where the windows show the Japanese design. In both, every
// caption fits its control. PIGMORA_EXPECTED_LANGUAGE ("en" or "ja") says which run
// this is, so a run under the wrong locale fails instead of testing the other language.
#include "panel/contrastline.h"
#include "panel/form1.h"
#include "platform/apptitle.h"
#include "platform/designfont.h"
#include "process/interfacelanguage.h"
#include "support/messageboxanswer.h"
#include "support/messagerecorder.h"
#include "support/workdirectory.h"
#include "tools/loupewindow.h"
#include "windows/form2.h"
#include "windows/frmabout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using panel::Form1;
using platform::InterfaceLanguage;

namespace {

InterfaceLanguage g_chosen = InterfaceLanguage::Japanese;

std::optional<InterfaceLanguage> expectedLanguage()
{
    const QByteArray name = qgetenv("PIGMORA_EXPECTED_LANGUAGE");
    if (name == "en")
        return InterfaceLanguage::English;
    if (name == "ja")
        return InterfaceLanguage::Japanese;
    return std::nullopt;
}

bool inEnglish()
{
    return expectedLanguage() == InterfaceLanguage::English;
}

// Kana, kanji, Japanese punctuation and the full- and half-width forms.
bool isJapanese(char32_t c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool hasJapanese(const QString &text)
{
    const QList<uint> points = text.toUcs4();
    return std::any_of(points.begin(), points.end(), [](uint c) { return isJapanese(c); });
}

// Every text of a window and its controls that a user reads or a screen reader speaks.
QStringList textsOf(QWidget *window)
{
    QStringList texts;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        const QString name = w->objectName();
        const auto add = [&](const char *what, const QString &text) {
            if (!text.isEmpty())
                texts << QStringLiteral("%1 %2: %3").arg(name, QLatin1String(what), text);
        };
        add("window title", w->isWindow() ? w->windowTitle() : QString());
        add("tool tip", w->toolTip());
        add("what's this", w->whatsThis());
        add("status tip", w->statusTip());
        add("accessible name", w->accessibleName());
        add("accessible description", w->accessibleDescription());
        if (auto *label = qobject_cast<QLabel *>(w))
            add("caption", label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add("caption", button->text());
        if (auto *frame = qobject_cast<QGroupBox *>(w))
            add("caption", frame->title());
        if (auto *box = qobject_cast<QLineEdit *>(w)) {
            add("text", box->text());
            add("placeholder", box->placeholderText());
        }
        if (auto *box = qobject_cast<QPlainTextEdit *>(w)) {
            add("text", box->toPlainText());
            add("placeholder", box->placeholderText());
        }
    }
    return texts;
}

// Where a caption does not fit its control, says how; empty when it fits.
QString misfit(QWidget *w)
{
    const QString name = w->objectName();
    if (auto *label = qobject_cast<QLabel *>(w)) {
        const QRect room = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect needed = label->fontMetrics().boundingRect(
            QRect(room.topLeft(), QSize(room.width(), 100000)), flags, label->text());
        // The lines the caption wraps to, each a line spacing below the last and as high
        // as the font: the height a label of one line is given.
        const QFontMetrics metrics = label->fontMetrics();
        const int lines = std::max(1, qRound(double(needed.height()) / metrics.lineSpacing()));
        const int height = (lines - 1) * metrics.lineSpacing() + metrics.height();
        if (needed.width() > room.width() || height > room.height())
            return QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                .arg(name, label->text())
                .arg(needed.width())
                .arg(height)
                .arg(room.width())
                .arg(room.height());
        return {};
    }
    if (auto *frame = qobject_cast<QGroupBox *>(w)) {
        // The caption sits on the top line, 6 pixels in, with 2 pixels either side.
        const int needed = frame->fontMetrics().horizontalAdvance(frame->title()) + 6 + 2 * 2;
        if (needed > frame->width())
            return QStringLiteral("%1 \"%2\" needs %3, has %4")
                .arg(name, frame->title())
                .arg(needed)
                .arg(frame->width());
        return {};
    }
    if (auto *button = qobject_cast<QPushButton *>(w)) {
        // The button's own layout: one line when it fits the room the style leaves,
        // else lines broken to that room, sharing the height.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int room = contents.width() -
                         button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        const QFontMetricsF metrics(button->font());
        const QString text = button->text();
        if (metrics.horizontalAdvance(text) <= room &&
            metrics.tightBoundingRect(text).height() <= contents.height())
            return {};
        QTextLayout layout(text, button->font());
        QTextOption wrapping;
        wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrapping);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(room, 1));
            lines << text.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        const qreal pitch = contents.height() / qreal(lines.size());
        for (const QString &line : lines) {
            if (metrics.horizontalAdvance(line) > room ||
                metrics.tightBoundingRect(line).height() > pitch)
                return QStringLiteral("%1 \"%2\": line \"%3\" needs %4x%5, has %6x%7")
                    .arg(name, text, line)
                    .arg(metrics.horizontalAdvance(line))
                    .arg(metrics.tightBoundingRect(line).height())
                    .arg(room)
                    .arg(pitch);
        }
        return {};
    }
    return {};
}

template <typename T> T *loadedWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<T *>(w); form && form->isLoaded() && form->isVisible())
            return form;
    }
    return nullptr;
}

} // namespace

class InterfaceTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void theLocaleChoosesTheLanguage();
    void captionsAreInTheChosenLanguage_data();
    void captionsAreInTheChosenLanguage();
    void noTextIsLeftInTheOtherLanguage_data();
    void noTextIsLeftInTheOtherLanguage();
    void captionsFitTheirControls_data();
    void captionsFitTheirControls();
    void theProposalsMenuIsInTheChosenLanguage();
    void theDroppersLoupeIsNamedInTheChosenLanguage();
    void messagesAreInTheChosenLanguage_data();
    void messagesAreInTheChosenLanguage();
    void theSaveFailureIsToldInTheChosenLanguage();
    void qtsFontDialogFollowsTheLanguage();

private:
    // Opens the window a row names: the main window itself, the compact bar behind
    // "<" or the about box behind "Info".
    QWidget *open(const QString &window);

    std::unique_ptr<WorkDirectory> m_dir;
    std::unique_ptr<Form1> m_form;
};

void InterfaceTextTest::initTestCase()
{
    QVERIFY2(expectedLanguage(), "PIGMORA_EXPECTED_LANGUAGE must say en or ja");
}

void InterfaceTextTest::init()
{
    m_dir = std::make_unique<WorkDirectory>();
    QVERIFY(m_dir->isValid());
    m_form = std::make_unique<Form1>();
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void InterfaceTextTest::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<platform::Form *>(w); form && form != m_form.get()) {
            if (form->isLoaded())
                form->Unload();
        }
    }
    m_form.reset();
    // The unloaded windows delete themselves later: now, before their directory goes.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dir.reset();
}

QWidget *InterfaceTextTest::open(const QString &window)
{
    if (window == u"bar") {
        QTest::mouseClick(m_form->Command3, Qt::LeftButton);
        return loadedWindow<windows::Form2>();
    }
    if (window == u"about") {
        QTest::mouseClick(m_form->Command2, Qt::LeftButton);
        return loadedWindow<windows::frmAbout>();
    }
    return m_form.get();
}

void InterfaceTextTest::theLocaleChoosesTheLanguage()
{
    QCOMPARE(g_chosen, *expectedLanguage());
}

void InterfaceTextTest::captionsAreInTheChosenLanguage_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("japanese");
    QTest::addColumn<QString>("english");

    const auto row = [](const char *window, const char *control, const char *japanese,
                        const char *english) {
        QTest::addRow("%s %s", window, control)
            << QString::fromLatin1(window) << QString::fromLatin1(control)
            << QString::fromUtf8(japanese) << QString::fromUtf8(english);
    };
    row("main", "Frame1", "背景色", "Background");
    row("main", "Label1", "赤", "R");
    row("main", "Label2", "緑", "G");
    row("main", "Label3", "青", "B");
    row("main", "Label13", "Br：", "Br:");
    row("main", "Label15", "Bb：", "Bb:");
    row("main", "Frame2", "文字色", "Text colour");
    row("main", "Label6", "青", "B");
    row("main", "Label18", "Fb：", "Fb:");
    row("main", "Label9", "ＭＳ ゴシック", "MS Gothic");
    row("main", "Command1", "フォント", "Font");
    row("main", "Text1", "文字の出力", "Text output");
    row("main", "Command6", "スポイト", "Dropper");
    row("main", "Label10", "ImageView:", "ImageView:");
    row("main", "Text3", "文字の出力", "Text output");
    row("main", "Command4", "閉じる", "Close");
    // Data and names stay as they are in either language.
    row("main", "Form1", "PIGMORA", "PIGMORA");
    row("main", "Text2", "ffffff", "ffffff");
    row("main", "Label8", "BLACK", "BLACK");
    row("main", "Command2", "Info", "Info");
    row("bar", "Label1", "P  I  G  M  O  R  A    B  A  R", "P  I  G  M  O  R  A    B  A  R");
    // What a screen reader says.
    row("main", "HScroll1 name", "背景色 赤", "Background red");
    row("main", "Text4 name", "文字色のコード", "Text colour code");
    row("main", "Command4 name", "保存して閉じる", "Save and close");
    row("bar", "Command2 name", "保存して終了", "Save and quit");
    row("bar", "Command1 name", "メイン画面に戻る", "Back to the main window");
    row("about", "frmAbout", "pigmoraのﾊﾞｰｼﾞｮﾝ情報", "About pigmora");
    row("about", "lblTitle", "pigmora", "pigmora");
    row("about", "Label1", "配色を選び、読みやすさを確認。\n無保証です。ご自由にどうぞ。",
        "Picks colours, checks contrast.\nNo warranty. Use it freely.");
}

void InterfaceTextTest::captionsAreInTheChosenLanguage()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, japanese);
    QFETCH(QString, english);

    // "Command4 name" stands for the accessible name of Command4.
    const bool name = control.endsWith(u" name");
    if (name)
        control.chop(5);
    QWidget *w = open(window);
    QVERIFY(w);
    QWidget *c = w->objectName() == control ? w : w->findChild<QWidget *>(control);
    QVERIFY2(c, qPrintable(control));
    QString shown;
    if (name)
        shown = c->accessibleName();
    else if (c->isWindow())
        shown = c->windowTitle();
    else if (auto *label = qobject_cast<QLabel *>(c))
        shown = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(c))
        shown = button->text();
    else if (auto *frame = qobject_cast<QGroupBox *>(c))
        shown = frame->title();
    else if (auto *box = qobject_cast<QLineEdit *>(c))
        shown = box->text();
    else if (auto *box = qobject_cast<QPlainTextEdit *>(c))
        shown = box->toPlainText();
    QCOMPARE(shown, inEnglish() ? english : japanese);
}

void InterfaceTextTest::noTextIsLeftInTheOtherLanguage_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("designHasJapanese");
    QTest::newRow("main window") << QStringLiteral("main") << true;
    QTest::newRow("compact bar") << QStringLiteral("bar") << true;
    QTest::newRow("about box") << QStringLiteral("about") << true;
}

void InterfaceTextTest::noTextIsLeftInTheOtherLanguage()
{
    QFETCH(QString, window);
    QFETCH(bool, designHasJapanese);

    QWidget *w = open(window);
    QVERIFY(w);
    const QStringList texts = textsOf(w);
    QVERIFY(!texts.isEmpty());
    QStringList japanese;
    for (const QString &text : texts) {
        if (hasJapanese(text))
            japanese << text;
    }
    if (inEnglish())
        QVERIFY2(japanese.isEmpty(), qPrintable(japanese.join(u'\n')));
    else
        QCOMPARE(!japanese.isEmpty(), designHasJapanese);
}

void InterfaceTextTest::captionsFitTheirControls_data()
{
    QTest::addColumn<QString>("window");
    // A pair and a preview size for the contrast line, the longest figures it shows; empty
    // and 0 leave the panel as it started.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::addColumn<int>("points");
    // The viewer the preview is drawn for, whose mark then stands on the contrast line: an
    // index into vision::Every, 0 for normal vision.
    QTest::addColumn<int>("seenAs");
    QTest::newRow("main window") << QStringLiteral("main") << QString() << QString() << 0 << 0;
    QTest::newRow("main window, grey on white, failing")
        << QStringLiteral("main") << QStringLiteral("777777") << QStringLiteral("FFFFFF") << 0 << 0;
    QTest::newRow("main window, white on black")
        << QStringLiteral("main") << QStringLiteral("FFFFFF") << QStringLiteral("000000") << 0 << 0;
    QTest::newRow("main window, white on black, large text")
        << QStringLiteral("main") << QStringLiteral("FFFFFF") << QStringLiteral("000000") << 20
        << 0;
    for (std::size_t i = 1; i < vision::Every.size(); ++i) {
        QTest::addRow("main window, white on black, as %s",
                      vision::keyword(vision::Every[i]).c_str())
            << QStringLiteral("main") << QStringLiteral("FFFFFF") << QStringLiteral("000000") << 0
            << int(i);
    }
    QTest::newRow("compact bar") << QStringLiteral("bar") << QString() << QString() << 0 << 0;
    QTest::newRow("about box") << QStringLiteral("about") << QString() << QString() << 0 << 0;
}

void InterfaceTextTest::captionsFitTheirControls()
{
    QFETCH(QString, window);
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(int, points);
    QFETCH(int, seenAs);

    m_form->ContrastLine1->showVision(vision::Every[std::size_t(seenAs)]);
    if (!text.isEmpty()) {
        m_form->Text4->setText(text);
        m_form->Text2->setText(background);
    }
    if (points > 0) {
        QFont font = m_form->Text3->font();
        font.setPointSize(points);
        m_form->Text3->setFont(font);
        m_form->showContrast();
    }
    QWidget *w = open(window);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QStringList misfits;
    int checked = 0;
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (!c->isVisible())
            continue;
        if (qobject_cast<QLabel *>(c) || qobject_cast<QGroupBox *>(c) ||
            qobject_cast<QPushButton *>(c))
            ++checked;
        if (const QString why = misfit(c); !why.isEmpty())
            misfits << why;
    }
    QVERIFY(checked > 0);
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(u'\n')));
}

void InterfaceTextTest::theProposalsMenuIsInTheChosenLanguage()
{
    m_form->Text4->setText(QStringLiteral("777777"));
    m_form->Text2->setText(QStringLiteral("FFFFFF"));
    QTest::mouseClick(m_form->ContrastLine1->passButton, Qt::LeftButton);
    auto *menu = m_form->ContrastLine1->findChild<QMenu *>(QStringLiteral("ContrastMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QStringList entries;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && !m_form->ContrastLine1->windowActions.contains(action))
            entries << action->text();
    }
    // The window's own entries come last, the list of its keys with them.
    QCOMPARE(menu->actions().mid(menu->actions().size() - 3), m_form->ContrastLine1->windowActions);
    menu->setActiveAction(m_form->KeysMenu->menuAction());
    QTest::keyClick(menu, Qt::Key_Right);
    QTRY_VERIFY(m_form->KeysMenu->isVisible());
    QStringList windowEntries;
    for (QAction *action : m_form->ContrastLine1->windowActions)
        windowEntries << action->text();
    for (QAction *action : m_form->KeysMenu->actions())
        windowEntries << action->text();
    QCOMPARE(windowEntries.size(), 13);
    if (inEnglish()) {
        QCOMPARE(windowEntries.mid(0, 4),
                 QStringList({u"Paste a colour"_s, u"Swap text and background colours"_s, u"Keys"_s,
                              u"Paste a CSS colour, declarations or rule\tCtrl+Shift+V"_s}));
        QCOMPARE(windowEntries[10], QStringLiteral("Dropper: move by one pixel\tArrow keys"));
        QVERIFY2(!hasJapanese(windowEntries.join(u'\n')), qPrintable(windowEntries.join(u'\n')));
    } else {
        QCOMPARE(windowEntries.mid(0, 4),
                 QStringList({u"色を貼り付け"_s, u"文字色と背景色を入れ替え"_s, u"キー操作"_s,
                              u"CSS の色・宣言・規則を貼り付け\tCtrl+Shift+V"_s}));
        QCOMPARE(windowEntries[10], QStringLiteral("スポイト: 1 ピクセル動かす\t矢印キー"));
    }
    menu->close();
    // The vision part's entries, filled as the menu opened.
    for (QAction *action : m_form->ContrastLine1->visionMenu->actions()) {
        if (!action->isSeparator())
            entries << action->text();
    }
    // The copy confirmation and the dropper button's menu speak the same language.
    entries << m_form->ContrastLine1->copiedLabel->Caption();
    for (QAction *action : m_form->DropperMenu->actions())
        entries << action->text();
    for (QAction *action : {m_form->PasteAction, m_form->UndoAction, m_form->RedoAction})
        entries << action->text();
    QCOMPARE(entries.size(), 27);
    if (inEnglish()) {
        QCOMPARE(entries.first(), QStringLiteral("Text colour AA: #767676 (4.54:1)"));
        QCOMPARE(entries[2], QStringLiteral("Text colour APCA: #6E6E6E (Lc 75)"));
        // Greys look alike to every viewer: the nearest for all is the nearest for one.
        QCOMPARE(entries[3], QStringLiteral("Text colour AA (every vision): #767676 (4.54:1)"));
        QCOMPARE(entries[8], QStringLiteral("Vision"));
        QCOMPARE(entries[9], QStringLiteral("Copy the text colour"));
        QCOMPARE(entries[11], QStringLiteral("Copy as CSS"));
        QCOMPARE(entries[12], QStringLiteral("Normal: 4.47:1 AA fail Lc 71"));
        QCOMPARE(entries[13], QStringLiteral("Protanopia: 4.47:1 AA fail Lc 71 (lowest)"));
        QCOMPARE(entries[14], QStringLiteral("Protanomaly 50%: 4.47:1 AA fail Lc 71 (lowest)"));
        QCOMPARE(entries[19], QStringLiteral("Achromatopsia: 4.47:1 AA fail Lc 71 (lowest)"));
        QCOMPARE(entries[20], QStringLiteral("AA is not passed for every vision"));
        QCOMPARE(entries[21], QStringLiteral("Copied"));
        QCOMPARE(entries[23], QStringLiteral("Pick the text colour"));
        QVERIFY2(!hasJapanese(entries.join(u'\n')), qPrintable(entries.join(u'\n')));
    } else {
        QCOMPARE(entries.first(), QStringLiteral("文字色 AA: #767676 (4.54:1)"));
        QCOMPARE(entries[2], QStringLiteral("文字色 APCA: #6E6E6E (Lc 75)"));
        QCOMPARE(entries[3], QStringLiteral("文字色 AA（すべての見え方）: #767676 (4.54:1)"));
        QCOMPARE(entries[8], QStringLiteral("見え方"));
        QCOMPARE(entries[9], QStringLiteral("文字色をコピー"));
        QCOMPARE(entries[11], QStringLiteral("CSS としてコピー"));
        QCOMPARE(entries[12], QStringLiteral("通常: 4.47:1 AA 不合格 Lc 71"));
        QCOMPARE(entries[13], QStringLiteral("1型色覚: 4.47:1 AA 不合格 Lc 71（最低）"));
        QCOMPARE(entries[14], QStringLiteral("1型3色覚 50%: 4.47:1 AA 不合格 Lc 71（最低）"));
        QCOMPARE(entries[19], QStringLiteral("1色覚: 4.47:1 AA 不合格 Lc 71（最低）"));
        QCOMPARE(entries[20], QStringLiteral("AA に届かない見え方があります"));
        QCOMPARE(entries[21], QStringLiteral("コピーしました"));
        QCOMPARE(entries[23], QStringLiteral("スポイトで文字色を取る"));
    }
}

void InterfaceTextTest::theDroppersLoupeIsNamedInTheChosenLanguage()
{
    // The loupe is a window of its own over the frozen screens.
    QImage screen(64, 64, QImage::Format_RGB32);
    screen.fill(Qt::white);
    tools::LoupeWindow loupe(screen);
    QCOMPARE(loupe.accessibleName(),
             inEnglish() ? QStringLiteral("Magnifier") : QStringLiteral("ルーペ"));
}

void InterfaceTextTest::messagesAreInTheChosenLanguage_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("japanese");
    QTest::addColumn<QString>("english");

    // Double-clicks on the labels that explain themselves (the design's English help).
    const std::pair<const char *, const char *> help[] = {
        {"Label13", "Back color 'RED'"},   {"Label14", "Back color 'GREEN'"},
        {"Label15", "Back color 'BLUE'"},  {"Label16", "Font color 'RED'"},
        {"Label17", "Font color 'GREEN'"}, {"Label18", "Back color HEX mode"},
        {"Label19", "Back RGB mode 'R'"},  {"Label20", "Back RGB mode 'G'"},
        {"Label21", "Back RGB mode 'B'"},  {"Label22", "Font RGB mode 'R'"},
        {"Label23", "Font RGB mode 'G'"},  {"Label24", "Font RGB mode 'B'"},
        {"Label7", "Font color HEX mode"},
    };
    for (const auto &[label, message] : help) {
        QTest::addRow("help %s", label)
            << QString::fromLatin1(label) << QString() << QString::fromLatin1(message)
            << QString::fromLatin1(message);
    }
    // A refused character in either code box.
    for (const char *box : {"Text2", "Text4"}) {
        QTest::addRow("refusal in %s", box)
            << QString::fromLatin1(box) << QStringLiteral("12G456")
            << QStringLiteral("0～9,A～Fの文字以外は入力出来ません")
            << QStringLiteral("Only the characters 0-9 and A-F can be entered");
    }
}

void InterfaceTextTest::messagesAreInTheChosenLanguage()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, japanese);
    QFETCH(QString, english);

    MessageRecorder messages;
    QWidget *c = m_form->findChild<QWidget *>(control);
    QVERIFY(c);
    if (auto *box = qobject_cast<QLineEdit *>(c)) {
        box->selectAll();
        QTest::keyClicks(box, typed);
    } else {
        QTest::mouseDClick(c, Qt::LeftButton);
    }
    QCOMPARE(messages.messages, QStringList{inEnglish() ? english : japanese});
}

void InterfaceTextTest::theSaveFailureIsToldInTheChosenLanguage()
{
    // The real message box, answered as a user answers it: a folder stands where the
    // settings file should be.
    QFile::remove(m_dir->settingsPath());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("pigmora.ini")));

    MessageBoxAnswer answer;
    QTest::mouseClick(m_form->Command4, Qt::LeftButton);

    QCOMPARE(answer.title, platform::appTitle());
    QCOMPARE(answer.buttons, QStringList{QStringLiteral("OK")});
    if (inEnglish()) {
        QCOMPARE(answer.text, QStringLiteral("The settings could not be saved to pigmora.ini.\n"
                                             "pigmora.ini is not a regular file (it is a folder, a "
                                             "named pipe, a device, a broken link or the like)."));
    } else {
        QCOMPARE(answer.text,
                 QStringLiteral("設定を pigmora.ini に保存できませんでした。\n"
                                "pigmora.ini が通常のファイルではありません（フォルダ、"
                                "名前付きパイプ、デバイス、リンク先のないリンクなど）。"));
    }
}

void InterfaceTextTest::qtsFontDialogFollowsTheLanguage()
{
    // Qt's own font dialog, opened by the font button and cancelled: its labels speak the
    // interface's language (Japanese from Qt's translation, English by itself).
    QStringList labels;
    bool seen = false;
    std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, answer);
            return;
        }
        seen = true;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            labels << label->text();
        labels << dialog->windowTitle();
        dialog->reject();
    };
    QTimer::singleShot(0, answer);
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);

    QVERIFY(seen);
    const QString all = labels.join(u'\n');
    if (inEnglish())
        QVERIFY2(!hasJapanese(all) && all.contains(QStringLiteral("&Font")), qPrintable(all));
    else
        QVERIFY2(hasJapanese(all), qPrintable(all));
}

int main(int argc, char **argv)
{
    // As the application starts: the translations first, then the fonts.
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    g_chosen = platform::installInterfaceTranslation();
    platform::installDesignFontSubstitutes();
    QApplication::setFont(platform::designFont(9));
    InterfaceTextTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_interfacetext.moc"
