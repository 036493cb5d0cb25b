// The form runtime's semantics over Qt: change notifications, refused slider values,
// plain-text labels, twips, design fonts and the end of the run.
#include "platform/designfont.h"
#include "platform/form.h"
#include "platform/frame.h"
#include "platform/label.h"
#include "platform/messagebox.h"
#include "platform/multilinetextbox.h"
#include "platform/scrollbar.h"
#include "platform/textbox.h"
#include "platform/twips.h"
#include "platform/windowicon.h"
#include "support/messageboxanswer.h"
#include "support/testmain.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

using namespace platform;

class TestFormRuntime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scrollBarRefusesValuesOutsideItsRange_data();
    void scrollBarRefusesValuesOutsideItsRange();
    void scrollBarKeysMoveTheWayTheyPoint_data();
    void scrollBarKeysMoveTheWayTheyPoint();
    void unchangedAssignmentsRaiseNothing();
    void changedAssignmentsRaiseChangeOnce();
    void typingInTheMiddleOfTheMultiLineBoxKeepsTheCursor();
    void assigningTheHeldTextKeepsTheCursor();
    void anEditThatPutsBackTheSameTextRaisesNothing();
    void aBoxThatRefusesLineBreaksNeverHoldsOne_data();
    void aBoxThatRefusesLineBreaksNeverHoldsOne();
    void theMultiLineBoxGivesBackExactlyWhatItWasGiven_data();
    void theMultiLineBoxGivesBackExactlyWhatItWasGiven();
    void anEditOfTheMultiLineBoxKeepsTheRestOfTheText();
    void aFullMultiLineBoxTakesNothingMore();
    void notificationsNestAndRunToCompletionInsideTheAssignment();
    void labelsShowMarkupAsPlainText();
    void labelsAnswerADoubleClick();
    void labelsGrowToALineOfTheirFont();
    void twipsMapToPixels_data();
    void twipsMapToPixels();
    void designFontRendersJapanese();
    void designFontsNameInstalledFaces();
    void frameDrawsItsBorderAndCaption();
    void iconFromPixelDirectoryHoldsEverySize();
    void iconFromPixelDirectoryReadsEachSquareInItsOwnColours();
    void aHiddenFormKeepsTheRunAlive();
    void theRunEndsOnlyWithTheLastLoadedFormInARealEventLoop();
    void realMessageBoxIsTitledAndShowsThePrompt();
};

void TestFormRuntime::scrollBarRefusesValuesOutsideItsRange_data()
{
    QTest::addColumn<int>("assigned");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("after");
    QTest::newRow("zero") << 0 << true << 0;
    QTest::newRow("max") << 255 << true << 255;
    QTest::newRow("middle") << 18 << true << 18;
    QTest::newRow("one past max") << 256 << false << 100;
    QTest::newRow("far past max") << 300 << false << 100;
    QTest::newRow("negative") << -1 << false << 100;
}

void TestFormRuntime::scrollBarRefusesValuesOutsideItsRange()
{
    QFETCH(int, assigned);
    QFETCH(bool, accepted);
    QFETCH(int, after);
    ScrollBar bar;
    QVERIFY(bar.setValue(100));
    QSignalSpy changes(&bar, &ScrollBar::Change);
    QCOMPARE(bar.setValue(assigned), accepted);
    QCOMPARE(bar.Value(), after);
    QCOMPARE(changes.count(), after == 100 ? 0 : 1);
}

void TestFormRuntime::scrollBarKeysMoveTheWayTheyPoint_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("after");
    QTest::newRow("right") << int(Qt::Key_Right) << 101;
    QTest::newRow("up") << int(Qt::Key_Up) << 101;
    QTest::newRow("left") << int(Qt::Key_Left) << 99;
    QTest::newRow("down") << int(Qt::Key_Down) << 99;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 101;
    QTest::newRow("home") << int(Qt::Key_Home) << 0;
    QTest::newRow("end") << int(Qt::Key_End) << 255;
}

