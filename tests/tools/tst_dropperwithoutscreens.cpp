// The dropper where the desktop portal gives no screenshot, against a stand-in portal on
// a private session bus (tests/platform/fakeportal.py): why is told, and the desktop's
// own picker takes the pixel. The real portals are tests/desktops/.
#include "screen/portal/portalscreen.h"
#include "screen/portal/portalscreenaccess.h"
#include "tools/form3.h"

#include "platform/fakeportal.h"

#include <QApplication>
#include <QDBusConnection>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

class TestDropperWithoutScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void theDesktopsPickerTakesThePixel_data();
    void theDesktopsPickerTakesThePixel();
};

void TestDropperWithoutScreens::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs on a private session bus");
}

void TestDropperWithoutScreens::theDesktopsPickerTakesThePixel_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("toldRefusal");
    QTest::addColumn<QString>("code");
    // The portal's 2 and GNOME's permission store holding the user's "no".
    QTest::newRow("refused") << QStringLiteral("denied") << true << QStringLiteral("8033FF");
    // A 2 with nothing stored: no backend that shoots, or one that failed. The user is told
    // nothing that is not so; the picker still gives the pixel.
    QTest::newRow("failed") << QStringLiteral("fail") << false << QStringLiteral("8033FF");
    // The portal's 1 for a shot that asks nothing is no choice of the user's (KDE's answers
    // so where it cannot save the shot); the picker is offered, and Esc there takes
    // nothing and says nothing.
    QTest::newRow("picker cancelled") << QStringLiteral("cancel") << false << QString();
}

void TestDropperWithoutScreens::theDesktopsPickerTakesThePixel()
{
    QFETCH(QString, mode);
    QFETCH(bool, toldRefusal);
    QFETCH(QString, code);
    FakePortal portal(mode);
    QVERIFY(portal.ready());
    platform::PortalScreenAccess access(nullptr);
    QStringList told;
    const QPointer<tools::Form3> form3 =
        tools::Form3::StartAlone(access, [&told](const QString &message) { told.append(message); });
    QVERIFY(form3);
    // Said before the picker runs, which it does once the caller has connected.
    QCOMPARE(told, toldRefusal ? QStringList{platform::screenshotRefusalText()} : QStringList());
    QSignalSpy picked(form3.data(), &tools::Form3::picked);
    QSignalSpy unloaded(form3.data(), &platform::Form::Unloaded);
    QVERIFY(unloaded.wait(10000));
    // 0.5, 0.2 and 1.0 of full: 127.5 rounds up.
    QCOMPARE(picked.isEmpty() ? QString() : picked.value(0).value(0).toString(), code);
    QCOMPARE(picked.size(), code.isEmpty() ? 0 : 1);
    QCOMPARE(told.size(), toldRefusal ? 1 : 0);
    QTRY_VERIFY(!form3);
}

QTEST_MAIN(TestDropperWithoutScreens)
#include "tst_dropperwithoutscreens.moc"
