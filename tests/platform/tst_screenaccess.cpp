// The ways of reading the screen on a real X server: which way each platform gets, that
// each way does what its capabilities claim and refuses what they do not, and that the
// memory shared with the server is made only for a pixel layout it can read as it is,
// and sealed.
#include "platform/waylandsession.h"
#include "screen/screenaccess.h"
#include "screen/x11/x11screen.h"
#include "screen/x11/x11screenaccess.h"
#include "screen/x11/x11sharedmemory.h"
#include "support/testmain.h"
#include "support/xserver.h"

#include <QFile>
#include <QWidget>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

using platform::ScreenAccess;
using Capability = ScreenAccess::Capability;
using platform::x11::PixelLayout;

Q_DECLARE_METATYPE(ScreenAccess::Capabilities)
Q_DECLARE_METATYPE(PixelLayout)

namespace {

// Pure colours, the same at every depth the server may have.
constexpr QRgb Red = 0xffff0000;
constexpr QRgb Blue = 0xff0000ff;
const QRect Patch(100, 80, 60, 40);

// The seals of the memfd an address lies in, found through the process's own mappings
// (which only root may open); -1 where the address is in no such mapping.
int sealsOfMappingAt(const void *address)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const auto at = std::uintptr_t(address);
    // A file of /proc tells no size: read to its end rather than asking atEnd().
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QByteArray range = line.left(line.indexOf(' '));
        const qsizetype dash = range.indexOf('-');
        const std::uintptr_t start = range.left(dash).toULongLong(nullptr, 16);
        const std::uintptr_t end = range.mid(dash + 1).toULongLong(nullptr, 16);
        if (at < start || at >= end)
            continue;
        if (!line.contains("/memfd:"))
            return -1;
        const int fd =
            open(QByteArray("/proc/self/map_files/" + range).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        const int seals = fcntl(fd, F_GET_SEALS);
        close(fd);
        return seals;
    }
    return -1;
}

} // namespace

class TestScreenAccess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void eachPlatformGetsItsWay_data();
    void eachPlatformGetsItsWay();
    void thisXServerGetsSharedMemory();
    void eachWayDoesWhatItClaimsAndNoMore_data();
    void eachWayDoesWhatItClaimsAndNoMore();
    void onlyXrgbPixelsAreShared_data();
    void onlyXrgbPixelsAreShared();
    void anotherPixelLayoutIsReadThroughQt();
    void sharedMemoryIsSealed();
    void cleanupTestCase();

private:
    std::unique_ptr<QWidget> m_patch;
};

void TestScreenAccess::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_patch = xserver::solidWindow(Patch, Red);
    m_patch->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_patch.get()));
    QTRY_VERIFY(xserver::showsWindow(m_patch.get(), Red));
}

void TestScreenAccess::cleanupTestCase()
{
    m_patch.reset();
}

void TestScreenAccess::eachPlatformGetsItsWay_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("xwayland");
    QTest::addColumn<bool>("kwin");
    QTest::addColumn<QString>("way");
    // Whether the session bus is asked for KWin: only where the answer depends on it.
    QTest::addColumn<bool>("asked");
    QTest::newRow("an X server") << "xcb" << false << false << "X11" << false;
    QTest::newRow("Xwayland") << "xcb" << true << false << "PortalOnXwayland" << true;
    QTest::newRow("Qt's Wayland platform") << "wayland" << false << false << "Portal" << true;
    QTest::newRow("Qt's Wayland platform through EGL")
        << "wayland-egl" << false << false << "Portal" << true;
    QTest::newRow("offscreen") << "offscreen" << false << false << "Qt" << false;
    QTest::newRow("minimal") << "minimal" << false << false << "Qt" << false;
    QTest::newRow("a framebuffer") << "linuxfb" << false << false << "Qt" << false;
    // KWin's own screenshot where it runs the desktop, only where the compositor holds it.
    QTest::newRow("Xwayland under KWin") << "xcb" << true << true << "KWinOnXwayland" << true;
    QTest::newRow("Qt's Wayland platform under KWin")
        << "wayland" << false << true << "KWin" << true;
    QTest::newRow("an X server beside KWin") << "xcb" << false << true << "X11" << false;
    QTest::newRow("offscreen beside KWin") << "offscreen" << false << true << "Qt" << false;
}

