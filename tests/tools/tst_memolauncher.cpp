#include "panel/form1.h"
#include "support/messagerecorder.h"
#include "support/nomemoeditors.h"
#include "support/testmain.h"
#include "tools/memolauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A directory of small programs that each append a line to one log when they run: their
// name, their process id and how many arguments they were given.
class Recorders
{
public:
    Recorders() { QVERIFY(m_dir.isValid()); }

    QString log() const { return m_dir.filePath(QStringLiteral("ran.log")); }

    QString make(const QString &name, bool executable = true)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("#!/bin/sh\necho \"$(basename \"$0\") $$ $#\" >> '" + log().toUtf8() + "'\n");
        file.close();
        QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (executable)
            permissions |= QFileDevice::ExeOwner;
        file.setPermissions(permissions);
        return path;
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QStringList lines() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
};

// A span in which a wrongly started later candidate would show up in the log: the tests
// wait it out to see that nothing more comes, not for something to happen.
constexpr int SettleMs = 300;

} // namespace

class MemoLauncherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFirstCandidateThatStartsIsTheOnlyOne_data();
    void theFirstCandidateThatStartsIsTheOnlyOne();
    void noneStartingDoesNothingAndSaysNothing();
    void aBareNameIsNotLookedUpInPath();
    void eachPressStartsANewInstance();
    void memoOnTheMainWindowLeavesItAsItWas();
};

void MemoLauncherTest::theFirstCandidateThatStartsIsTheOnlyOne_data()
{
    // Candidates by kind: "run" a working program, "missing" no file, "plain" a file
    // without execute permission, "dir" a directory.
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<int>("started");
    QTest::newRow("first works") << QStringList{u"run"_s, u"run"_s, u"run"_s} << 0;
    QTest::newRow("first missing") << QStringList{u"missing"_s, u"run"_s, u"run"_s} << 1;
    QTest::newRow("first not executable") << QStringList{u"plain"_s, u"run"_s, u"run"_s} << 1;
    QTest::newRow("first a directory") << QStringList{u"dir"_s, u"run"_s, u"run"_s} << 1;
    QTest::newRow("only the last") << QStringList{u"missing"_s, u"plain"_s, u"run"_s} << 2;
}

void MemoLauncherTest::theFirstCandidateThatStartsIsTheOnlyOne()
{
    QFETCH(QStringList, kinds);
    QFETCH(int, started);
    Recorders programs;
    QStringList candidates;
    for (int i = 0; i < kinds.size(); ++i) {
        const QString name = QStringLiteral("editor%1").arg(i + 1);
        if (kinds[i] == u"run")
            candidates << programs.make(name);
        else if (kinds[i] == u"plain")
            candidates << programs.make(name, false);
        else if (kinds[i] == u"dir") {
            QVERIFY(QDir().mkpath(programs.path(name)));
            candidates << programs.path(name);
        } else
            candidates << programs.path(name);
    }
    MessageRecorder messages;

    const std::optional<qint64> task = tools::launchMemo(candidates);

    QVERIFY(task);
    QTRY_COMPARE(programs.lines().size(), 1);
    QTest::qWait(SettleMs);
    const QStringList ran = programs.lines();
    QCOMPARE(ran.size(), 1);
    // The started one, by its own process id, with no file to open.
    QCOMPARE(ran.first(), QStringLiteral("editor%1 %2 0").arg(started + 1).arg(*task));
    QVERIFY(messages.messages.isEmpty());
}

void MemoLauncherTest::noneStartingDoesNothingAndSaysNothing()
{
    Recorders programs;
    const QStringList candidates = {programs.path(QStringLiteral("missing")),
                                    programs.make(QStringLiteral("plain"), false),
                                    programs.path(QStringLiteral("also-missing"))};
    MessageRecorder messages;

    QCOMPARE(tools::launchMemo(candidates), std::nullopt);
    QCOMPARE(tools::launchMemo({}), std::nullopt);

    QTest::qWait(SettleMs);
    QVERIFY(programs.lines().isEmpty());
    QVERIFY(messages.messages.isEmpty());
}

void MemoLauncherTest::aBareNameIsNotLookedUpInPath()
{
    // A program of that name lies in PATH, first; a bare name is still not run.
    Recorders programs;
    programs.make(QStringLiteral("editor"));
    const QString fallback = programs.make(QStringLiteral("fallback"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH",
            QDir::toNativeSeparators(QFileInfo(programs.log()).path()).toUtf8() + ':' + path);

    const std::optional<qint64> task = tools::launchMemo({QStringLiteral("editor"), fallback});
    qputenv("PATH", path);

    QVERIFY(task);
    QTRY_COMPARE(programs.lines().size(), 1);
    QTest::qWait(SettleMs);
    QCOMPARE(programs.lines(), QStringList{QStringLiteral("fallback %1 0").arg(*task)});
}

void MemoLauncherTest::eachPressStartsANewInstance()
{
    Recorders programs;
    const QStringList candidates = {programs.make(QStringLiteral("editor1")),
                                    programs.make(QStringLiteral("editor2"))};

    const std::optional<qint64> first = tools::launchMemo(candidates);
    const std::optional<qint64> second = tools::launchMemo(candidates);

    QVERIFY(first && second);
    QVERIFY(*first != *second);
    QTRY_COMPARE(programs.lines().size(), 2);
    QTest::qWait(SettleMs);
    QStringList ran = programs.lines();
    ran.sort();
    QStringList expected = {QStringLiteral("editor1 %1 0").arg(*first),
                            QStringLiteral("editor1 %1 0").arg(*second)};
    expected.sort();
    QCOMPARE(ran, expected);
}

void MemoLauncherTest::memoOnTheMainWindowLeavesItAsItWas()
{
    const NoMemoEditors noEditors;
    QVERIFY(noEditors.isValid());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString startDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    MessageRecorder messages;
    {
        panel::Form1 form;
        form.Show();
        const QString text = form.Text1->Text();

        QTest::mouseClick(form.Command5, Qt::LeftButton);

        // No editor to start: nothing happens and nothing is said.
        QVERIFY(form.isVisible());
        QCOMPARE(platform::Form::loadedCount(), 1);
        QCOMPARE(form.Text1->Text(), text);
    }
    QVERIFY(messages.messages.isEmpty());
    QVERIFY(QDir::setCurrent(startDir));
}

PIGMORA_TEST_MAIN(MemoLauncherTest)
#include "tst_memolauncher.moc"
