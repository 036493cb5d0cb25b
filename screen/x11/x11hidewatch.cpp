#include "screen/x11/x11hidewatch.h"

#include "screen/x11/x11screen.h"
#include "screen/x11/x11sharedmemory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <xcb/damage.h>
#include <xcb/sync.h>
#include <xcb/xcb.h>

namespace platform::x11 {

namespace {

using Clock = std::chrono::steady_clock;

// Never longer than this in all: the user is waiting for the overlay. Reached only where
// the screen shows no change to wait for (a window that looks like the desktop behind it,
// a compositor that has not drawn the window yet) or the compositor is starved for a
// second; the dropper then goes on with the screen as it is.
constexpr auto Bound = std::chrono::milliseconds(1000);
// A compositor that fades a window out repaints it frame after frame; it has finished
// once a frame goes by without a repaint there. Also how often the screen is looked at
// while no repaint is reported.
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

// The root's pixels in rect as the screen shows them now (under a compositor, its last
// frame), in the server's own layout; nothing where the server gives none. The request's
// number goes to sequence.
std::vector<std::uint8_t> readScreen(xcb_connection_t *c, xcb_window_t root, const QRect &rect,
                                     unsigned int *sequence = nullptr)
{
    const xcb_get_image_cookie_t cookie = xcb_get_image(
        c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, std::int16_t(rect.x()), std::int16_t(rect.y()),
        std::uint16_t(rect.width()), std::uint16_t(rect.height()), ~0u);
    if (sequence)
        *sequence = cookie.sequence;
    const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(c, cookie, nullptr));
    if (!image)
        return {};
    const std::uint8_t *data = xcb_get_image_data(image.get());
    return std::vector<std::uint8_t>(data, data + xcb_get_image_data_length(image.get()));
}

// How many pixels two reads of the same area have in common.
qsizetype samePixels(const std::vector<std::uint8_t> &a, const std::vector<std::uint8_t> &b,
                     QSize size, int pixelBytes, int padding)
{
    if (a.size() != b.size() || size.isEmpty())
        return 0;
    // Each row is padded to the server's scanline unit, the same in both.
    const std::size_t stride = a.size() / std::size_t(size.height());
    qsizetype same = 0;
    for (int y = 0; y < size.height(); ++y) {
        const std::uint8_t *pa = a.data() + std::size_t(y) * stride;
        const std::uint8_t *pb = b.data() + std::size_t(y) * stride;
        for (int x = 0; x < size.width(); ++x, pa += pixelBytes, pb += pixelBytes) {
            bool equal = true;
            for (int k = 0; k < pixelBytes && equal; ++k)
                equal = k == padding || pa[k] == pb[k];
            same += equal;
        }
    }
    return same;
}

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return atom ? atom->atom : xcb_atom_t(XCB_NONE);
}

// Whether the window manager names `atom` among the hints it supports.
bool windowManagerSupports(xcb_connection_t *c, xcb_window_t root, xcb_atom_t atom)
{
    const xcb_atom_t supported = internAtom(c, "_NET_SUPPORTED");
    if (supported == XCB_NONE || atom == XCB_NONE)
        return false;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, atom) != atoms + count;
}

xcb_visualid_t visualOfDepth(const xcb_screen_t *screen, std::uint8_t depth)
{
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem > 0; xcb_depth_next(&d)) {
        if (d.data->depth != depth)
            continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
            if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                return v.data->visual_id;
        }
    }
    return 0;
}

void setCounter(xcb_connection_t *c, xcb_sync_counter_t counter, std::uint32_t value)
{
    xcb_sync_set_counter(c, counter, xcb_sync_int64_t{0, value});
}

// A window manager that named the message but never sent it to the witness: not asked
// again in this run, since each wait would last its whole bound.
bool neverTold = false;

} // namespace

FrameWitness::FrameWitness()
{
    xcb_connection_t *qt = connection();
    const xcb_screen_t *qtScreen = qt ? defaultScreen(qt) : nullptr;
    if (!qtScreen || neverTold)
        return;
    m_connection = xcb_connect(nullptr, nullptr);
    xcb_connection_t *c = m_connection;
    const xcb_screen_t *screen = nullptr;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
         it.rem > 0 && !xcb_connection_has_error(c); xcb_screen_next(&it)) {
        if (it.data->root == qtScreen->root)
            screen = it.data;
    }
    m_frameDrawn = screen ? internAtom(c, "_NET_WM_FRAME_DRAWN") : XCB_NONE;
    const xcb_atom_t syncCounter =
        screen ? internAtom(c, "_NET_WM_SYNC_REQUEST_COUNTER") : XCB_NONE;
    const xcb_visualid_t visual = screen ? visualOfDepth(screen, 32) : 0;
    const xcb_query_extension_reply_t *sync =
        screen ? xcb_get_extension_data(c, &xcb_sync_id) : nullptr;
    if (visual == 0 || syncCounter == XCB_NONE || !sync || !sync->present ||
        !windowManagerSupports(c, screen->root, m_frameDrawn)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    std::free(xcb_sync_initialize_reply(
        c, xcb_sync_initialize(c, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION), nullptr));
    // Transparent through and through: a 32-bit window whose background and border are
    // all zero, alpha included. It, its colormap and its counters go with the connection.
    const xcb_colormap_t colormap = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);
    m_window = xcb_generate_id(c);
    const std::uint32_t values[] = {0, 0, 1, colormap};
    xcb_create_window(
        c, 32, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
        XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP,
        values);
    // The basic counter, which the protocol names first, and the extended one: odd while
    // the window draws a frame, even once it is done, the value the message carries back.
    // Odd as the window maps, even just after: its first frame is drawn.
    const xcb_sync_counter_t basic = xcb_generate_id(c);
    m_extended = xcb_generate_id(c);
    xcb_sync_create_counter(c, basic, xcb_sync_int64_t{0, 0});
    xcb_sync_create_counter(c, m_extended, xcb_sync_int64_t{0, 1});
    const std::uint32_t counters[] = {basic, m_extended};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, syncCounter, XCB_ATOM_CARDINAL, 32, 2,
                        counters);
    xcb_map_window(c, m_window);
    m_value = 2;
    setCounter(c, m_extended, m_value);
    xcb_flush(c);
}

