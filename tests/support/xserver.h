#pragma once

// What the tests on a real X server ask of it: the connection Qt keeps to it, the size of
// the root and the place of a window in the server's own device pixels, what the screen
// shows, input through xdotool, and plain windows of one colour that the window manager
// leaves alone.

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QProcess>
#include <QRect>
#include <QRegion>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace xserver {

// A reply of xcb, freed as xcb asks.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

inline xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

inline xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

// The X server's own size of the root window, in device pixels: what a scaled screen
// really has, whatever Qt's logical sizes round to.
inline QSize rootSize()
{
    xcb_connection_t *c = connection();
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, root()), nullptr), &std::free);
    return geometry ? QSize(geometry->width, geometry->height) : QSize();
}

// Where a window lies on the X server, in device pixels.
inline QRect nativeGeometryOf(QWidget *window)
{
    xcb_connection_t *c = connection();
    const auto id = xcb_window_t(window->winId());
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root(), 0, 0), nullptr),
        &std::free);
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

// How the root window's pixels are laid out: its visual's channel masks, the bits of one
// pixel and the padding of a line; no visual if this is a layout the reading below does
// not know.
struct RootFormat
{
    const xcb_visualtype_t *visual = nullptr;
    int bitsPerPixel = 0;
    int scanlinePad = 0;
};

inline RootFormat rootFormat()
{
    const xcb_setup_t *setup = xcb_get_setup(connection());
    const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
    RootFormat format;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == screen->root_depth) {
            format.bitsPerPixel = f.data->bits_per_pixel;
            format.scanlinePad = f.data->scanline_pad;
        }
    }
    if ((format.bitsPerPixel != 16 && format.bitsPerPixel != 32) ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return {};
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == screen->root_visual)
                format.visual = v.data;
        }
    }
    return format;
}

// A channel of a pixel of the screen, its bits moved to the top of a byte (a 16-bit
// screen's full red, five bits, reads 0xf8).
inline int channelOf(quint32 pixel, quint32 mask)
{
    if (!mask)
        return 0;
    const int width = std::popcount(mask);
    const quint32 value = (pixel & mask) >> std::countr_zero(mask);
    return int(width >= 8 ? value >> (width - 8) : value << (8 - width));
}

// What the X server shows in a part of the screen (device pixels), read back from the
// root window at whatever depth it has, each channel to the bits the screen keeps. Null
// if the server refused or lays its pixels out in a way this does not read.
inline QImage shownOnScreen(const QRect &deviceRect)
{
    const RootFormat format = rootFormat();
    if (!format.visual || deviceRect.isEmpty())
        return {};
    xcb_connection_t *c = connection();
    Reply<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root(),
                                          int16_t(deviceRect.x()), int16_t(deviceRect.y()),
                                          uint16_t(deviceRect.width()),
                                          uint16_t(deviceRect.height()), ~0u),
                            nullptr),
        &std::free);
    const int bytes = format.bitsPerPixel / 8;
    const int pad = format.scanlinePad;
    const int stride = (deviceRect.width() * format.bitsPerPixel + pad - 1) / pad * pad / 8;
    if (!reply || xcb_get_image_data_length(reply.get()) < stride * deviceRect.height())
        return {};
    const uint8_t *data = xcb_get_image_data(reply.get());
    QImage image(deviceRect.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t *line = data + y * stride;
        for (int x = 0; x < image.width(); ++x) {
            quint32 pixel = 0;
            for (int b = bytes - 1; b >= 0; --b)
                pixel = pixel << 8 | line[x * bytes + b];
            image.setPixel(x, y,
                           qRgb(channelOf(pixel, format.visual->red_mask),
                                channelOf(pixel, format.visual->green_mask),
                                channelOf(pixel, format.visual->blue_mask)));
        }
    }
    return image;
}

