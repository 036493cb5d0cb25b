// The panel against a real settings file in a temporary current directory: start-up,
// closing, bad contents, and paths that are not regular files.

#include "settingsfixture.h"
#include "support/messageboxanswer.h"
#include "support/messagerecorder.h"
#include "support/panelstate.h"
#include "support/testmain.h"

#include "panel/form1.h"
#include "settings/panelsettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace settingstest;

namespace {

// Compared whole with the recorded messages, so it has to match the panel's wording character for
// character.
const QString RefusalMessage = QStringLiteral("0～9,A～Fの文字以外は入力出来ません");
// Only the start of the message: the tests look for this prefix and, where it matters, for the
// reason somewhere in the same text.
const QString SaveFailed = QStringLiteral("設定を pigmora.ini に保存できませんでした。");

// The ten lines with line n (1-based) set to text and the others empty.
QByteArray lines(std::initializer_list<std::pair<int, QByteArray>> set)
{
    // n has to be from 1 to 10, since it indexes this list directly. join puts a break between the
    // lines and the last one is added after it, so {{1, " 12 "}} gives " 12 " and ten line breaks,
    // 24 bytes in all.
    QByteArrayList l(10);
    for (const auto &[n, text] : set)
        l[n - 1] = text;
    return l.join("\r\n") + "\r\n";
}

// Leaves the panel by Command4, the way out that saves, unlike the frame's close box. A QVERIFY
// that fails in here returns from this helper only: the caller goes on, with the test already
// marked as failed.
void showAndClose(panel::Form1 &form)
{
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.Command4, Qt::LeftButton);
    QVERIFY(!form.isLoaded());
}

// Uses lstat, so a link is described itself and not what it points to; the tests rely on this to
// see that a link is still a link. The struct starts zeroed, so a failed call does not hand back
// indeterminate fields.
struct stat statOf(const QString &path)
{
    struct stat st
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

} // namespace

// Each test makes its own WorkDirectory, so no settings file passes from one test to the next. A
// slot whose name ends in _data fills the rows for the slot of the same name without it, which
// then runs once for each row.
class TestPanelSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstRunCreatesTheDefaultFileAndShowsIt();
    void closingSavesAndTheNextStartBringsThePanelBack();
    void theFrameCloseBoxLeavesTheFileAsItWas();
    void aNameDifferingInLetterCaseIsNotTheSettingsFile();
    void anUnlistableDirectoryKeepsItsFile();
    void startsFromWhatTheFileHolds_data();
    void startsFromWhatTheFileHolds();
    void hugeFilesAreReadOnlyAsFarAsTenLinesNeed_data();
    void hugeFilesAreReadOnlyAsFarAsTenLinesNeed();
    void markupCaptionsStayPlainTextThroughSaveAndRestore();
    void aPastedLineBreakNeverReachesTheFile();
    void aWritableFileInAReadOnlyDirectoryIsSavedInPlace_data();
    void aWritableFileInAReadOnlyDirectoryIsSavedInPlace();
    void aFailedWriteInPlacePutsTheOldContentsBack();
    void theReplacedFileKeepsItsOwnerAndMode();
    void savesRemoveOnlyTheirOwnStaleTemporaryFiles_data();
    void savesRemoveOnlyTheirOwnStaleTemporaryFiles();
    void pathsThatAreNotRegularFilesAreNeverReplaced_data();
    void pathsThatAreNotRegularFilesAreNeverReplaced();
    void theRealMessageBoxTellsWhySavingFailed();
};

void TestPanelSettings::firstRunCreatesTheDefaultFileAndShowsIt()
{
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    MessageRecorder messages;
    // Stays unloaded, so its preview colours are the design's and can be compared with those of
    // the loaded form.
    panel::Form1 untouched;
    panel::Form1 form;
    form.Load();

    QCOMPARE(readFile(dir.settingsPath()), DefaultFile);
    QCOMPARE(PanelState::of(form), PanelState::defaults());
    // No slider moved, so the preview keeps its design colours.
    QCOMPARE(form.Text3->BackColor(), untouched.Text3->BackColor());
    QCOMPARE(form.Text3->ForeColor(), untouched.Text3->ForeColor());
    QCOMPARE(messages.messages, QStringList());
    // The new file is alone in the directory: creating it leaves no temporary file behind.
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("pigmora.ini")});
}

