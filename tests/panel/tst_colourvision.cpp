// The pair as viewers with colour vision deficiencies see it, in the real main window:
// the vision part of the contrast line's menu, chosen by the keyboard, the preview's
// pixels read back, the mark on the line, the proposal for every vision, and the
// settings file written by the real close button.
#include "contrast/contrast.h"
#include "panel/form1.h"
#include "platform/commandbutton.h"
#include "platform/label.h"
#include "report/contrastlinetext.h"
#include "settings/panelsettings.h"
#include "support/dropperstart.h"
#include "support/mainwindowfixture.h"
#include "support/testmain.h"
#include "support/typing.h"
#include "tools/dropperfixture.h"
#include "tools/form3.h"
#include "tools/frozenscreen.h"
#include "vision/vision.h"

#include <QAccessible>
#include <QFile>
#include <QMenu>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

using contrast::Srgb8;
using panel::Form1;
using platform::TextBox;
using vision::Viewer;
using vision::Vision;

Q_DECLARE_METATYPE(Viewer)

namespace {

void typeInto(TextBox *box, const QString &text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    typeText(box, text);
}

QMenu *openMenuByKeyboard(Form1 &form)
{
    platform::CommandButton *button = form.ContrastLine1->passButton;
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QStringList textsOf(QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions()) {
        if (!a->isSeparator())
            texts << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" [off]")) +
                         (a->isChecked() ? QStringLiteral(" [on]") : QString());
    }
    return texts;
}

// Opens the menu, goes into its vision part and takes the entry that starts so.
bool chooseVision(Form1 &form, const QString &start)
{
    QMenu *menu = openMenuByKeyboard(form);
    QMenu *part = form.ContrastLine1->visionMenu;
    if (!menu || !part)
        return false;
    menu->setActiveAction(part->menuAction());
    QTest::keyClick(menu, Qt::Key_Right);
    if (!part->isVisible())
        return false;
    for (QAction *a : part->actions()) {
        if (a->text().startsWith(start)) {
            part->setActiveAction(a);
            QTest::keyClick(part, Qt::Key_Return);
            return !menu->isVisible();
        }
    }
    return false;
}

// The start of each viewer's entry, up to its colon.
QString entryName(Viewer v)
{
    static const std::map<Vision, QString> names = {
        {Vision::Normal, QStringLiteral("通常:")},
        {Vision::Protanopia, QStringLiteral("1型色覚:")},
        {Vision::Deuteranopia, QStringLiteral("2型色覚:")},
        {Vision::Tritanopia, QStringLiteral("3型色覚:")},
        {Vision::Achromatopsia, QStringLiteral("1色覚:")},
        {Vision::Protanomaly, QStringLiteral("1型3色覚 %1%:")},
        {Vision::Deuteranomaly, QStringLiteral("2型3色覚 %1%:")},
        {Vision::Tritanomaly, QStringLiteral("3型3色覚 %1%:")},
    };
    const QString &name = names.at(v.vision);
    return v.isAnomalous() ? name.arg(v.severity * 100) : name;
}

Srgb8 srgbOf(QRgb rgb)
{
    return {qRed(rgb), qGreen(rgb), qBlue(rgb)};
}

QString codeOf(Srgb8 c)
{
    return QStringLiteral("%1%2%3")
        .arg(c.red, 2, 16, QLatin1Char('0'))
        .arg(c.green, 2, 16, QLatin1Char('0'))
        .arg(c.blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The preview's two colours as drawn: the background at the box's empty bottom right,
// and the colour most of the rest is drawn in (the preview holds solid squares).
std::pair<Srgb8, Srgb8> previewPixels(Form1 &form)
{
    QWidget *viewport = form.Text3->viewport();
    const QImage image = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = image.pixel(image.width() - 4, image.height() - 4);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                ++counts[image.pixel(x, y)];
        }
    }
    QRgb text = background;
    int most = 0;
    for (const auto &[rgb, n] : counts) {
        if (n > most) {
            most = n;
            text = rgb;
        }
    }
    return {srgbOf(text), srgbOf(background)};
}

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
    return a ? a->text(QAccessible::Name) : QString();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ColourVisionTest : public QObject, public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void theVisionPartShowsEachViewersFigures_data();
    void theVisionPartShowsEachViewersFigures();
    void choosingAVisionDrawsThePreviewAsSeen_data();
    void choosingAVisionDrawsThePreviewAsSeen();
    void theLineShowsWhatTheProtanopeSees();
    void theSimulationFollowsEveryChangeOfTheColours();
    void aDropperPickIsDrawnAsSeen();
    void theMarkComesBackAfterACopysConfirmation();
    void theSettingsFileKeepsTheRealColours();
    void theProposalForEveryVisionEntersItLikeATypedCode_data();
    void theProposalForEveryVisionEntersItLikeATypedCode();
};

void ColourVisionTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void ColourVisionTest::init()
{
    QVERIFY(openMainWindow(Shown::Active));
    // Solid squares, whose insides are drawn in the text colour itself.
    typeInto(form->Text1, QStringLiteral("■■■■"));
}

void ColourVisionTest::cleanup()
{
    QCOMPARE(closeMainWindow(), QStringList());
}

void ColourVisionTest::theVisionPartShowsEachViewersFigures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QStringList>("entries");
    // Red on black passes AA, but not as a protanope sees it.
    QTest::newRow("red on black") << "FF0000"
                                  << "000000"
                                  << QStringList{
                                         QStringLiteral("通常: 5.25:1 AA 合格 Lc -37 [on]"),
                                         QStringLiteral("1型色覚: 3.08:1 AA 不合格 Lc -18（最低）"),
                                         QStringLiteral("1型3色覚 50%: 4.27:1 AA 不合格 Lc -28"),
                                         QStringLiteral("2型色覚: 6.41:1 AA 合格 Lc -41"),
                                         QStringLiteral("2型3色覚 50%: 5.91:1 AA 合格 Lc -39"),
                                         QStringLiteral("3型色覚: 5.36:1 AA 合格 Lc -38"),
                                         QStringLiteral("3型3色覚 50%: 5.26:1 AA 合格 Lc -37"),
                                         QStringLiteral("1色覚: 5.24:1 AA 合格 Lc -34"),
                                         QStringLiteral("AA に届かない見え方があります [off]"),
                                     };
    QTest::newRow("blue on white")
        << "0000FF"
        << "FFFFFF"
        << QStringList{
               QStringLiteral("通常: 8.59:1 AA 合格 Lc 85 [on]"),
               QStringLiteral("1型色覚: 8.59:1 AA 合格 Lc 85"),
               QStringLiteral("1型3色覚 50%: 6.32:1 AA 合格 Lc 79（最低）"),
               QStringLiteral("2型色覚: 8.59:1 AA 合格 Lc 85"),
               QStringLiteral("2型3色覚 50%: 7.12:1 AA 合格 Lc 82"),
               QStringLiteral("3型色覚: 6.76:1 AA 合格 Lc 82"),
               QStringLiteral("3型3色覚 50%: 7.59:1 AA 合格 Lc 84"),
               QStringLiteral("1色覚: 8.58:1 AA 合格 Lc 89"),
               QStringLiteral("すべての見え方で AA に合格 [off]"),
           };
    // Where two see the pair alike, both are marked.
    QTest::newRow("4477BB on black")
        << "4477BB"
        << "000000"
        << QStringList{
               QStringLiteral("通常: 4.60:1 AA 合格 Lc -30 [on]"),
               QStringLiteral("1型色覚: 4.89:1 AA 合格 Lc -32"),
               QStringLiteral("1型3色覚 50%: 4.81:1 AA 合格 Lc -31"),
               QStringLiteral("2型色覚: 4.44:1 AA 不合格 Lc -29（最低）"),
               QStringLiteral("2型3色覚 50%: 4.44:1 AA 不合格 Lc -29（最低）"),
               QStringLiteral("3型色覚: 4.64:1 AA 合格 Lc -30"),
               QStringLiteral("3型3色覚 50%: 4.66:1 AA 合格 Lc -30"),
               QStringLiteral("1色覚: 4.62:1 AA 合格 Lc -30"),
               QStringLiteral("AA に届かない見え方があります [off]"),
           };
    // A grey is seen alike by all of them: every one is marked.
    QStringList grey{QStringLiteral("通常: 4.47:1 AA 不合格 Lc 71 [on]")};
    for (const char *name :
         {"1型色覚", "1型3色覚 50%", "2型色覚", "2型3色覚 50%", "3型色覚", "3型3色覚 50%", "1色覚"})
        grey << QString::fromUtf8(name) + QStringLiteral(": 4.47:1 AA 不合格 Lc 71（最低）");
    grey << QStringLiteral("AA に届かない見え方があります [off]");
    QTest::newRow("777777 on white") << "777777"
                                     << "FFFFFF" << grey;
}