void TestFormRuntime::scrollBarKeysMoveTheWayTheyPoint()
{
    QFETCH(int, key);
    QFETCH(int, after);
    ScrollBar bar;
    QVERIFY(bar.setValue(100));
    bar.show();
    QTest::keyClick(&bar, Qt::Key(key));
    QCOMPARE(bar.Value(), after);
}

void TestFormRuntime::unchangedAssignmentsRaiseNothing()
{
    ScrollBar bar;
    TextBox line;
    MultiLineTextBox multi;
    QVERIFY(bar.setValue(7));
    line.setText(QStringLiteral("abc"));
    multi.setText(QStringLiteral("abc\ndef"));

    QSignalSpy barChanges(&bar, &ScrollBar::Change);
    QSignalSpy lineChanges(&line, &TextBox::Change);
    QSignalSpy multiChanges(&multi, &MultiLineTextBox::Change);
    QVERIFY(bar.setValue(7));
    line.setText(QStringLiteral("abc"));
    multi.setText(QStringLiteral("abc\ndef"));
    // Colours and fonts are not text: a change of them raises nothing either.
    multi.setBackColor(0x0000FF);
    multi.setFont(designFont(14));
    QCOMPARE(barChanges.count(), 0);
    QCOMPARE(lineChanges.count(), 0);
    QCOMPARE(multiChanges.count(), 0);
}

void TestFormRuntime::changedAssignmentsRaiseChangeOnce()
{
    TextBox line;
    MultiLineTextBox multi;
    QSignalSpy lineChanges(&line, &TextBox::Change);
    QSignalSpy multiChanges(&multi, &MultiLineTextBox::Change);
    line.setText(QStringLiteral("x"));
    multi.setText(QStringLiteral("x"));
    multi.setText(QString());
    QCOMPARE(lineChanges.count(), 1);
    QCOMPARE(multiChanges.count(), 2);
    QCOMPARE(multi.Text(), QString());
}

void TestFormRuntime::typingInTheMiddleOfTheMultiLineBoxKeepsTheCursor()
{
    // The preview box is mirrored into the input box and back at every keystroke;
    // the assignment back must not move the cursor the user is typing at.
    MultiLineTextBox multi;
    TextBox line;
    connect(&multi, &MultiLineTextBox::Change, &line, [&] { line.setText(multi.Text()); });
    connect(&line, &TextBox::Change, &multi, [&] { multi.setText(line.Text()); });
    multi.show();
    multi.setText(QStringLiteral("abcdef"));
    QTextCursor cursor = multi.textCursor();
    cursor.setPosition(3);
    multi.setTextCursor(cursor);
    QTest::keyClicks(&multi, QStringLiteral("XY"));
    QCOMPARE(multi.Text(), QStringLiteral("abcXYdef"));
    QCOMPARE(line.Text(), QStringLiteral("abcXYdef"));
    QCOMPARE(multi.textCursor().position(), 5);
}

void TestFormRuntime::assigningTheHeldTextKeepsTheCursor()
{
    MultiLineTextBox multi;
    multi.setText(QStringLiteral("hello"));
    QTextCursor cursor = multi.textCursor();
    cursor.setPosition(2);
    multi.setTextCursor(cursor);
    multi.setText(QStringLiteral("hello"));
    QCOMPARE(multi.textCursor().position(), 2);
}