void TestPanelSettings::closingSavesAndTheNextStartBringsThePanelBack()
{
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    MessageRecorder messages;
    {
        // This form is gone before the next one loads, so the values can reach the second form
        // only through the file.
        panel::Form1 form;
        form.Load();
        QVERIFY(form.HScroll1->setValue(170));
        QVERIFY(form.HScroll2->setValue(187));
        QVERIFY(form.HScroll3->setValue(204));
        showAndClose(form);
    }
    QCOMPARE(readFile(dir.settingsPath()),
             QByteArray(" 170 \r\n 187 \r\n 204 \r\n 0 \r\n 0 \r\n 0 \r\n"
                        "AABBCC\r\n000000\r\nAABBCC\r\nBLACK\r\n"));

    panel::Form1 untouched;
    panel::Form1 again;
    again.Load();
    // The three moved sliders get their numbers as value labels. Those of the text group keep the
    // designed "111", because restoring 0 to a slider already at 0 changes nothing.
    PanelState expected = PanelState::defaults()
                              .slider(0, 170)
                              .slider(1, 187)
                              .slider(2, 204)
                              .with(&PanelState::Text2, QStringLiteral("AABBCC"))
                              .with(&PanelState::Label7, QStringLiteral("AABBCC"));
    QCOMPARE(PanelState::of(again), expected);
    // The text sliders were already at 0: nothing ran for them.
    QCOMPARE(again.Text3->ForeColor(), untouched.Text3->ForeColor());
    QCOMPARE(again.Text3->BackColor(), platform::rgbToColourValue(170, 187, 204));
    QCOMPARE(messages.messages, QStringList());
}

void TestPanelSettings::theFrameCloseBoxLeavesTheFileAsItWas()
{
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    // Most lines are empty, which a save of the whole panel would not leave so; together with the
    // slider moved to 99 below, any save on closing would show in the bytes.
    const QByteArray saved = lines({{1, " 12 "}, {9, "kept"}});
    QVERIFY(writeFile(dir.settingsPath(), saved));
    panel::Form1 form;
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.HScroll1->setValue(99));
    QVERIFY(form.close());
    QVERIFY(!form.isLoaded());
    QCOMPARE(readFile(dir.settingsPath()), saved);
}

void TestPanelSettings::aNameDifferingInLetterCaseIsNotTheSettingsFile()
{
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    // Holds 1 for the first slider, so a panel that took this file for its own would show 1
    // instead of the default 255. This needs a file system that tells letter case apart.
    const QByteArray other = lines({{1, " 1 "}});
    QVERIFY(writeFile(dir.filePath(QStringLiteral("Pigmora.ini")), other));
    panel::Form1 form;
    form.Load();
    QCOMPARE(PanelState::of(form), PanelState::defaults());
    QCOMPARE(readFile(dir.settingsPath()), DefaultFile);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("Pigmora.ini"))), other);
}

void TestPanelSettings::anUnlistableDirectoryKeepsItsFile()
{
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    // Mode 0300 below still allows new entries in the directory. Code that looked for the name in
    // a listing would find nothing and could write the defaults over this file; the 12 and the
    // final comparison would both show it.
    const QByteArray saved = lines({{1, " 12 "}});
    QVERIFY(writeFile(dir.settingsPath(), saved));
    // Search permission only: the file can be opened by name, the directory not listed.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0300) == 0);
    {
        PermissionsHonoured honoured;
        // If the listing works in spite of the mode, the test would prove nothing, so it fails
        // here. The mode is put back first because QFAIL returns at once.
        if (QDir(dir.path()).entryList().contains(QStringLiteral("pigmora.ini"))) {
            ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
            QFAIL("the directory is listed whatever its mode says");
        }
        panel::Form1 form;
        form.Load();
        QCOMPARE(form.HScroll1->Value(), 12);
    }
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0700) == 0);
    QCOMPARE(readFile(dir.settingsPath()), saved);
}

