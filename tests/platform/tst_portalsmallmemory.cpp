// The dropper's shot through the desktop portal in a process whose address space is
// limited as `ulimit -v 2000000` limits it: a normal shot is taken, and one that declares
// gigabytes is refused without the program ending. Built without the sanitizers, whose
// shadow memory alone takes more address space than that, against a stand-in portal on
// a private session bus.
#include "screen/portal/portalscreen.h"

#include "fakeportal.h"
#include "support/pngfile.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <sys/resource.h>

namespace {

constexpr rlim_t AddressSpace = rlim_t(2000000) * 1024;
constexpr QRgb Azure = 0xff0a10ff;

} // namespace

class TestPortalSmallMemory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aShotIsTakenOrRefusedInTwoGigabytes_data();
    void aShotIsTakenOrRefusedInTwoGigabytes();
};

void TestPortalSmallMemory::aShotIsTakenOrRefusedInTwoGigabytes_data()
{
    QTest::addColumn<QSize>("declared");
    QTest::addColumn<bool>("taken");
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QTest::newRow("a shot of the screen") << screen << true;
    QTest::newRow("a PNG that declares 32767x32767") << QSize(32767, 32767) << false;
}

void TestPortalSmallMemory::aShotIsTakenOrRefusedInTwoGigabytes()
{
    QFETCH(QSize, declared);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    // What the portal writes as its shot for the request.
    const QString source = dir.filePath(QStringLiteral("source.png"));
    if (taken) {
        QImage image(declared, QImage::Format_RGB32);
        image.fill(Azure);
        QVERIFY(image.save(source, "png"));
    } else {
        QFile out(source);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(pngfile::declaring(quint32(declared.width()), quint32(declared.height()),
                                     QByteArray(11, '\0')));
    }
    FakePortal portal(QStringLiteral("done"), QUrl::fromLocalFile(file).toString(),
                      {source, file, QStringLiteral("write")});
    QVERIFY(portal.ready());
    const std::optional<platform::ScreenShot> shot = platform::captureScreensByPortal();
    QCOMPARE(bool(shot), taken);
    QCOMPARE(QFile::exists(file), !taken);
    if (taken) {
        QCOMPARE(shot->size(), 1);
        QCOMPARE(shot->first().image.pixel(0, 0), Azure);
    }
}

int main(int argc, char **argv)
{
    const rlimit limit{AddressSpace, AddressSpace};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;
    QGuiApplication app(argc, argv);
    TestPortalSmallMemory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portalsmallmemory.moc"