void TestScreenAccess::eachPlatformGetsItsWay()
{
    QFETCH(QString, platform);
    QFETCH(bool, xwayland);
    QFETCH(bool, kwin);
    QFETCH(QString, way);
    QFETCH(bool, asked);
    int questions = 0;
    const auto kwinOnBus = [&] {
        ++questions;
        return kwin;
    };
    QCOMPARE(ScreenAccess::wayFor(platform, xwayland, kwinOnBus), way);
    QCOMPARE(questions, asked ? 1 : 0);
}

void TestScreenAccess::thisXServerGetsSharedMemory()
{
    QVERIFY(!platform::xServerIsXwayland());
    ScreenAccess &access = ScreenAccess::forSession();
    QVERIFY(dynamic_cast<platform::X11ScreenAccess *>(&access));
    QCOMPARE(&ScreenAccess::forSession(), &access);
}

void TestScreenAccess::eachWayDoesWhatItClaimsAndNoMore_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<ScreenAccess::Capabilities>("capabilities");
    QTest::newRow("an X server") << "X11"
                                 << (Capability::FrozenImage |
                                     Capability::PlacesWindowsOnDevicePixels |
                                     Capability::PaintsBackgrounds |
                                     Capability::TellsPointerPosition | Capability::MovesPointer |
                                     Capability::KnowsPointerAtOnce);
    QTest::newRow("Qt's grab") << "Qt"
                               << (Capability::FrozenImage | Capability::KnowsPointerAtOnce);
    QTest::newRow("the portal on Xwayland")
        << "PortalOnXwayland"
        << (Capability::FrozenImage | Capability::PaintsBackgrounds |
            Capability::KnowsPointerAtOnce | Capability::PicksColour);
    QTest::newRow("the portal") << "Portal" << (Capability::FrozenImage | Capability::PicksColour);
    QTest::newRow("KWin on Xwayland") << "KWinOnXwayland"
                                      << (Capability::FrozenImage | Capability::PaintsBackgrounds |
                                          Capability::KnowsPointerAtOnce | Capability::PicksColour);
    QTest::newRow("KWin") << "KWin" << (Capability::FrozenImage | Capability::PicksColour);
}