void TestPanelSettings::startsFromWhatTheFileHolds_data()
{
    // Each row gives the raw bytes of the file, the panel expected after loading it, and how many
    // times the refusal message is to appear.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<PanelState>("expected");
    QTest::addColumn<int>("refusals");

    const PanelState design = PanelState::design();
    const PanelState defaults = PanelState::defaults();

    // Numbers, tried on line 4 (text red, designed at 0), with line 10 naming the label
    // so that the colour-name table does not matter here.
    const std::pair<const char *, int> numbers[] = {
        {" 255 ", 255}, {"255", 255}, {"18.5", 18}, {"19.5", 20}, {"-0", 0},
        {"+5", 5},      {"-1", -1},   {"256", -1},  {"300", -1},  {"99999999999999999999", -1},
        {"2 5", -1},    {"abc", -1},  {"1e2", -1},  {"0x10", -1},
    };
    // A value of -1 marks text that is not taken, which leaves the slider at its designed 0.
    // Halves go to the even neighbour: 18.5 gives 18, but 19.5 gives 20.
    for (const auto &[text, value] : numbers) {
        PanelState s = design.with(&PanelState::Label8, QStringLiteral("n"));
        // Zero is left out together with -1, since the slider already stands at 0 and nothing runs
        // for it. For 20 the value label becomes "20" and the code box "140000", the red part
        // being 14 in hexadecimal and the other two still 0.
        if (value > 0)
            s = s.slider(3, value).with(&PanelState::Text4, QString::asprintf("%02X0000", value));
        QTest::addRow("line 4 \"%s\"", text) << lines({{4, text}, {10, "n"}}) << s << 0;
    }

    // Code lines: shorter than six characters stay in the box unparsed; six or more
    // with a refused character among the first six show the refusal once and leave the
    // box empty, after the red slider took the first two digits.
    QTest::newRow("code of 5 with a refused character")
        << lines({{7, "12G45"}}) << design.with(&PanelState::Text2, QStringLiteral("12G45")) << 0;
    // 12 in hexadecimal is 18, so the red slider moves and the name label becomes 12FFFF with
    // green and blue still at 255. The G then stops the reading and the box is emptied.
    const PanelState refused = design.slider(0, 18)
                                   .with(&PanelState::Text2, QString())
                                   .with(&PanelState::Label7, QStringLiteral("12FFFF"));
    QTest::newRow("code of 6 with a refused character") << lines({{7, "12G456"}}) << refused << 1;
    QTest::newRow("code of 7 with a refused character") << lines({{7, "12G4567"}}) << refused << 1;
    // The first two digits give 0, where the red text slider already stands, so no slider or name
    // label changes and only the box is emptied.
    QTest::newRow("text code refused")
        << lines({{8, "00G000"}}) << design.with(&PanelState::Text4, QString()) << 1;

    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + DefaultFile << defaults << 0;
    // The byte FF cannot occur in UTF-8; it is read as the replacement character U+FFFD and the
    // rest of the line is kept.
    QTest::newRow("invalid UTF-8")
        << lines({{9, "ab\xFF"}}) << design.with(&PanelState::Label7, QStringLiteral("ab\uFFFD"))
        << 0;
    QTest::newRow("NUL bytes") << lines({{1, QByteArray(" 1\0002 ", 6)},
                                         {7, QByteArray("ff\0fff", 6)}})
                               << design.with(&PanelState::Text2, QString()) << 1;
    QTest::newRow("no final newline") << DefaultFile.chopped(2) << defaults << 0;
    QTest::newRow("more than ten lines") << DefaultFile + " 7 \r\nextra\r\n" << defaults << 0;
    // replace changes the array it is called on, so each of these two rows works on a copy and
    // DefaultFile stays as it is for the other tests.
    QByteArray cr = DefaultFile, lf = DefaultFile;
    QTest::newRow("CR endings") << cr.replace("\r\n", "\r") << defaults << 0;
    QTest::newRow("LF endings") << lf.replace("\r\n", "\n") << defaults << 0;
    QTest::newRow("empty file") << QByteArray() << design << 0;
    // Only red and green are given: 10 and 20 are 0A and 14, and blue keeps its designed 255,
    // hence 0A14FF in both the box and the name label.
    QTest::newRow("missing lines keep their controls")
        << QByteArray(" 10 \r\n 20 \r\n")
        << design.slider(0, 10)
               .slider(1, 20)
               .with(&PanelState::Text2, QStringLiteral("0A14FF"))
               .with(&PanelState::Label7, QStringLiteral("0A14FF"))
        << 0;
}

