// Saving under faults: a full disk, a read-only directory, the process killed at every
// step of a save and at random instants, and two saves rewriting one file in place at
// once. The old file is never lost.

#include "savescenario.h"
#include "settingsfixture.h"
#include "support/messagerecorder.h"
#include "support/panelstate.h"
#include "support/testmain.h"

#include "panel/form1.h"
#include "settings/panelsettings.h"

#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

using namespace settingstest;

namespace {

const QString SaveFailed = QStringLiteral("設定を pigmora.ini に保存できませんでした。");

void showAndClose(panel::Form1 &form)
{
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.Command4, Qt::LeftButton);
    QVERIFY(!form.isLoaded());
}

// What the panel shows after a start from the file's bytes, in the current directory.
PanelState startedFrom(const QByteArray &file)
{
    WorkDirectory dir;
    writeFile(dir.settingsPath(), file);
    panel::Form1 form;
    form.Load();
    return PanelState::of(form);
}

// Fills the file system that holds dir until not one more byte fits.
bool fillUp(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir + QStringLiteral("/filler")).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    const bool full = errno == ENOSPC;
    // Single bytes fill what the last block left.
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
    return full;
}

// Gives a directory mode 0555 while it lives: it takes no new file, so the saves in it
// rewrite the settings file in place. (The save helper gives up root's override of
// modes.) The mode goes back afterwards, also when a check fails.
class ReadOnlyMode
{
public:
    explicit ReadOnlyMode(const QString &dir) : m_dir(QFile::encodeName(dir))
    {
        m_ok = ::chmod(m_dir.constData(), 0555) == 0;
    }
    ~ReadOnlyMode() { ::chmod(m_dir.constData(), 0700); }
    ReadOnlyMode(const ReadOnlyMode &) = delete;
    ReadOnlyMode &operator=(const ReadOnlyMode &) = delete;
    bool ok() const { return m_ok; }

private:
    QByteArray m_dir;
    bool m_ok = false;
};

ino_t inodeOf(const QString &path)
{
    struct stat st
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

// Whether file holds the ten lines of lines and after them nothing but blanks and line
// ends, which the reader never takes for a line of the panel.
bool linesAndBlanks(const QByteArray &file, const QByteArray &lines)
{
    return file.startsWith(lines) &&
           std::all_of(file.begin() + lines.size(), file.end(),
                       [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
}

// The process's next line of output without its line end; empty when it ends first.
QByteArray nextLine(QProcess &process)
{
    while (!process.canReadLine() && process.waitForReadyRead(60000)) {
    }
    return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
}

} // namespace

class TestSettingsFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void aDirectoryThatTakesNoSaveKeepsTheOldFileAndTellsTheUser_data();
    void aDirectoryThatTakesNoSaveKeepsTheOldFileAndTellsTheUser();
    void aReadOnlyDirectoryWithoutTheFileStartsFromTheDesign();
    void aKillAtAnyStepOfASaveLeavesTheOldOrTheNewFile();
    void aKillAtRandomInstantsLeavesTheOldOrTheNewFile();
    void aKillAtAnyStepOfARewriteInPlaceLeavesTheOldOrTheNewLines_data();
    void aKillAtAnyStepOfARewriteInPlaceLeavesTheOldOrTheNewLines();
    void twoRewritesInPlaceAtOnceTakeTurns_data();
    void twoRewritesInPlaceAtOnceTakeTurns();

private:
    // Checks that dir's settings file is the old or the new one, whole, and that the
    // next start in dir, left-over files and all, shows that panel and can save it.
    void checkSurvivor(const QString &dir, bool *sawOld, bool *sawNew, bool *sawLeftover);

    PanelState m_oldPanel, m_newPanel;
};

void TestSettingsFaults::initTestCase()
{
    QVERIFY(QFileInfo(QStringLiteral(SAVE_HELPER)).isExecutable());
    m_oldPanel = startedFrom(OldFile);
    m_newPanel = startedFrom(NewFile);
    QVERIFY(!(m_oldPanel == m_newPanel));
    // Each panel saves back to the bytes it came from.
    for (const QByteArray &file : {OldFile, NewFile}) {
        WorkDirectory dir;
        QVERIFY(writeFile(dir.settingsPath(), file));
        panel::Form1 form;
        form.Load();
        QVERIFY(settings::savePanel(form));
        QCOMPARE(readFile(dir.settingsPath()), file);
    }
}

void TestSettingsFaults::aDirectoryThatTakesNoSaveKeepsTheOldFileAndTellsTheUser_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("full disk") << true << QStringLiteral("ディスクの空き容量が足りません")
                               << QStringList{QStringLiteral("filler"),
                                              QStringLiteral("pigmora.ini")};
    QTest::newRow("read-only directory")
        << false << QStringLiteral("読み取り専用") << QStringList{QStringLiteral("pigmora.ini")};
}