void ColourVisionTest::theVisionPartShowsEachViewersFigures()
{
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(QStringList, entries);
    typeInto(form->Text4, text);
    typeInto(form->Text2, background);
    QMenu *menu = openMenuByKeyboard(*form);
    QVERIFY(menu);
    QCOMPARE(form->ContrastLine1->visionMenu->menuAction()->text(), QStringLiteral("見え方"));
    QCOMPARE(textsOf(form->ContrastLine1->visionMenu), entries);
    // Worked out for the pair as it is when the menu opens.
    menu->close();
    typeInto(form->Text4, QStringLiteral("000000"));
    typeInto(form->Text2, QStringLiteral("FFFFFF"));
    menu = openMenuByKeyboard(*form);
    QVERIFY(menu);
    QCOMPARE(textsOf(form->ContrastLine1->visionMenu).constLast(),
             QStringLiteral("すべての見え方で AA に合格 [off]"));
}

void ColourVisionTest::choosingAVisionDrawsThePreviewAsSeen_data()
{
    QTest::addColumn<Viewer>("seenAs");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("protanopia") << Viewer(Vision::Protanopia) << "1型"
                                << "プレビューと数値は1型色覚の見え方です";
    QTest::newRow("protanomaly") << Viewer(Vision::Protanomaly, 0.5) << "1型 50%"
                                 << "プレビューと数値は1型3色覚 50%の見え方です";
    QTest::newRow("deuteranopia") << Viewer(Vision::Deuteranopia) << "2型"
                                  << "プレビューと数値は2型色覚の見え方です";
    QTest::newRow("deuteranomaly") << Viewer(Vision::Deuteranomaly, 0.5) << "2型 50%"
                                   << "プレビューと数値は2型3色覚 50%の見え方です";
    QTest::newRow("tritanopia") << Viewer(Vision::Tritanopia) << "3型"
                                << "プレビューと数値は3型色覚の見え方です";
    QTest::newRow("tritanomaly") << Viewer(Vision::Tritanomaly, 0.5) << "3型 50%"
                                 << "プレビューと数値は3型3色覚 50%の見え方です";
    QTest::newRow("achromatopsia") << Viewer(Vision::Achromatopsia) << "1色覚"
                                   << "プレビューと数値は1色覚の見え方です";
}

