// Ctrl+Shift+V with the clipboard held by other programs on a real X server: one that
// answers (xclip), and one that never does. The window never waits long on the owner,
// and a paste pressed while one still waits is dropped.
#include "panel/form1.h"
#include "support/mainwindowfixture.h"
#include "support/testmain.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>
#include <memory>

using panel::Form1;

class ClipboardPasteTest : public QObject, public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void aRuleHeldByAnotherProgramPastes();
    void anOwnerThatNeverAnswersCostsTheBoundOnce();

private:
    // Holds the clipboard in another process until stopped.
    bool startOwner(const QString &program, const QStringList &arguments, const QByteArray &input,
                    const QByteArray &ready);
    void pasteKey();

    std::unique_ptr<QProcess> m_owner;
};

void ClipboardPasteTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void ClipboardPasteTest::init()
{
    QVERIFY(openMainWindow());
}

void ClipboardPasteTest::cleanup()
{
    if (m_owner) {
        m_owner->kill();
        m_owner->waitForFinished();
        m_owner.reset();
    }
    closeMainWindow();
}

bool ClipboardPasteTest::startOwner(const QString &program, const QStringList &arguments,
                                    const QByteArray &input, const QByteArray &ready)
{
    m_owner = std::make_unique<QProcess>();
    m_owner->start(program, arguments);
    if (!m_owner->waitForStarted())
        return false;
    if (!input.isEmpty()) {
        m_owner->write(input);
        m_owner->closeWriteChannel();
    }
    if (!ready.isEmpty()) {
        while (!m_owner->canReadLine()) {
            if (!m_owner->waitForReadyRead(10000))
                return false;
        }
        if (m_owner->readLine().trimmed() != ready)
            return false;
    }
    // Another program holds the clipboard once this one no longer does.
    return QTest::qWaitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); });
}

void ClipboardPasteTest::pasteKey()
{
    QTest::keyClick(form->HScroll1, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
}

void ClipboardPasteTest::aRuleHeldByAnotherProgramPastes()
{
    // This program held it first: the owner that follows is the other program.
    QGuiApplication::clipboard()->setText(QStringLiteral("#000000"));
    const QByteArray rule =
        ".btn {\n  color: #fff;\n  font-size: 14px;\n  background-color: #06c;\n}\n";
    QVERIFY(startOwner(QStringLiteral("xclip"),
                       {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                        QStringLiteral("-loops"), QStringLiteral("1")},
                       rule, {}));
    form->HScroll1->setFocus();
    pasteKey();
    QTRY_COMPARE(form->Text2->Text(), QStringLiteral("0066CC"));
    QCOMPARE(form->Text4->Text(), QStringLiteral("FFFFFF"));
    QCOMPARE(recorder->messages, QStringList());
}

void ClipboardPasteTest::anOwnerThatNeverAnswersCostsTheBoundOnce()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("#000000"));
    QVERIFY(startOwner(QStringLiteral(PIGMORA_SILENT_OWNER), {}, {}, "owning"));
    const QString before = form->Text2->Text();
    form->HScroll1->setFocus();

    // Five presses, as a user presses again when nothing seems to happen: none of them
    // holds the window, and those made while the first waits are dropped.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer press;
        press.start();
        pasteKey();
        QVERIFY2(press.elapsed() < platform::ClipboardReader::BoundMilliseconds / 2,
                 qPrintable(QStringLiteral("a press took %1 ms").arg(press.elapsed())));
    }
    // One message, once the bound has passed, and nothing pasted.
    QTRY_COMPARE_WITH_TIMEOUT(recorder->messages.size(), 1,
                              platform::ClipboardReader::BoundMilliseconds * 5);
    const qint64 took = clock.elapsed();
    qInfo("five presses: the message after %lld ms", took);
    QCOMPARE(recorder->messages.first(),
             QStringLiteral("クリップボードを持つプログラムが応答しません"));
    QVERIFY(took < platform::ClipboardReader::BoundMilliseconds * 3);
    QCOMPARE(form->Text2->Text(), before);
    // No second message follows for the dropped presses: a span of time in which nothing
    // may happen, not a wait for something.
    QTest::qWait(platform::ClipboardReader::BoundMilliseconds * 2);
    QCOMPARE(recorder->messages.size(), 1);

    // The next press asks again, and is told the same.
    pasteKey();
    QTRY_COMPARE_WITH_TIMEOUT(recorder->messages.size(), 2,
                              platform::ClipboardReader::BoundMilliseconds * 5);
}

PIGMORA_TEST_MAIN(ClipboardPasteTest)
#include "tst_clipboardpaste.moc"