void TestFormRuntime::anEditThatPutsBackTheSameTextRaisesNothing()
{
    TextBox line;
    line.setText(QStringLiteral("FFFFFF"));
    line.show();
    line.setFocus();
    QSignalSpy changes(&line, &TextBox::Change);
    // One "F" selected and typed over with "F"; then a paste of the selected text over it.
    line.setSelection(2, 1);
    QTest::keyClicks(&line, QStringLiteral("F"));
    line.setSelection(0, 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("FFF"));
    QTest::keyClick(&line, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(line.Text(), QStringLiteral("FFFFFF"));
    QCOMPARE(changes.count(), 0);
    // A real change still raises Change, once.
    line.setSelection(0, 1);
    QTest::keyClicks(&line, QStringLiteral("E"));
    QCOMPARE(line.Text(), QStringLiteral("EFFFFF"));
    QCOMPARE(changes.count(), 1);
}

void TestFormRuntime::aBoxThatRefusesLineBreaksNeverHoldsOne_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("held");
    QTest::newRow("pasted LF") << "paste"
                               << "fff\n"
                               << "fff";
    QTest::newRow("pasted CR LF") << "paste"
                                  << "ff\r\nf"
                                  << "fff";
    QTest::newRow("pasted separators")
        << "paste" << QString::fromUtf16(u"a\u2028b\u2029c\x85") << "abc";
    QTest::newRow("pasted only a break") << "paste"
                                         << "\n"
                                         << "";
    QTest::newRow("typed") << "type"
                           << "12\r34"
                           << "1234";
    QTest::newRow("assigned") << "assign"
                              << "ABC\nDEF"
                              << "ABCDEF";
    QTest::newRow("assigned CR") << "assign"
                                 << "\rAABBCC\r"
                                 << "AABBCC";
}

void TestFormRuntime::aBoxThatRefusesLineBreaksNeverHoldsOne()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, held);
    TextBox line;
    line.refuseLineBreaks();
    line.show();
    line.setFocus();
    QStringList reported;
    connect(&line, &TextBox::Change, this, [&] { reported << line.Text(); });
    if (how == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(&line, Qt::Key_V, Qt::ControlModifier);
    } else if (how == QLatin1String("type")) {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, &line, Qt::Key_unknown, QString(c), Qt::NoModifier);
    } else {
        line.setText(text);
    }
    QCOMPARE(line.Text(), held);
    // No text with a break in it was ever reported, not even for a moment.
    for (const QString &t : std::as_const(reported))
        QVERIFY2(!t.contains(u'\n') && !t.contains(u'\r'), qPrintable(t));
    if (how != QLatin1String("type"))
        QCOMPARE(reported.size(), held.isEmpty() ? 0 : 1);
}

void TestFormRuntime::theMultiLineBoxGivesBackExactlyWhatItWasGiven_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no-break space") << QString::fromUtf16(u"a\u00a0b");
    QTest::newRow("CR LF") << "one\r\ntwo\r\n";
    QTest::newRow("CR") << "one\rtwo";
    QTest::newRow("LF") << "one\ntwo";
    QTest::newRow("line separator") << QString::fromUtf16(u"one\u2028two");
    QTest::newRow("paragraph separator") << QString::fromUtf16(u"one\u2029two");
    QTest::newRow("all of them") << QString::fromUtf16(u"\r\n\r\n\r\u2028\u2029\u00a0 \t");
}

void TestFormRuntime::theMultiLineBoxGivesBackExactlyWhatItWasGiven()
{
    QFETCH(QString, text);
    // The input and preview boxes, wired as the main window wires them.
    TextBox line;
    MultiLineTextBox multi;
    int lineChanges = 0, multiChanges = 0;
    connect(&line, &TextBox::Change, this, [&] {
        ++lineChanges;
        multi.setText(line.Text());
    });
    connect(&multi, &MultiLineTextBox::Change, this, [&] {
        ++multiChanges;
        line.setText(multi.Text());
    });
    line.setText(text);
    QCOMPARE(multi.Text(), text);
    QCOMPARE(line.Text(), text);
    QCOMPARE(lineChanges, 1);
    QCOMPARE(multiChanges, 1);
    // The other way round, too.
    multi.setText(text + u'x');
    QCOMPARE(line.Text(), text + u'x');
    QCOMPARE(lineChanges, 2);
    QCOMPARE(multiChanges, 2);
}