void ColourVisionTest::choosingAVisionDrawsThePreviewAsSeen()
{
    QFETCH(Viewer, seenAs);
    QFETCH(QString, mark);
    QFETCH(QString, spoken);
    // Colours that every one of them sees otherwise.
    const Srgb8 text{0xCC, 0x22, 0x11}, background{0x33, 0xCC, 0xEE};
    typeInto(form->Text4, codeOf(text));
    typeInto(form->Text2, codeOf(background));
    panel::ContrastLine *line = form->ContrastLine1;
    const QString ratio = line->ratioLabel->Caption();
    const QString apca = line->apcaLabel->Caption();
    const QString ratioSpoken = accessibleName(line->ratioLabel);
    const QString apcaSpoken = accessibleName(line->apcaLabel);
    const QString names = form->Label8->Caption() + form->Label7->Caption();
    QCOMPARE(previewPixels(*form), std::pair(text, background));
    QVERIFY(!line->visionLabel->isVisible());

    QVERIFY(chooseVision(*form, entryName(seenAs)));
    const std::pair seen{vision::simulate(seenAs, text), vision::simulate(seenAs, background)};
    QVERIFY(seen.first != text && seen.second != background);
    QCOMPARE(previewPixels(*form), seen);
    // The mark stands on the line, in the room of the text size word, and the figures
    // are the viewer's: those of the pair as simulated.
    platform::Label *markLabel = line->visionLabel;
    QVERIFY(markLabel->isVisible());
    QCOMPARE(markLabel->Caption(), mark);
    QCOMPARE(accessibleName(markLabel), spoken);
    const panel::ContrastLineText expected = panel::contrastLineText(
        contrast::judge(seen.first, seen.second, contrast::TextSize{12, 400}));
    QCOMPARE(line->ratioLabel->Caption(), expected.ratio);
    QCOMPARE(line->apcaLabel->Caption(), expected.apcaFigures);
    // A screen reader hears whose figures they are.
    const QString seenName = entryName(seenAs).chopped(1);
    QCOMPARE(accessibleName(line->ratioLabel), seenName + u"の見え方で、"_s + expected.ratioSpoken);
    QCOMPARE(accessibleName(line->apcaLabel), seenName + u"の見え方で、"_s + expected.apcaSpoken);
    QVERIFY(markLabel->geometry().right() < line->apcaLabel->geometry().left());
    QVERIFY(line->apcaLabel->sizeHint().width() <= line->apcaLabel->width());
    // Everything else keeps the real colours.
    QCOMPARE(form->Text4->Text(), codeOf(text));
    QCOMPARE(form->Text2->Text(), codeOf(background));
    QCOMPARE(form->Label8->Caption() + form->Label7->Caption(), names);
    QCOMPARE(form->HScroll4->Value(), text.red);
    QCOMPARE(form->HScroll3->Value(), background.blue);
    // The menu says which is shown; its 通常 entry keeps the real figures.
    QMenu *menu = openMenuByKeyboard(*form);
    QVERIFY(menu);
    const QStringList entries = textsOf(line->visionMenu);
    QCOMPARE(entries.filter(QStringLiteral("[on]")).size(), 1);
    QVERIFY(entries.filter(QStringLiteral("[on]")).constFirst().startsWith(entryName(seenAs)));
    QVERIFY2(entries.constFirst().startsWith(entryName(Vision::Normal) + QLatin1Char(' ') +
                                             ratio.section(QLatin1Char(' '), 0, 0)),
             qPrintable(entries.constFirst()));
    menu->close();

    QVERIFY(chooseVision(*form, entryName(Vision::Normal)));
    QCOMPARE(previewPixels(*form), std::pair(text, background));
    QVERIFY(!markLabel->isVisible());
    QCOMPARE(line->ratioLabel->Caption(), ratio);
    QCOMPARE(line->apcaLabel->Caption(), apca);
    QCOMPARE(accessibleName(line->ratioLabel), ratioSpoken);
    QCOMPARE(accessibleName(line->apcaLabel), apcaSpoken);
}

void ColourVisionTest::theLineShowsWhatTheProtanopeSees()
{
    // Dark green text on red: Lc 13 for normal vision, but one colour to a protanope.
    typeInto(form->Text4, QStringLiteral("2D480F"));
    typeInto(form->Text2, QStringLiteral("C30009"));
    panel::ContrastLine *line = form->ContrastLine1;
    QCOMPARE(line->ratioLabel->Caption(), QStringLiteral("1.62:1 AA × AAA ×"));
    QCOMPARE(line->apcaLabel->Caption(), QStringLiteral("Lc 13 × (75) 通常の文字"));
    QVERIFY(chooseVision(*form, entryName(Vision::Protanopia)));
    QCOMPARE(line->ratioLabel->Caption(), QStringLiteral("1.00:1 AA × AAA ×"));
    QCOMPARE(line->apcaLabel->Caption(), QStringLiteral("Lc 0 × (75)"));
    QCOMPARE(line->visionLabel->Caption(), QStringLiteral("1型"));
    QVERIFY(chooseVision(*form, entryName(Vision::Normal)));
    QCOMPARE(line->ratioLabel->Caption(), QStringLiteral("1.62:1 AA × AAA ×"));
    QCOMPARE(line->apcaLabel->Caption(), QStringLiteral("Lc 13 × (75) 通常の文字"));
}

