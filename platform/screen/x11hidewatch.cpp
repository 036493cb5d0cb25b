#include "platform/screen/x11hidewatch.h"

#include "platform/screen/x11screen.h"

#include <chrono>
#include <cstdio>
#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

namespace platform::x11 {

namespace {

using Clock = std::chrono::steady_clock;

// Never longer than this in all: the user is waiting for the overlay.
constexpr auto Bound = std::chrono::milliseconds(250);
// A compositor that fades a window out repaints it frame after frame; it has finished
// once a frame goes by without a repaint there.
constexpr auto Quiet = std::chrono::milliseconds(25);

bool compositorRuns(xcb_connection_t *c, const xcb_screen_t *screen)
{
    int number = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem > 0;
         xcb_screen_next(&it), ++number) {
        if (it.data == screen)
            break;
    }
    // The selection's name is asked for once per connection and screen.
    static xcb_connection_t *askedOn = nullptr;
    static int askedFor = -1;
    static xcb_atom_t selection = XCB_NONE;
    if (askedOn != c || askedFor != number) {
        char name[32];
        const int length = std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", number);
        const Reply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(length), name), nullptr));
        selection = atom ? atom->atom : XCB_NONE;
        askedOn = c;
        askedFor = number;
    }
    if (selection == XCB_NONE)
        return false;
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return owner && owner->owner != XCB_NONE;
}

// The child of the root that holds a window: the window itself, or the window
// manager's frame around it.
xcb_window_t topLevelOf(xcb_connection_t *c, xcb_window_t window, xcb_window_t root)
{
    for (int depth = 0; depth < 16; ++depth) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree)
            return XCB_NONE;
        if (tree->parent == root || tree->parent == XCB_NONE)
            return window;
        window = tree->parent;
    }
    return XCB_NONE;
}

QRect areaOf(xcb_connection_t *c, xcb_window_t window)
{
    const Reply<xcb_get_geometry_reply_t> g(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!g)
        return {};
    const int border = g->border_width;
    return QRect(g->x, g->y, g->width + 2 * border, g->height + 2 * border);
}

void roundTrip(xcb_connection_t *c)
{
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace

HideWatch::HideWatch(std::uintptr_t window)
{
    xcb_connection_t *qt = connection();
    const xcb_screen_t *screen = qt ? defaultScreen(qt) : nullptr;
    if (!screen || window == 0)
        return;
    // Asked together: one wait on a bare X server, where nothing more is needed.
    const xcb_get_window_attributes_cookie_t attributes =
        xcb_get_window_attributes(qt, xcb_window_t(window));
    const xcb_query_tree_cookie_t tree = xcb_query_tree(qt, xcb_window_t(window));
    const bool composited = compositorRuns(qt, screen);
    const Reply<xcb_get_window_attributes_reply_t> state(
        xcb_get_window_attributes_reply(qt, attributes, nullptr));
    const Reply<xcb_query_tree_reply_t> parent(xcb_query_tree_reply(qt, tree, nullptr));
    if (!state || state->map_state == XCB_MAP_STATE_UNMAPPED || !parent)
        return;
    const bool framed = parent->parent != screen->root && parent->parent != XCB_NONE;
    // A bare X server: the unmap is on the screen before the next request is handled.
    if (!framed && !composited)
        return;
    const xcb_window_t top =
        framed ? topLevelOf(qt, parent->parent, screen->root) : xcb_window_t(window);
    if (top == XCB_NONE)
        return;

    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    xcb_connection_t *c = m_connection;
    m_area = areaOf(c, top);
    // The unmap of the window (and of its frame) on this connection marks the moment
    // from which repaints count.
    const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    m_frame = top;
    xcb_change_window_attributes(c, top, XCB_CW_EVENT_MASK, &structure);
    if (composited) {
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
        const Reply<xcb_damage_query_version_reply_t> version(
            damage && damage->present ? xcb_damage_query_version_reply(
                                            c,
                                            xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION,
                                                                     XCB_DAMAGE_MINOR_VERSION),
                                            nullptr)
                                      : nullptr);
        if (version) {
            m_damageEvent = std::uint8_t(damage->first_event + XCB_DAMAGE_NOTIFY);
            m_damage = xcb_generate_id(c);
            xcb_damage_create(c, m_damage, screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        }
    }
    // Everything above is in effect before Qt's connection sends the unmap.
    roundTrip(c);
}

HideWatch::~HideWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

void HideWatch::wait()
{
    if (!m_connection)
        return;
    xcb_connection_t *c = m_connection;
    const Clock::time_point deadline = Clock::now() + Bound;
    bool gone = false;
    bool repainted = false;
    Clock::time_point lastRepaint;
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) {
                // Both events keep the window in the same place.
                const auto *unmap = reinterpret_cast<const xcb_unmap_notify_event_t *>(event);
                if (unmap->window == m_frame)
                    gone = true;
            } else if (m_damage != 0 && type == m_damageEvent && gone) {
                const auto *damage = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
                const QRect area(damage->area.x, damage->area.y, damage->area.width,
                                 damage->area.height);
                if (area.intersects(m_area)) {
                    repainted = true;
                    lastRepaint = Clock::now();
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c))
            return;
        const Clock::time_point now = Clock::now();
        if (gone && (m_damage == 0 || (repainted && now - lastRepaint >= Quiet)))
            return;
        if (now >= deadline)
            return;
        Clock::time_point until = deadline;
        if (repainted)
            until = std::min(until, lastRepaint + Quiet);
        const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, int(std::max<long long>(timeout, 1)));
    }
}

} // namespace platform::x11