void TestFormRuntime::anEditOfTheMultiLineBoxKeepsTheRestOfTheText()
{
    MultiLineTextBox multi;
    multi.show();
    multi.setFocus();
    const QString text = QString::fromUtf16(u"a\u00a0b\r\nc\rd\u2028e");
    multi.setText(text);
    QSignalSpy changes(&multi, &MultiLineTextBox::Change);
    multi.moveCursor(QTextCursor::Start);
    QTest::keyClicks(&multi, QStringLiteral("X"));
    QCOMPARE(multi.Text(), u'X' + text);
    // Deleting the break between b and c takes its CR LF, both characters.
    QTextCursor cursor = multi.textCursor();
    cursor.setPosition(4);
    multi.setTextCursor(cursor);
    QTest::keyClick(&multi, Qt::Key_Delete);
    QCOMPARE(multi.Text(), QString::fromUtf16(u"Xa\u00a0bc\rd\u2028e"));
    // A new line the user makes is a line feed.
    multi.moveCursor(QTextCursor::End);
    QTest::keyClick(&multi, Qt::Key_Return);
    QCOMPARE(multi.Text(), QString::fromUtf16(u"Xa\u00a0bc\rd\u2028e\n"));
    QCOMPARE(changes.count(), 3);
}

void TestFormRuntime::aFullMultiLineBoxTakesNothingMore()
{
    TextBox line;
    MultiLineTextBox multi;
    multi.setMaxLength(line.maxLength());
    connect(&line, &TextBox::Change, this, [&] { multi.setText(line.Text()); });
    connect(&multi, &MultiLineTextBox::Change, this, [&] { line.setText(multi.Text()); });
    const QString full = QString(line.maxLength() - 2, u'a') + QStringLiteral("\r\n");
    line.setText(full);
    QCOMPARE(multi.Text(), full);
    multi.show();
    multi.setFocus();
    QSignalSpy changes(&multi, &MultiLineTextBox::Change);
    multi.moveCursor(QTextCursor::Start);
    QTest::keyClicks(&multi, QStringLiteral("b"));
    QTest::keyClick(&multi, Qt::Key_Return);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(&multi, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(multi.Text(), full);
    QCOMPARE(line.Text(), full);
    // With one character selected, a paste replaces it with as much as fits: one.
    multi.moveCursor(QTextCursor::Start);
    multi.moveCursor(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QTest::keyClick(&multi, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(multi.Text(), u'p' + full.mid(1));
    QCOMPARE(line.Text(), multi.Text());
    QCOMPARE(line.Text().size(), line.maxLength());
}

void TestFormRuntime::notificationsNestAndRunToCompletionInsideTheAssignment()
{
    ScrollBar bar;
    TextBox box;
    QStringList trace;
    connect(&bar, &ScrollBar::Change, this, [&] {
        trace << QStringLiteral("bar begins");
        box.setText(QString::number(bar.Value()));
        trace << QStringLiteral("bar ends");
    });
    connect(&box, &TextBox::Change, this, [&] {
        trace << QStringLiteral("box ") + box.Text();
        // Assigning back what the bar already holds raises nothing: the cascade ends.
        (void)bar.setValue(box.Text().toInt());
    });
    trace << QStringLiteral("assign");
    QVERIFY(bar.setValue(42));
    trace << QStringLiteral("returned");
    QCOMPARE(trace, (QStringList{u"assign"_s, u"bar begins"_s, u"box 42"_s, u"bar ends"_s,
                                 u"returned"_s}));
}

void TestFormRuntime::labelsShowMarkupAsPlainText()
{
    Label markup(QStringLiteral("<b>x</b>"));
    Label plain(QStringLiteral("x"));
    Label image(QStringLiteral("<img src=x>"));
    // Rendered as rich text, "<b>x</b>" would be as narrow as "x" and the image tag
    // would vanish; as plain text the tags take their own room.
    QVERIFY(markup.sizeHint().width() > 3 * plain.sizeHint().width());
    QVERIFY(image.sizeHint().width() > 3 * plain.sizeHint().width());
    QCOMPARE(markup.Caption(), QStringLiteral("<b>x</b>"));
}

void TestFormRuntime::labelsAnswerADoubleClick()
{
    Label label(QStringLiteral("Fb："));
    label.resize(40, 20);
    label.show();
    QSignalSpy clicks(&label, &Label::DblClick);
    QTest::mouseDClick(&label, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicks.count(), 1);
}

void TestFormRuntime::labelsGrowToALineOfTheirFont()
{
    QWidget parent;
    Label label(QStringLiteral("#FFFFFF"), &parent);
    label.setFont(designFont(9));
    label.setPlaceTwips(960, 1480, 1320, 180);
    QCOMPARE(label.geometry().topLeft(), QPoint(64, 99));
    QCOMPARE(label.width(), 88);
    QVERIFY(label.height() >= label.fontMetrics().height());
}

void TestFormRuntime::twipsMapToPixels_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("one pixel") << 15 << 1;
    QTest::newRow("just under half") << 7 << 0;
    QTest::newRow("half rounds up") << 8 << 1;
    QTest::newRow("main window width") << 2400 << 160;
    QTest::newRow("main window height") << 7110 << 474;
    QTest::newRow("font button top") << 4670 << 311;
    QTest::newRow("compact bar left") << -75 << -5;
    QTest::newRow("negative half") << -8 << -1;
}

void TestFormRuntime::twipsMapToPixels()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(twipsToPixels(twips), pixels);
}

void TestFormRuntime::designFontRendersJapanese()
{
    const QFont font = designFont(9);
    const QFontInfo info(font);
    QVERIFY2(info.family().contains(QStringLiteral("CJK JP")), qPrintable(info.family()));
    const QFontMetrics metrics(font);
    for (QChar c : QStringLiteral("背景色文字の出力閉じるスポイトフォント"))
        QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
}

namespace {

class PlainForm : public Form
{
public:
    int loads = 0;

protected:
    void Form_Load() override { ++loads; }
};

} // namespace

void TestFormRuntime::designFontsNameInstalledFaces()
{
    // A font that names a family that is not installed sends every text it draws through
    // fontconfig's fallback sort before its substitutes are tried.
    const QStringList installed = QFontDatabase::families();
    const QString gothic = designFont(9).family();
    const QString proportional = designProportionalFont(9).family();
    QVERIFY2(installed.contains(gothic), qPrintable(gothic));
    QVERIFY2(installed.contains(proportional), qPrintable(proportional));
    QVERIFY2(gothic != proportional, qPrintable(gothic));
    QCOMPARE(QFontInfo(designProportionalFont(9)).family(), proportional);
}

void TestFormRuntime::frameDrawsItsBorderAndCaption()
{
    QWidget window;
    window.resize(200, 120);
    Frame frame(QStringLiteral("背景色"), &window);
    frame.setFont(designFont(9));
    frame.setGeometry(0, 0, 150, 90);
    const QImage image = frame.grab().toImage();
    const QColor background = frame.palette().color(QPalette::Window);
    const int captionHeight = frame.fontMetrics().height();

    // The border: the left edge below the caption and the bottom edge.
    QVERIFY(image.pixelColor(0, 60) != background);
    QVERIFY(image.pixelColor(75, image.height() - 1) != background);
    // Inside the border nothing is drawn.
    QCOMPARE(image.pixelColor(75, 60), background);
    // The caption: dark pixels where its text stands, none beyond it on that line.
    auto darkPixels = [&](int fromX, int toX) {
        int n = 0;
        for (int y = 0; y < captionHeight; ++y)
            for (int x = fromX; x < toX; ++x)
                n += image.pixelColor(x, y).lightness() < 100;
        return n;
    };
    const int captionEnd = 8 + frame.fontMetrics().horizontalAdvance(frame.title());
    QVERIFY(darkPixels(6, captionEnd) > 20);
    QCOMPARE(darkPixels(captionEnd + 4, 150), 0);
}

void TestFormRuntime::iconFromPixelDirectoryHoldsEverySize()
{
    const QIcon icon = iconFromPixelDirectory(QStringLiteral(":/pigmora/icons"));
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {16, 32, 64, 128})
        QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    // Rendered from the scalable icon: the page in its middle is opaque.
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(image.pixelColor(12, 28).alpha(), 255);
    QVERIFY(iconFromPixelDirectory(QStringLiteral(":/no/such/directory")).isNull());

    // The same pixels as the scalable icon drawn at that size, channel for channel.
    QImageReader svg(QStringLiteral(":/pigmora/pigmora.svg"), "svg");
    svg.setScaledSize(QSize(32, 32));
    const QImage drawn = svg.read().convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!drawn.isNull(), qPrintable(svg.errorString()));
    const QImage read = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb a = drawn.pixel(x, y), b = read.pixel(x, y);
            QVERIFY2(qAbs(qRed(a) - qRed(b)) <= 1 && qAbs(qGreen(a) - qGreen(b)) <= 1 &&
                         qAbs(qBlue(a) - qBlue(b)) <= 1 && qAlpha(a) == qAlpha(b),
                     qPrintable(QStringLiteral("(%1,%2): %3 read as %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(a, 8, 16, QLatin1Char('0'))
                                    .arg(b, 8, 16, QLatin1Char('0'))));
        }
    }
}

