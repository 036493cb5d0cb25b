// The wait for a window manager to let a hidden window go, against a stand-in window
// manager on a connection of its own, in a thread of its own, that changes the window's
// WM_STATE while the wait runs on the test's thread.
#include "screen/x11/x11screen.h"

#include <QGuiApplication>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <xcb/xcb.h>

namespace {

using platform::x11::Reply;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_NONE);
}

void setState(xcb_connection_t *c, xcb_window_t window, std::uint32_t state)
{
    const xcb_atom_t wmState = atom(c, "WM_STATE");
    const std::uint32_t value[2] = {state, XCB_NONE};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, value);
    xcb_flush(c);
}

// A window of the stand-in window manager's in WM_STATE `state`, made on the server by
// the time this returns.
xcb_window_t windowInState(xcb_connection_t *c, std::uint32_t state)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    setState(c, window, state);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return window;
}

// What the stand-in window manager does once the wait listens.
enum class Then
{
    Withdraw,
    DeleteState,
    DestroyWindow,
    Iconify,
    Rename,
};

} // namespace

Q_DECLARE_METATYPE(Then)

class TestX11Withdrawn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theWaitEndsWithTheWindowManagersChange_data();
    void theWaitEndsWithTheWindowManagersChange();
    void aWindowLetGoAlreadyIsNotWaitedFor();
};

void TestX11Withdrawn::theWaitEndsWithTheWindowManagersChange_data()
{
    QTest::addColumn<Then>("then");
    QTest::addColumn<bool>("letGo");
    QTest::newRow("state withdrawn") << Then::Withdraw << true;
    QTest::newRow("state taken away") << Then::DeleteState << true;
    QTest::newRow("window destroyed") << Then::DestroyWindow << true;
    // Still held: the wait goes on to its bound.
    QTest::newRow("iconified") << Then::Iconify << false;
    QTest::newRow("another property") << Then::Rename << false;
}

void TestX11Withdrawn::theWaitEndsWithTheWindowManagersChange()
{
    QFETCH(Then, then);
    QFETCH(bool, letGo);
    xcb_connection_t *manager = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(manager));
    const xcb_window_t window = windowInState(manager, 1); // Normal

    std::atomic<bool> changed = false;
    std::thread windowManager([&] {
        // The wait listens once some client asks for the window's property notices (the
        // stand-in itself asks for none).
        for (;;) {
            const Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(manager, xcb_get_window_attributes(manager, window),
                                                nullptr));
            if (!attributes)
                return;
            if (attributes->all_event_masks & XCB_EVENT_MASK_PROPERTY_CHANGE)
                break;
            std::this_thread::yield();
        }
        switch (then) {
        case Then::Withdraw:
            setState(manager, window, 0);
            break;
        case Then::DeleteState:
            xcb_delete_property(manager, window, atom(manager, "WM_STATE"));
            break;
        case Then::DestroyWindow:
            xcb_destroy_window(manager, window);
            break;
        case Then::Iconify:
            setState(manager, window, 3);
            break;
        case Then::Rename:
            xcb_change_property(manager, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                                XCB_ATOM_STRING, 8, 1, "x");
            break;
        }
        std::free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));
        changed = true;
    });
    // Long enough that a change is never missed for the bound, short enough for a test
    // whose window is never let go.
    const bool withdrawn = platform::x11::waitUntilWithdrawn(window, std::chrono::seconds(3));
    windowManager.join();
    QVERIFY(changed);
    QCOMPARE(withdrawn, letGo);
    xcb_disconnect(manager);
}

void TestX11Withdrawn::aWindowLetGoAlreadyIsNotWaitedFor()
{
    xcb_connection_t *manager = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(manager));
    const xcb_window_t window = windowInState(manager, 0); // Withdrawn
    // With no bound at all: the state is read once.
    QVERIFY(platform::x11::waitUntilWithdrawn(window, std::chrono::milliseconds(0)));
    xcb_disconnect(manager);
}

QTEST_MAIN(TestX11Withdrawn)
#include "tst_x11withdrawn.moc"