void TestScreenAccess::eachWayDoesWhatItClaimsAndNoMore()
{
    QFETCH(QString, way);
    QFETCH(ScreenAccess::Capabilities, capabilities);
    const std::unique_ptr<ScreenAccess> access = ScreenAccess::make(way);
    QVERIFY(access);
    QCOMPARE(access->capabilities(), capabilities);

    // A screen the X server keeps a copy of, which any way that claims it could place a
    // window on and paint: on this server, every refusal below is the way's own.
    const std::optional<platform::ScreenShot> shot = platform::captureScreensBySharedMemory();
    QVERIFY(shot);
    const platform::CapturedScreen &screen = shot->first();
    QVERIFY(screen.serverPixels);

    QWidget placed(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    placed.setGeometry(screen.geometry);
    QCOMPARE(access->placeOnDevicePixels(&placed, screen),
             capabilities.testFlag(Capability::PlacesWindowsOnDevicePixels));
    QWidget painted(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    painted.setGeometry(screen.geometry);
    QCOMPARE(access->showAsBackground(&painted, screen),
             capabilities.testFlag(Capability::PaintsBackgrounds));
    QWidget small(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    small.setGeometry(QRect(0, 0, 16, 16));
    QImage image(small.size() * small.devicePixelRatioF(), QImage::Format_RGB32);
    image.fill(Blue);
    QCOMPARE(access->showImageAsBackground(&small, image),
             capabilities.testFlag(Capability::PaintsBackgrounds));

    const std::optional<QPoint> pointer = access->nativePointerPosition();
    QCOMPARE(bool(pointer), capabilities.testFlag(Capability::TellsPointerPosition));
    // Moved to where it is, so that a way that may move it changes nothing.
    const std::optional<QPoint> here = ScreenAccess::make(u"X11")->nativePointerPosition();
    QVERIFY(here);
    QCOMPARE(access->moveNativePointer(*here), capabilities.testFlag(Capability::MovesPointer));

    // Only the ways that need no other program are read here: no portal runs on this bus.
    if (way == u"X11" || way == u"Qt") {
        bool waited = false;
        const std::optional<platform::ScreenShot> frozen =
            access->frozenScreens([&waited] { waited = true; });
        QCOMPARE(bool(frozen), capabilities.testFlag(Capability::FrozenImage));
        // Nothing to wait for: the work meant for the wait is not done here.
        QVERIFY(!waited);
        QVERIFY(frozen->first().geometry.contains(Patch.center()));
        const QImage &pixels = frozen->first().image;
        const QPoint at = (QPointF(Patch.center()) * frozen->first().ratio()).toPoint();
        QCOMPARE(pixels.pixel(at) | 0xff000000, Red);
    }
}

void TestScreenAccess::onlyXrgbPixelsAreShared_data()
{
    QTest::addColumn<PixelLayout>("layout");
    QTest::addColumn<bool>("shared");
    QTest::newRow("24 bits in 32") << PixelLayout{true, 24, 32, 0xff0000, 0xff00, 0xff} << true;
    QTest::newRow("32 bits") << PixelLayout{true, 32, 32, 0xff0000, 0xff00, 0xff} << true;
    QTest::newRow("blue first") << PixelLayout{true, 24, 32, 0xff, 0xff00, 0xff0000} << false;
    QTest::newRow("big-endian") << PixelLayout{false, 24, 32, 0xff0000, 0xff00, 0xff} << false;
    QTest::newRow("24 bits packed") << PixelLayout{true, 24, 24, 0xff0000, 0xff00, 0xff} << false;
    QTest::newRow("no format for the depth")
        << PixelLayout{true, 24, 0, 0xff0000, 0xff00, 0xff} << false;
    QTest::newRow("16 bits") << PixelLayout{true, 16, 16, 0xf800, 0x7e0, 0x1f} << false;
    QTest::newRow("30 bits") << PixelLayout{true, 30, 32, 0x3ff00000, 0xffc00, 0x3ff} << false;
    QTest::newRow("no visual of the root") << PixelLayout{true, 24, 32, 0, 0, 0} << false;
}

void TestScreenAccess::onlyXrgbPixelsAreShared()
{
    QFETCH(PixelLayout, layout);
    QFETCH(bool, shared);
    QCOMPARE(platform::x11::isXrgb32(layout), shared);
}

void TestScreenAccess::anotherPixelLayoutIsReadThroughQt()
{
    // Run at the depth with-xvfb.sh was given (24 unless told otherwise).
    bool given = false;
    const int asked = qEnvironmentVariableIntValue("PIGMORA_XVFB_DEPTH", &given);
    const int depth = given ? asked : 24;
    xcb_connection_t *c = platform::x11::connection();
    const xcb_screen_t *root = platform::x11::defaultScreen(c);
    QCOMPARE(int(root->root_depth), depth);
    const bool xrgb = depth == 24;
    QCOMPARE(platform::x11::isXrgb32(platform::x11::rootPixelLayout(c, root)), xrgb);
    const std::optional<platform::x11::SharedMemory> memory =
        platform::x11::SharedMemory::ofServer();
    QCOMPARE(bool(memory), xrgb);
    QCOMPARE(bool(platform::captureScreensBySharedMemory()), xrgb);

    // The dropper's shot all the same, through Qt's grab where nothing is shared.
    const std::optional<platform::ScreenShot> shot = ScreenAccess::forSession().frozenScreens();
    QVERIFY(shot);
    const platform::CapturedScreen &screen = shot->first();
    QCOMPARE(bool(screen.serverPixels), xrgb);
    QCOMPARE(screen.image.size(), xserver::rootSize());
    QCOMPARE(screen.image.pixel(Patch.center()) | 0xff000000, Red);
    QCOMPARE(screen.image.pixel(Patch.bottomRight()) | 0xff000000, Red);
    QCOMPARE(screen.image.pixel(Patch.bottomRight() + QPoint(1, 1)) | 0xff000000, 0xff000000);
}

void TestScreenAccess::sharedMemoryIsSealed()
{
    const std::optional<platform::x11::SharedMemory> memory =
        platform::x11::SharedMemory::ofServer();
    // The test's Xvfb shares memory (MIT-SHM 1.2, file descriptors) with its clients.
    QVERIFY2(memory, "the X server shares no memory with the program");
    // Both kinds of segment: a read of the root, and an image the server paints from.
    const std::optional<platform::x11::SharedImage> read = memory->readRoot();
    const std::optional<platform::x11::SharedImage> painted = memory->imageToPaint({640, 480});
    QVERIFY(read);
    QVERIFY(painted);
    QVERIFY(painted->pixmap);
    for (const QImage *image : {&read->image, &painted->image}) {
        const int seals = sealsOfMappingAt(image->constBits());
        QVERIFY2(seals >= 0, "the segment is no memfd of this process");
        QCOMPARE(seals & (F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL),
                 F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    }
}

PIGMORA_TEST_MAIN(TestScreenAccess)
#include "tst_screenaccess.moc"