void TestFormRuntime::iconFromPixelDirectoryReadsEachSquareInItsOwnColours()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(QDir(dir.path()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    // A 2x2 square: red, green / blue, half-transparent white, in that byte order.
    write(QStringLiteral("two.rgba"), QByteArray::fromHex("ff0000ff"
                                                          "00ff00ff"
                                                          "0000ffff"
                                                          "ffffff80"));
    // Three pixels make no square; another suffix is not read at all.
    write(QStringLiteral("three.rgba"), QByteArray(12, '\xff'));
    write(QStringLiteral("four.png"), QByteArray(16, '\xff'));
    write(QStringLiteral("empty.rgba"), QByteArray());

    const QIcon icon = iconFromPixelDirectory(dir.path());
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(2, 2)});
    const QImage image = icon.pixmap(QSize(2, 2)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.pixel(0, 0), qRgba(255, 0, 0, 255));
    QCOMPARE(image.pixel(1, 0), qRgba(0, 255, 0, 255));
    QCOMPARE(image.pixel(0, 1), qRgba(0, 0, 255, 255));
    QCOMPARE(qAlpha(image.pixel(1, 1)), 0x80);
    QVERIFY(qAbs(qRed(image.pixel(1, 1)) - 255) <= 1);
}

void TestFormRuntime::aHiddenFormKeepsTheRunAlive()
{
    PlainForm main, bar;
    QSignalSpy ended(&FormRuntime::instance(), &FormRuntime::LastFormUnloaded);
    main.Show();
    main.Show();
    QCOMPARE(main.loads, 1);
    main.Hide();
    bar.Show();
    QVERIFY(main.isLoaded());
    bar.Unload();
    QCOMPARE(ended.count(), 0);
    QCOMPARE(Form::loadedCount(), 1);
    main.Unload();
    QCOMPARE(ended.count(), 1);
    main.Unload();
    QCOMPARE(ended.count(), 1);
}