// A colour as the screen keeps it: each channel cut to the screen's bits, as
// shownOnScreen reads them.
inline QRgb asShown(QRgb colour)
{
    const RootFormat format = rootFormat();
    if (!format.visual)
        return colour;
    auto cut = [](int value, quint32 mask) {
        const int width = std::min(std::popcount(mask), 8);
        return value >> (8 - width) << (8 - width);
    };
    return qRgb(cut(qRed(colour), format.visual->red_mask),
                cut(qGreen(colour), format.visual->green_mask),
                cut(qBlue(colour), format.visual->blue_mask));
}

// Whether every device pixel of a part of the screen shows `colour`: the window there has
// been painted on the server. Wait on it with QTRY_VERIFY; a window's paint reaches the
// server some time after Qt calls it exposed.
inline bool shows(const QRect &deviceRect, QRgb colour)
{
    const QImage shown = shownOnScreen(deviceRect);
    if (shown.isNull())
        return false;
    const QRgb expected = asShown(colour);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != expected)
                return false;
        }
    }
    return true;
}

// Whether a window of one colour has been painted on the server: every device pixel of it
// on the screen shows its colour, except where the windows over it (`above`, in device
// pixels) cover it.
inline bool showsWindow(QWidget *window, QRgb colour, const QRegion &above = {})
{
    const QRegion visible =
        QRegion(nativeGeometryOf(window) & QRect(QPoint(0, 0), rootSize())) - above;
    if (visible.isEmpty())
        return false;
    for (const QRect &part : visible) {
        if (!shows(part, colour))
            return false;
    }
    return true;
}

// Whether the X server shows a window as it paints itself, pixel for pixel wherever it
// lies on the screen: its frame has reached the server, not only its map.
inline bool showsAsPainted(QWidget *window)
{
    const QRect native = nativeGeometryOf(window);
    const QRect visible = native & QRect(QPoint(0, 0), rootSize());
    const QImage shown = shownOnScreen(visible);
    const QImage painted = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.isNull() || painted.size() != native.size())
        return false;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QPoint at = visible.topLeft() - native.topLeft() + QPoint(x, y);
            if (shown.pixel(x, y) != asShown(painted.pixel(at)))
                return false;
        }
    }
    return true;
}

// Returns once this program has taken in every event the X server had sent it before the
// call, the pointer moves it reports included: a message sent to one of its windows
// through the server comes back after them. False if it did not come within the time.
inline bool takeInWhatTheServerSent(QWidget *window, int timeoutMs = 5000)
{
    class Mark : public QAbstractNativeEventFilter
    {
    public:
        explicit Mark(xcb_atom_t type) : m_type(type) { qApp->installNativeEventFilter(this); }
        ~Mark() override { qApp->removeNativeEventFilter(this); }
        bool seen = false;
        bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
        {
            const auto *event = static_cast<const xcb_generic_event_t *>(message);
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE ||
                reinterpret_cast<const xcb_client_message_event_t *>(event)->type != m_type)
                return false;
            seen = true;
            return true;
        }

    private:
        xcb_atom_t m_type;
    };
    xcb_connection_t *c = connection();
    static const char name[] = "_PIGMORA_TEST_MARK";
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr),
        &std::free);
    if (!atom)
        return false;
    Mark mark(atom->atom);
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom->atom;
    // No event mask: the server sends it to the window's own client, this one.
    xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
    if (!QTest::qWaitFor([&] { return mark.seen; }, timeoutMs))
        return false;
    // What the events before it told Qt's windows reaches them.
    QCoreApplication::processEvents();
    return true;
}

// Runs xdotool against the test's X server and waits for it to finish.
inline bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// A borderless window filled with one colour, not shown yet, that no window manager
// frames or moves.
inline std::unique_ptr<QWidget> solidWindow(const QRect &geometry, QRgb colour)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint |
                                                         Qt::X11BypassWindowManagerHint);
    window->setGeometry(geometry);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(colour));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    return window;
}

} // namespace xserver