void TestPanelSettings::startsFromWhatTheFileHolds()
{
    QFETCH(QByteArray, file);
    QFETCH(PanelState, expected);
    QFETCH(int, refusals);

    WorkDirectory dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.settingsPath(), file));
    MessageRecorder messages;
    panel::Form1 form;
    form.Load();

    QCOMPARE(PanelState::of(form), expected);
    // The same message is expected once per refusal, so a message too many fails the row as surely
    // as one too few.
    QStringList expectedMessages;
    for (int i = 0; i < refusals; ++i)
        expectedMessages << RefusalMessage;
    QCOMPARE(messages.messages, expectedMessages);
    // Reading never rewrites the file.
    QCOMPARE(readFile(dir.settingsPath()), file);
}

void TestPanelSettings::hugeFilesAreReadOnlyAsFarAsTenLinesNeed_data()
{
    // The rows give just the beginning of the file; the test then stretches it with NUL bytes.
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<PanelState>("expected");
    // 64 GiB, far more than this process could hold: reading it whole would fail.
    QTest::newRow("one endless line") << QByteArray("1") << PanelState::design();
    // The ten lines are complete before the NUL bytes begin, so the tail must not change what they
    // give. In the row above the first line never ends, and the 1 at its start must not count as a
    // number.
    QTest::newRow("ten lines and an endless tail") << DefaultFile << PanelState::defaults();
}

void TestPanelSettings::hugeFilesAreReadOnlyAsFarAsTenLinesNeed()
{
    QFETCH(QByteArray, start);
    QFETCH(PanelState, expected);
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.settingsPath(), start));
    // The size is worked out in qint64 because 64 << 30 is 2 to the power 36, more than a 32-bit
    // int can hold.
    QFile file(dir.settingsPath());
    // A sparse file: it takes no room on the disk, and reads as NUL bytes.
    QVERIFY2(file.resize(qint64(64) << 30), "the temporary directory holds no sparse 64 GiB file");
    panel::Form1 form;
    form.Load();
    QCOMPARE(PanelState::of(form), expected);
}

void TestPanelSettings::markupCaptionsStayPlainTextThroughSaveAndRestore()
{
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.settingsPath(), lines({{9, "<img src=x>"}, {10, "<b>bold</b>"}})));
    {
        panel::Form1 form;
        form.Load();
        QCOMPARE(form.Label7->Caption(), QStringLiteral("<img src=x>"));
        QCOMPARE(form.Label8->Caption(), QStringLiteral("<b>bold</b>"));
        // With the plain text format the label shows the tags as characters instead of drawing
        // bold text or looking for an image.
        QCOMPARE(form.Label7->textFormat(), Qt::PlainText);
        showAndClose(form);
    }
    QCOMPARE(readFile(dir.settingsPath()).split('\n').mid(8, 2),
             QByteArrayList({"<img src=x>\r", "<b>bold</b>\r"}));
    panel::Form1 again;
    again.Load();
    QCOMPARE(again.Label7->Caption(), QStringLiteral("<img src=x>"));
    QCOMPARE(again.Label8->Caption(), QStringLiteral("<b>bold</b>"));
}

void TestPanelSettings::aPastedLineBreakNeverReachesTheFile()
{
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    MessageRecorder messages;
    {
        panel::Form1 form;
        form.Load();
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Too short to be parsed as a code, it stays in the box as it was pasted.
        form.Text2->setFocus();
        // The paste has to replace the six characters already in the box; added to them, it would
        // make a text long enough to be read as a code.
        form.Text2->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("fff\n"));
        QTest::keyClick(form.Text2, Qt::Key_V, Qt::ControlModifier);
        // The break is already gone when the text lands in the box, before any save. In the file
        // it would push the lines after it down by one, and the next start would read them into
        // the wrong controls.
        QCOMPARE(form.Text2->Text(), QStringLiteral("fff"));
        showAndClose(form);
    }
    QCOMPARE(readFile(dir.settingsPath()),
             QByteArray(" 255 \r\n 255 \r\n 255 \r\n 0 \r\n 0 \r\n 0 \r\n"
                        "fff\r\n000000\r\nffffff\r\nBLACK\r\n"));
    panel::Form1 again;
    again.Load();
    QCOMPARE(PanelState::of(again),
             PanelState::defaults().with(&PanelState::Text2, QStringLiteral("fff")));
    QCOMPARE(messages.messages, QStringList());
}

void TestPanelSettings::aWritableFileInAReadOnlyDirectoryIsSavedInPlace_data()
{
    // With throughLink the panel runs in another directory, where pigmora.ini is a link to the
    // file; the directory that refuses new files is the one holding the target.
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("the file") << false;
    QTest::newRow("a link to it") << true;
}