void TestFormRuntime::theRunEndsOnlyWithTheLastLoadedFormInARealEventLoop()
{
    // Qt on its own quits when the last visible window closes; here the hidden main
    // form must keep the loop running after the other form's close box.
    QApplication::setQuitOnLastWindowClosed(true);
    FormRuntime::endRunWithLastForm();
    PlainForm main, other;
    bool stillRunningAfterClose = false;
    QTimer::singleShot(0, this, [&] {
        main.Show();
        other.Show();
        main.Hide();
        other.close();
    });
    QTimer::singleShot(50, this, [&] {
        stillRunningAfterClose = true;
        main.Unload();
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    const int rc = QCoreApplication::exec();
    QVERIFY(stillRunningAfterClose);
    QCOMPARE(rc, 0);
    QVERIFY(!other.isLoaded());
}

void TestFormRuntime::realMessageBoxIsTitledAndShowsThePrompt()
{
    MessageBoxAnswer answer([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
    MsgBox(QStringLiteral("<b>plain</b>"));
    QCOMPARE(answer.title, QStringLiteral("pigmora"));
    QCOMPARE(answer.text, QStringLiteral("<b>plain</b>"));
}

PIGMORA_TEST_MAIN(TestFormRuntime)
#include "tst_formruntime.moc"
