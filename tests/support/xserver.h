#pragma once

// What the tests on a real X server ask of it: the connection Qt keeps to it, the size of
// the root and the place of a window in the server's own device pixels, input through
// xdotool, and plain windows of one colour that the window manager leaves alone.

#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QWidget>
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