void TestSettingsFaults::aDirectoryThatTakesNoSaveKeepsTheOldFileAndTellsTheUser()
{
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    QFETCH(QStringList, entries);
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    // Where the file lies, and the directory the panel runs in: the same on a full disk; a
    // read-only view of it otherwise (root ignores a directory's mode; a read-only mount
    // refuses root too).
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString view = fullDisk ? source : dir.filePath(QStringLiteral("view"));
    QVERIFY(QDir().mkdir(source) && (fullDisk || QDir().mkdir(view)));
    std::optional<Mount> mount;
    if (fullDisk) {
        mount.emplace(source, "tmpfs", "size=64k,mode=0700");
        QVERIFY2(mount->ok(),
                 qPrintable(QStringLiteral("a tiny tmpfs cannot be mounted (needs root): ") +
                            mount->error()));
        QVERIFY(writeFile(source + QStringLiteral("/pigmora.ini"), OldFile));
        QVERIFY(fillUp(source));
    } else {
        QVERIFY(writeFile(source + QStringLiteral("/pigmora.ini"), OldFile));
        mount.emplace(Mount::readOnlyBind(source, view));
        QVERIFY2(mount->ok(), qPrintable(QStringLiteral("a read-only bind mount cannot be made "
                                                        "(needs root): ") +
                                         mount->error()));
    }

    CurrentDirectoryIn in(view);
    QVERIFY(in.entered());
    MessageRecorder messages;
    panel::Form1 form;
    form.Load();
    QCOMPARE(PanelState::of(form), m_oldPanel);
    showOnPanel(form, NewFile);
    showAndClose(form);

    QCOMPARE(messages.messages.size(), 1);
    QVERIFY2(messages.messages.first().startsWith(SaveFailed),
             qPrintable(messages.messages.first()));
    QVERIFY2(messages.messages.first().contains(reason), qPrintable(messages.messages.first()));
    QCOMPARE(readFile(source + QStringLiteral("/pigmora.ini")), OldFile);
    QCOMPARE(entriesOf(source), entries);
}

void TestSettingsFaults::aReadOnlyDirectoryWithoutTheFileStartsFromTheDesign()
{
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString view = dir.filePath(QStringLiteral("view"));
    QVERIFY(QDir().mkdir(source) && QDir().mkdir(view));
    Mount mount = Mount::readOnlyBind(source, view);
    QVERIFY2(mount.ok(),
             qPrintable(QStringLiteral("a read-only bind mount cannot be made (needs root): ") +
                        mount.error()));

    CurrentDirectoryIn in(view);
    QVERIFY(in.entered());
    MessageRecorder messages;
    panel::Form1 form;
    form.Load();
    // The defaults could not be written; the window starts as it is designed, quietly.
    QCOMPARE(PanelState::of(form), PanelState::design());
    QCOMPARE(messages.messages, QStringList());
    QCOMPARE(entriesOf(source), QStringList());
}

void TestSettingsFaults::checkSurvivor(const QString &dir, bool *sawOld, bool *sawNew,
                                       bool *sawLeftover)
{
    const QByteArray file = readFile(dir + QStringLiteral("/pigmora.ini"));
    QVERIFY2(file == OldFile || file == NewFile, file.constData());
    *(file == OldFile ? sawOld : sawNew) = true;
    const QStringList entries = entriesOf(dir);
    if (entries.size() > 1)
        *sawLeftover = true;

    CurrentDirectoryIn in(dir);
    QVERIFY(in.entered());
    MessageRecorder messages;
    panel::Form1 form;
    form.Load();
    QCOMPARE(PanelState::of(form), file == OldFile ? m_oldPanel : m_newPanel);
    QVERIFY(settings::savePanel(form));
    QCOMPARE(messages.messages, QStringList());
    QCOMPARE(readFile(dir + QStringLiteral("/pigmora.ini")), file);
}

void TestSettingsFaults::aKillAtAnyStepOfASaveLeavesTheOldOrTheNewFile()
{
    bool sawOld = false, sawNew = false, sawLeftover = false;
    int step = 1;
    for (;; ++step) {
        QVERIFY2(step < 100, "the save never ran to its end");
        WorkDirectory dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFile(dir.settingsPath(), OldFile));
        QProcess helper;
        helper.setWorkingDirectory(dir.path());
        helper.start(QStringLiteral(SAVE_HELPER), {QStringLiteral("step"), QString::number(step)});
        QVERIFY(helper.waitForFinished(60000));
        if (helper.exitStatus() == QProcess::NormalExit) {
            QCOMPARE(helper.exitCode(), 0);
            QCOMPARE(readFile(dir.settingsPath()), NewFile);
            QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("pigmora.ini")});
            break;
        }
        checkSurvivor(dir.path(), &sawOld, &sawNew, &sawLeftover);
        if (QTest::currentTestFailed()) {
            qWarning("killed at step %d", step);
            return;
        }
    }
    // The kills fell before and after the rename, and one left a half-written file.
    QVERIFY(step > 3);
    QVERIFY(sawOld);
    QVERIFY(sawNew);
    QVERIFY(sawLeftover);
}