void ColourVisionTest::theSimulationFollowsEveryChangeOfTheColours()
{
    typeInto(form->Text4, QStringLiteral("CC2211"));
    typeInto(form->Text2, QStringLiteral("FFFFFF"));
    const Viewer viewer{Vision::Deuteranomaly, 0.5};
    QVERIFY(chooseVision(*form, entryName(viewer)));
    const auto expect = [&] {
        return std::pair{vision::simulate(viewer, {form->HScroll4->Value(), form->HScroll5->Value(),
                                                   form->HScroll6->Value()}),
                         vision::simulate(viewer, {form->HScroll1->Value(), form->HScroll2->Value(),
                                                   form->HScroll3->Value()})};
    };
    // The line's figures are the simulated pair's, after every change too.
    const auto lineText = [&]() -> QString {
        const auto [text, background] = expect();
        const panel::ContrastLineText t =
            panel::contrastLineText(contrast::judge(text, background, {12, 400}));
        return t.ratio + QLatin1Char('|') + t.apcaFigures;
    };
    const auto shown = [&]() -> QString {
        return form->ContrastLine1->ratioLabel->Caption() + QLatin1Char('|') +
               form->ContrastLine1->apcaLabel->Caption();
    };
    // A key step on a slider, a typed code, a paste: each recolours the preview as seen.
    form->HScroll4->setFocus();
    QTest::keyClick(form->HScroll4, Qt::Key_Left);
    QCOMPARE(form->HScroll4->Value(), 0xCC - 1);
    QCOMPARE(previewPixels(*form), expect());
    QCOMPARE(shown(), lineText());
    typeInto(form->Text2, QStringLiteral("22AA44"));
    QCOMPARE(previewPixels(*form), expect());
    QCOMPARE(shown(), lineText());
    QVERIFY(form->enterCssText(QStringLiteral("color: #1060F0; background-color: #F0E020;")));
    QCOMPARE(form->Text4->Text(), QStringLiteral("1060F0"));
    QCOMPARE(previewPixels(*form), expect());
    QCOMPARE(shown(), lineText());
    // And a colour undone.
    form->HScroll1->setFocus();
    QTest::keyClick(form->HScroll1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form->Text2->Text(), QStringLiteral("22AA44"));
    QCOMPARE(previewPixels(*form), expect());
    QCOMPARE(shown(), lineText());
}

void ColourVisionTest::aDropperPickIsDrawnAsSeen()
{
    // The dropper takes the background from a window of one colour. Qt's offscreen
    // platform composites this program's own windows into its screen image, so the main
    // window moves off the one screen first.
    QVERIFY(chooseVision(*form, entryName(Vision::Tritanopia)));
    const Srgb8 picked{0x33, 0x66, 0xCC};
    QWidget plain(nullptr, Qt::FramelessWindowHint);
    plain.setGeometry(0, 0, 800, 600);
    plain.setAutoFillBackground(true);
    QPalette palette = plain.palette();
    palette.setColor(QPalette::Window, QColor(picked.red, picked.green, picked.blue));
    plain.setPalette(palette);
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    form->move(900, 100);

    tools::Form3 *form3 = startDropper(*form);
    QVERIFY(form3);
    tools::FrozenScreen *view = form3->views().value(0);
    QVERIFY(view);
    QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, {},
                      view->mapTo(view->window(), QPoint(100, 100)));
    deleteLeftOverDroppers();
    QCOMPARE(form->Text2->Text(), codeOf(picked));
    QCOMPARE(previewPixels(*form).second, vision::simulate(Vision::Tritanopia, picked));
}