FrameWitness::~FrameWitness()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

void FrameWitness::nextFrame()
{
    m_value += 2;
    setCounter(m_connection, m_extended, m_value - 1);
    setCounter(m_connection, m_extended, m_value);
    xcb_flush(m_connection);
}

bool FrameWitness::waitForFrames(int frames, std::chrono::milliseconds bound)
{
    if (!m_connection)
        return false;
    xcb_connection_t *c = m_connection;
    const Clock::time_point deadline = Clock::now() + bound;
    nextFrame();
    Clock::time_point told = Clock::now();
    int drawn = 0;
    while (drawn < frames && !xcb_connection_has_error(c)) {
        bool next = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                message->window == m_window && message->type == m_frameDrawn &&
                message->format == 32) {
                m_told = true;
                // Messages of frames told before are old news.
                if (message->data.data32[0] == m_value && !next)
                    next = ++drawn < frames;
            }
            std::free(event);
        }
        const Clock::time_point now = Clock::now();
        if (drawn >= frames || now >= deadline)
            break;
        // Told again while no message comes, in case the window manager had not watched
        // the counter yet when it changed.
        if (next || now - told >= Quiet) {
            nextFrame();
            told = now;
        }
        const auto timeout =
            std::chrono::ceil<std::chrono::milliseconds>(std::min(deadline, told + Quiet) - now);
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, int(std::max<long long>(timeout.count(), 1)));
    }
    if (!m_told)
        neverTold = true;
    return drawn >= frames;
}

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
    m_root = screen->root;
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
    if (m_damage != 0) {
        // The window's own content, where it is on the screen: the frame around it and
        // its shadow are taken away with it in the same frame of the compositor.
        const PixelLayout layout = rootPixelLayout(c, screen);
        const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, xcb_window_t(window), screen->root, 0, 0), nullptr));
        const Reply<xcb_get_geometry_reply_t> size(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(window)), nullptr));
        if (origin && size && layout.bitsPerPixel >= 8 && layout.bitsPerPixel % 8 == 0) {
            m_content = QRect(origin->dst_x, origin->dst_y, size->width, size->height) &
                        QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
            m_pixelBytes = layout.bitsPerPixel / 8;
            if (layout.bitsPerPixel == 32 && layout.depth == 24)
                m_padding = layout.lsbFirst ? 3 : 0;
            if (!m_content.isEmpty())
                m_before = readScreen(c, screen->root, m_content);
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
    const bool looks = !m_before.empty();
    bool gone = false;
    // A repaint in the window's area since the screen was last looked at.
    bool repainted = false;
    Clock::time_point lastRepaint;
    // The last look showed the window no more.
    bool clear = false;
    Clock::time_point lastLook;
    unsigned int lookSequence = 0;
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
                // An event carries the number of the last request of this connection the
                // server had handled: one older than the last look is in that look.
                const bool seen = lookSequence != 0 &&
                                  std::int16_t(std::uint16_t(damage->sequence - lookSequence)) < 0;
                if (area.intersects(m_area) && !seen) {
                    repainted = true;
                    lastRepaint = Clock::now();
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c))
            return;
        Clock::time_point now = Clock::now();
        if (gone && m_damage == 0)
            return;
        if (gone && !looks && repainted && now - lastRepaint >= Quiet)
            return;
        // Free of the window, and no repaint there for a frame since: what the screen
        // shows now is what the look saw.
        if (gone && looks && clear && !repainted && now - lastLook >= Quiet)
            return;
        if (gone && looks && (repainted || now - lastLook >= Quiet)) {
            // The server reports its own exposure of the root where the frame was the
            // moment it unmaps the frame, before the compositor has drawn anything: only
            // the screen tells whether the window is still on it. A compositor draws
            // whole frames, so a look shows the window as it was, a step of its fading
            // out, or the screen without it; the first has (nearly) every pixel as
            // before, the others have the window's own pixels changed wherever they
            // differ from what lies behind. Half is the line: a window may well share a
            // good part of its pixels with the desktop (its text with a dark one, its
            // fields with a white one), and the fading steps are told by the repaints
            // that follow them.
            const std::vector<std::uint8_t> screen =
                readScreen(c, m_root, m_content, &lookSequence);
            const qsizetype total = qsizetype(m_content.width()) * m_content.height();
            // A look the server refused is no evidence.
            clear =
                !screen.empty() &&
                2 * samePixels(screen, m_before, m_content.size(), m_pixelBytes, m_padding) < total;
            repainted = false;
            lastLook = now = Clock::now();
            // A repaint reported while looking is handled at the next round.
            continue;
        }
        if (now >= deadline)
            return;
        Clock::time_point until = deadline;
        if (looks && gone)
            until = std::min(until, lastLook + Quiet);
        else if (repainted)
            until = std::min(until, lastRepaint + Quiet);
        const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, int(std::max<long long>(timeout, 1)));
    }
}

} // namespace platform::x11