void TestSettingsFaults::aKillAtRandomInstantsLeavesTheOldOrTheNewFile()
{
    bool sawOld = false, sawNew = false, sawLeftover = false;
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.settingsPath(), OldFile));
    for (int round = 0; round < 25; ++round) {
        QProcess helper;
        helper.setWorkingDirectory(dir.path());
        helper.start(QStringLiteral(SAVE_HELPER), {QStringLiteral("loop")});
        QVERIFY(helper.waitForReadyRead(60000));
        QTest::qSleep(QRandomGenerator::global()->bounded(1, 40));
        helper.kill();
        QVERIFY(helper.waitForFinished(60000));
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
        // Left-over files stay in the directory for the rounds that follow.
        checkSurvivor(dir.path(), &sawOld, &sawNew, &sawLeftover);
        if (QTest::currentTestFailed()) {
            qWarning("round %d", round);
            return;
        }
    }
}

void TestSettingsFaults::aKillAtAnyStepOfARewriteInPlaceLeavesTheOldOrTheNewLines_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::newRow("old file longer than the new") << LongFile;
    QTest::newRow("old file as long as the new") << OldFile;
    QTest::newRow("old file shorter than the new") << QByteArray(
        " 10 \r\n 20 \r\n 30 \r\n 40 \r\n 50 \r\n 60 \r\n0A141E\r\n28323C\r\no\r\nt\r\n");
}

void TestSettingsFaults::aKillAtAnyStepOfARewriteInPlaceLeavesTheOldOrTheNewLines()
{
    QFETCH(QByteArray, old);
    bool sawOld = false, sawNew = false;
    int step = 1;
    for (;; ++step) {
        QVERIFY2(step < 100, "the save never ran to its end");
        WorkDirectory dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFile(dir.settingsPath(), old));
        const ino_t inode = inodeOf(dir.settingsPath());
        ReadOnlyMode readOnly(dir.path());
        QVERIFY(readOnly.ok());
        QProcess helper;
        helper.setWorkingDirectory(dir.path());
        helper.start(QStringLiteral(SAVE_HELPER), {QStringLiteral("step"), QString::number(step)});
        QVERIFY(helper.waitForFinished(60000));
        const QByteArray file = readFile(dir.settingsPath());
        // The file itself was rewritten, and nothing was made beside it.
        QCOMPARE(inodeOf(dir.settingsPath()), inode);
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("pigmora.ini")});
        if (helper.exitStatus() == QProcess::NormalExit) {
            QVERIFY2(helper.exitCode() == 0, helper.readAllStandardError().constData());
            QCOMPARE(file, NewFile);
            break;
        }
        if (file == old) {
            sawOld = true;
        } else {
            if (!linesAndBlanks(file, NewFile))
                qWarning("killed at step %d", step);
            QVERIFY2(linesAndBlanks(file, NewFile), file.constData());
            QCOMPARE(settings::parseSettings(file), settings::parseSettings(NewFile));
            sawNew = true;
        }
    }
    QVERIFY(sawOld);
    QVERIFY(sawNew);
}

void TestSettingsFaults::twoRewritesInPlaceAtOnceTakeTurns_data()
{
    QTest::addColumn<bool>("firstEndsInTime");
    QTest::newRow("the first save ends while the second waits") << true;
    QTest::newRow("the first save stays stuck") << false;
}

void TestSettingsFaults::twoRewritesInPlaceAtOnceTakeTurns()
{
    QFETCH(bool, firstEndsInTime);
    WorkDirectory dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.settingsPath(), OldFile));
    ReadOnlyMode readOnly(dir.path());
    QVERIFY(readOnly.ok());

    // The first save has written the long panel's lines over the file and stops before
    // it cuts the file to their length.
    QProcess first;
    first.setWorkingDirectory(dir.path());
    first.start(QStringLiteral(SAVE_HELPER), {QStringLiteral("stall")});
    QCOMPARE(nextLine(first), QByteArray("stalled"));
    QProcess second;
    second.setWorkingDirectory(dir.path());
    second.start(QStringLiteral(SAVE_HELPER), {QStringLiteral("step"), QStringLiteral("0")});
    // The second save finds the file locked by the first instead of writing over it (or
    // has ended: checked last, after what its save did to the file).
    const QByteArray secondSaid = nextLine(second);

    if (firstEndsInTime) {
        first.write("\n");
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        // Then the second takes its turn and writes its panel whole.
        QVERIFY(second.waitForFinished(60000));
        QVERIFY2(second.exitCode() == 0, second.readAllStandardError().constData());
        QCOMPARE(readFile(dir.settingsPath()), NewFile);
    } else {
        // The second gives up after a while and tells the user why.
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 4);
        const QString message = QString::fromUtf8(second.readAllStandardError());
        QVERIFY2(message.contains(SaveFailed), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("書き込み中")), qPrintable(message));
        first.write("\n");
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(readFile(dir.settingsPath()), LongFile);
    }
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("pigmora.ini")});
    QCOMPARE(secondSaid, QByteArray("waiting"));
}

PIGMORA_TEST_MAIN(TestSettingsFaults)
#include "tst_settingsfaults.moc"