void TestPanelSettings::aWritableFileInAReadOnlyDirectoryIsSavedInPlace()
{
    QFETCH(bool, throughLink);
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    const QString fixed = dir.filePath(QStringLiteral("fixed"));
    const QString linked = dir.filePath(QStringLiteral("linked"));
    QVERIFY(QDir().mkdir(fixed) && QDir().mkdir(linked));
    const QString file = fixed + QStringLiteral("/pigmora.ini");
    QVERIFY(writeFile(file, lines({{1, " 12 "}})));
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0640) == 0);
    // A relative link target counts from the directory the link stands in, so it starts with ".."
    // whatever the current directory is.
    const QString link = linked + QStringLiteral("/pigmora.ini");
    if (throughLink)
        QVERIFY(::symlink("../fixed/pigmora.ini", QFile::encodeName(link).constData()) == 0);
    QVERIFY(::chmod(QFile::encodeName(fixed).constData(), 0555) == 0);
    // Taken after the last chmod of the file, so that inode and mode can be compared with what the
    // save leaves.
    const struct stat before = statOf(file);

    MessageRecorder messages;
    {
        // Without this, root could create a file in the 0555 directory and the save would not have
        // to write in place. It comes after the set-up and ends with the block, as does the change
        // of current directory.
        PermissionsHonoured honoured;
        CurrentDirectoryIn in(throughLink ? linked : fixed);
        QVERIFY(in.entered());
        panel::Form1 form;
        form.Load();
        QCOMPARE(form.HScroll1->Value(), 12);
        QVERIFY(form.HScroll1->setValue(170));
        showAndClose(form);
    }
    QVERIFY(::chmod(QFile::encodeName(fixed).constData(), 0700) == 0);
    QCOMPARE(messages.messages, QStringList());
    QCOMPARE(readFile(file), QByteArray(" 170 \r\n 255 \r\n 255 \r\n 0 \r\n 0 \r\n 0 \r\n"
                                        "AAFFFF\r\n000000\r\nAAFFFF\r\n#000000\r\n"));
    // The same file, written where it stands, with its mode; nothing left beside it.
    const struct stat after = statOf(file);
    // An equal inode number shows that the file was written where it stands; putting a new file in
    // its place by rename would have changed the number.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(entriesOf(fixed), QStringList{QStringLiteral("pigmora.ini")});
    if (throughLink)
        QVERIFY(S_ISLNK(statOf(link).st_mode));
}

void TestPanelSettings::aFailedWriteInPlacePutsTheOldContentsBack()
{
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    const QString fixed = dir.filePath(QStringLiteral("fixed"));
    QVERIFY(QDir().mkdir(fixed));
    const QString file = fixed + QStringLiteral("/pigmora.ini");
    // This comes to 32 bytes: 4 and 8 characters of text and ten line breaks of two bytes.
    const QByteArray old = lines({{1, " 12 "}, {9, "old name"}});
    QVERIFY(writeFile(file, old));
    QVERIFY(::chmod(QFile::encodeName(fixed).constData(), 0555) == 0);

    MessageRecorder messages;
    {
        PermissionsHonoured honoured;
        CurrentDirectoryIn in(fixed);
        QVERIFY(in.entered());
        panel::Form1 form;
        form.Load();
        // The new file is longer than the system lets this process make a file: the
        // write stops part of the way in. SIGXFSZ keeps its default action, which ends
        // the process, unless the save itself keeps it off.
        form.Label7->setCaption(QString(200, u'x'));
        // The limit holds for the whole process, so the old one is kept and set again straight
        // after the save, before any check can leave the test.
        struct rlimit saved;
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_DFL);
        // Only the soft limit goes down; with the hard limit untouched the process may raise it
        // again. At 52 bytes the old contents still fit when they are put back, but the new ones,
        // with a label of 200 characters, do not.
        struct rlimit small = saved;
        small.rlim_cur = rlim_t(old.size() + 20);
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        // The result is kept and checked later, because a QVERIFY failing here would return with
        // the small limit and the default signal action still in force.
        const bool savedOk = settings::savePanel(form);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // signal returns the action that was in force until now. This one call therefore restores
        // the earlier handler and tells what the save left behind.
        const auto afterSave = std::signal(SIGXFSZ, previousHandler);
        QVERIFY(!savedOk);
        // The save gives the signal its action back.
        QVERIFY(afterSave == SIG_DFL);
    }
    QVERIFY(::chmod(QFile::encodeName(fixed).constData(), 0700) == 0);
    QCOMPARE(messages.messages.size(), 1);
    QVERIFY2(messages.messages.first().startsWith(SaveFailed),
             qPrintable(messages.messages.first()));
    // The old bytes are compared whole: neither a part of the new text nor a shortened file may
    // remain.
    QCOMPARE(readFile(file), old);
    QCOMPARE(entriesOf(fixed), QStringList{QStringLiteral("pigmora.ini")});
}