void ColourVisionTest::theMarkComesBackAfterACopysConfirmation()
{
    QVERIFY(chooseVision(*form, entryName(Vision::Deuteranopia)));
    panel::ContrastLine *line = form->ContrastLine1;
    const QString figures = line->apcaLabel->Caption();
    form->HScroll1->setFocus();
    QTest::keyClick(form->HScroll1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The confirmation takes the whole second line, the mark included.
    QVERIFY(line->copiedLabel->isVisible());
    QVERIFY(!line->visionLabel->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!line->copiedLabel->isVisible(),
                             panel::ContrastLine::CopiedMilliseconds * 3);
    QVERIFY(line->visionLabel->isVisible());
    QCOMPARE(line->visionLabel->Caption(), QStringLiteral("2型"));
    QCOMPARE(line->apcaLabel->Caption(), figures);
    QVERIFY(line->visionLabel->geometry().right() < line->apcaLabel->geometry().left());
}

void ColourVisionTest::theSettingsFileKeepsTheRealColours()
{
    typeInto(form->Text4, QStringLiteral("CC2211"));
    typeInto(form->Text2, QStringLiteral("33ccee"));
    QVERIFY(settings::savePanel(*form));
    const QByteArray real = fileBytes(m_dir.settingsPath());
    QVERIFY(real.contains("CC2211") && real.contains("33ccee"));
    for (Viewer v : vision::Simulated) {
        QVERIFY(chooseVision(*form, entryName(v)));
        QVERIFY(settings::savePanel(*form));
        QCOMPARE(fileBytes(m_dir.settingsPath()), real);
    }
    // Left simulated, and closed by the real button.
    QVERIFY(chooseVision(*form, entryName(Vision::Tritanopia)));
    QVERIFY(chooseVision(*form, entryName(Vision::Normal)));
    QVERIFY(chooseVision(*form, entryName(Vision::Achromatopsia)));
    QTest::mouseClick(form->Command4, Qt::LeftButton);
    QCOMPARE(fileBytes(m_dir.settingsPath()), real);
}

void ColourVisionTest::theProposalForEveryVisionEntersItLikeATypedCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("background");
    QTest::addColumn<bool>("onText");
    QTest::addColumn<QString>("entry");
    QTest::newRow("red text on black")
        << "FF0000"
        << "000000" << true << "文字色 AA（すべての見え方）: #FF5040 (4.50:1)";
    QTest::newRow("a background for blue text")
        << "0000FF"
        << "FF8080" << false << "背景色 AA（すべての見え方）: #";
}

void ColourVisionTest::theProposalForEveryVisionEntersItLikeATypedCode()
{
    QFETCH(QString, text);
    QFETCH(QString, background);
    QFETCH(bool, onText);
    QFETCH(QString, entry);
    typeInto(form->Text4, text);
    typeInto(form->Text2, background);
    QMenu *menu = openMenuByKeyboard(*form);
    QVERIFY(menu);
    QAction *proposal = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->text().startsWith(entry))
            proposal = a;
    }
    QVERIFY2(proposal && proposal->isEnabled(), qPrintable(textsOf(menu).join(u'\n')));
    const QString shown = proposal->text();
    menu->setActiveAction(proposal);
    QTest::keyClick(menu, Qt::Key_Return);

    const QString code = shown.mid(shown.indexOf(u'#') + 1, 6);
    TextBox *box = onText ? form->Text4 : form->Text2;
    QCOMPARE(box->Text(), code);
    QCOMPARE((onText ? form->Label8 : form->Label7)->Caption(), code);
    // Now every viewer's figure passes, and the entry says so.
    menu = openMenuByKeyboard(*form);
    QVERIFY(menu);
    QCOMPARE(textsOf(form->ContrastLine1->visionMenu).constLast(),
             QStringLiteral("すべての見え方で AA に合格 [off]"));
    const QString side = onText ? QStringLiteral("文字色") : QStringLiteral("背景色");
    QVERIFY2(textsOf(menu).contains(side + QStringLiteral(" AA（すべての見え方）: 合格済み [off]")),
             qPrintable(textsOf(menu).join(u'\n')));
}

PIGMORA_TEST_MAIN(ColourVisionTest)
#include "tst_colourvision.moc"