void TestPanelSettings::theReplacedFileKeepsItsOwnerAndMode()
{
    // The test command runs this test as root (as-root.sh).
    QVERIFY2(::geteuid() == 0, "only root may give a file to another user: run through as-root.sh");
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.settingsPath(), lines({{1, " 12 "}})));
    // The owner is a user other than the one running the test, and 0604 is a mode a newly made
    // file would hardly get by itself, so both have to be copied on purpose to come out equal.
    const QByteArray path = QFile::encodeName(dir.settingsPath());
    QVERIFY(::chown(path.constData(), 65534, 65534) == 0);
    QVERIFY(::chmod(path.constData(), 0604) == 0);
    const struct stat before = statOf(dir.settingsPath());
    {
        panel::Form1 form;
        form.Load();
        QVERIFY(form.HScroll1->setValue(170));
        showAndClose(form);
    }
    const struct stat after = statOf(dir.settingsPath());
    QVERIFY(readFile(dir.settingsPath()).startsWith(" 170 \r\n"));
    // A new file took the old one's place, with its owner, group and mode.
    QVERIFY(after.st_ino != before.st_ino);
    QCOMPARE(after.st_uid, uid_t(65534));
    QCOMPARE(after.st_gid, gid_t(65534));
    // The mask takes off the file type bits and leaves the permissions with the set-id and sticky
    // bits.
    QCOMPARE(after.st_mode & 07777, mode_t(0604));
}

void TestPanelSettings::savesRemoveOnlyTheirOwnStaleTemporaryFiles_data()
{
    // Through a link, the file being replaced has another name and another directory than the
    // pigmora.ini the panel opens.
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("beside the file") << false;
    QTest::newRow("beside a link's target") << true;
}

void TestPanelSettings::savesRemoveOnlyTheirOwnStaleTemporaryFiles()
{
    QFETCH(bool, throughLink);
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    // work is the current directory of the saves; shared holds the real file when pigmora.ini is a
    // link.
    const QString work = dir.filePath(QStringLiteral("work"));
    const QString shared = dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(work) && QDir().mkdir(shared));
    // Where the file the saves replace stands, and its name.
    const QString home = throughLink ? shared : work;
    // The temporary names below are built from this name, so through a link they start with
    // .team.ini and not with .pigmora.ini.
    const QString name = throughLink ? QStringLiteral("team.ini") : QStringLiteral("pigmora.ini");
    QVERIFY(writeFile(home + u'/' + name, DefaultFile));
    if (throughLink) {
        QVERIFY(::symlink("../shared/team.ini",
                          QFile::encodeName(work + QStringLiteral("/pigmora.ini")).constData()) ==
                0);
    }

    QStringList kept, gone;
    const QByteArray contents = " 1 \r\n";
    // Makes one entry, dates it and notes what should become of it. kind chooses a directory, a
    // dangling link, a file of another user or a plain file. Entries in work beside a linked file
    // are not noted here, since that directory is compared as a whole.
    const auto make = [&](const QString &in, const QString &entry, const char *kind, bool old,
                          bool goes) {
        const QByteArray path = QFile::encodeName(in + u'/' + entry);
        if (qstrcmp(kind, "dir") == 0)
            QVERIFY(::mkdir(path.constData(), 0700) == 0);
        else if (qstrcmp(kind, "link") == 0)
            QVERIFY(::symlink("nowhere", path.constData()) == 0);
        else
            QVERIFY(writeFile(QFile::decodeName(path), contents));
        if (qstrcmp(kind, "foreign") == 0)
            QVERIFY(::chown(path.constData(), 65534, 65534) == 0);
        // Two hours untouched, far longer than any save takes, or one minute.
        const time_t when = ::time(nullptr) - (old ? 7200 : 60);
        // Sets both access and modification time. AT_SYMLINK_NOFOLLOW dates the link itself;
        // following it would fail, because its target does not exist.
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        QVERIFY(::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
        if (in == home)
            (goes ? gone : kept) << entry;
    };
    // The user's own files beside the settings file, named as a person names a copy.
    for (const char *suffix : {".backup", ".202412", ".Ab12Cd", ".000000"})
        make(home, name + QLatin1String(suffix), "file", true, false);
    make(home, name + QStringLiteral(".linked"), "link", true, false);
    make(home, name + QStringLiteral(".folder"), "dir", true, false);
    // Names near the saves' own that are not theirs.
    const QString temporary = u'.' + name + QStringLiteral(".saving-");
    // Each of these four misses the pattern in one way: five characters at the end, seven
    // characters, a hyphen among the six, and no dot in front.
    make(home, temporary + QStringLiteral("Ab12C"), "file", true, false);
    make(home, temporary + QStringLiteral("Ab12Cd7"), "file", true, false);
    make(home, temporary + QStringLiteral("Ab-2Cd"), "file", true, false);
    make(home, name + QStringLiteral(".saving-Ab12Cd"), "file", true, false);
    // folder, linked and nobody have six letters each, so these names do fit the pattern. What
    // must save the entries is that they are a directory, a link and another user's file.
    make(home, temporary + QStringLiteral("folder"), "dir", true, false);
    make(home, temporary + QStringLiteral("linked"), "link", true, false);
    // Giving a file to another user needs root, so this case is left out for anyone else.
    if (::geteuid() == 0)
        make(home, temporary + QStringLiteral("nobody"), "foreign", true, false);
    if (throughLink) {
        // Named after the link, not after the file the saves replace.
        make(home, QStringLiteral(".pigmora.ini.saving-Ab12Cd"), "file", true, false);
        make(work, QStringLiteral("pigmora.ini.backup"), "file", true, false);
        make(work, QStringLiteral(".pigmora.ini.saving-Ab12Cd"), "file", true, false);
    }
    // A save's own file: a fresh one may be another instance's save still running.
    make(home, temporary + QStringLiteral("Zz99zz"), "file", false, false);
    // These two have the right name, kind, owner and age together, and are the only ones a save is
    // expected to remove.
    make(home, temporary + QStringLiteral("Ab12Cd"), "file", true, true);
    make(home, temporary + QStringLiteral("000000"), "file", true, true);
    // Read after the last entry is made and before the first save, so that any change in work
    // comes from the saves.
    const QStringList workBefore = entriesOf(work);

    CurrentDirectoryIn in(work);
    QVERIFY(in.entered());
    // Several saves in a row, so that a temporary file left by one of them would show up as an
    // extra entry as well.
    for (int save = 0; save < 3; ++save) {
        panel::Form1 form;
        form.Load();
        QVERIFY(settings::savePanel(form));
    }

    kept << name;
    // entriesOf gives its names sorted, so these have to be sorted too before the joined texts can
    // match.
    kept.sort();
    // Joined, so that a failure names the entries.
    QCOMPARE(entriesOf(home).join(u' '), kept.join(u' '));
    if (throughLink)
        QCOMPARE(entriesOf(work).join(u' '), workBefore.join(u' '));
    // A name that is still there could stand for a file that was overwritten, so the contents are
    // read too. The settings file is passed over, having been saved anew, and so are links and
    // directories.
    for (const QString &entry : kept) {
        const QString path = home + u'/' + entry;
        if (entry != name && QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
            QCOMPARE(readFile(path), contents);
    }
}

void TestPanelSettings::pathsThatAreNotRegularFilesAreNeverReplaced_data()
{
    // kind chooses what is put at the settings path, and reason is a text the failure message must
    // contain. The last row is a regular file, but one of mode 000, so its reason differs.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString notRegular = QStringLiteral("通常のファイルではありません");
    QTest::newRow("directory") << "directory" << notRegular;
    QTest::newRow("named pipe") << "pipe" << notRegular;
    QTest::newRow("link to a device") << "device" << notRegular;
    QTest::newRow("dangling link") << "dangling" << notRegular;
    QTest::newRow("unreadable file")
        << "unreadable" << QStringLiteral("書き込みが許可されていません");
}

void TestPanelSettings::pathsThatAreNotRegularFilesAreNeverReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.settingsPath());
    const QByteArray device = QFile::encodeName(dir.filePath(QStringLiteral("null-device")));
    const QByteArray unreadable = lines({{1, " 12 "}});

    if (kind == u"directory") {
        QVERIFY(::mkdir(path.constData(), 0700) == 0);
    } else if (kind == u"pipe") {
        // Opening a pipe for reading waits until someone opens it for writing, so a start that
        // simply opened the path would hang here.
        QVERIFY(::mkfifo(path.constData(), 0600) == 0);
    } else if (kind == u"device") {
        // A device node of the test's own, the same as /dev/null: if the save did
        // replace the device, no device of the system is harmed.
        QVERIFY2(::mknod(device.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0,
                 "a device node needs root (CAP_MKNOD): run through as-root.sh");
        QVERIFY(::symlink("null-device", path.constData()) == 0);
    } else if (kind == u"dangling") {
        // The directory in the link's target does not exist either, so the path can be neither
        // read nor created through the link.
        QVERIFY(::symlink("nowhere/pigmora.ini", path.constData()) == 0);
    } else {
        QVERIFY(writeFile(dir.settingsPath(), unreadable));
        QVERIFY(::chmod(path.constData(), 0) == 0);
    }
    // Taken from the entry itself, so for the two link rows it is the link that must stay
    // unchanged.
    const struct stat before = statOf(dir.settingsPath());
    const QStringList entriesBefore = entriesOf(dir.path());

    MessageRecorder messages;
    PermissionsHonoured honoured;
    // Makes sure that the file really is refused, or the row would prove nothing. The kind is
    // tested first, so in the other rows nothing is opened; opening the pipe here would block.
    QVERIFY2(kind != u"unreadable" || !QFile(dir.settingsPath()).open(QIODevice::ReadOnly),
             "the file is read whatever its mode says");
    panel::Form1 form;
    form.Load();
    // Nothing could be read and no default file is made, so the panel shows its design and stays
    // silent until the save.
    QCOMPARE(PanelState::of(form), PanelState::design());
    QCOMPARE(messages.messages, QStringList());

    QVERIFY(form.HScroll1->setValue(1));
    showAndClose(form);
    // The failed save is told once, and showAndClose has already checked that the panel closed in
    // spite of it.
    QCOMPARE(messages.messages.size(), 1);
    QVERIFY2(messages.messages.first().startsWith(SaveFailed),
             qPrintable(messages.messages.first()));
    QVERIFY2(messages.messages.first().contains(reason), qPrintable(messages.messages.first()));

    const struct stat after = statOf(dir.settingsPath());
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(entriesOf(dir.path()), entriesBefore);
    if (kind == u"device")
        QVERIFY(S_ISCHR(statOf(QFile::decodeName(device)).st_mode));
    // The capabilities are still dropped at this point, so the file needs a readable mode before
    // its contents can be compared. That has to wait until the modes have been compared above.
    if (kind == u"unreadable") {
        ::chmod(path.constData(), 0600);
        QCOMPARE(readFile(dir.settingsPath()), unreadable);
    }
}

void TestPanelSettings::theRealMessageBoxTellsWhySavingFailed()
{
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    QVERIFY(::mkfifo(QFile::encodeName(dir.settingsPath()).constData(), 0600) == 0);
    panel::Form1 form;
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Set up before the click, because the message box opens while the click is being handled and
    // needs its answer before the test can go on.
    MessageBoxAnswer answer(
        [](QMessageBox *box) { QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton); });
    QTest::mouseClick(form.Command4, Qt::LeftButton);

    QVERIFY(answer.answered);
    QCOMPARE(answer.title, QStringLiteral("pigmora"));
    QVERIFY2(answer.text.startsWith(SaveFailed), qPrintable(answer.text));
    // The message names the kind of thing found, here a named pipe, and not just that it is no
    // regular file.
    QVERIFY2(answer.text.contains(QStringLiteral("名前付きパイプ")), qPrintable(answer.text));
    // The run ends all the same, as the close button promises.
    QVERIFY(!form.isLoaded());
    QVERIFY(S_ISFIFO(statOf(dir.settingsPath()).st_mode));
}

// The test class is declared in this source file, so the file that moc generates for it has to be
// included after it; without that its meta-object is not defined and the program does not link.
PIGMORA_TEST_MAIN(TestPanelSettings)
#include "tst_panelsettings.moc"
