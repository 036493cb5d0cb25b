#!/usr/bin/python3
# Stands for the desktop portal's Screenshot on a private session bus, for the answers a
# real portal gives only rarely:
#   fakeportal.py MODE [URI [SOURCE TARGET HOW]]
#   MODE done: Response 0 with URI; cancel: 1; fail: 2; silent: no Response at all;
#   own: Response 0 with URI on a request path of the portal's own choosing, not the one
#   the handle token names; late: Response 0 with URI a second after the call, closed or
#   not; slow: the same six seconds after the call, as after a permission dialog; denied:
#   2, with the permission store holding GNOME's "no" for programs outside a sandbox;
#   held: prints "asked PATH" when called and answers as done once a line comes on its
#   input, as a portal whose answer the test holds back while it does what can arrive
#   meanwhile. kwin-held:WxH: KWin's ScreenShot2 as in kwin-once, without the refusal,
#   that prints "asked kwin" and answers once a line comes on its input.
#   kwin-once:WxH: the portal as in done, and KWin's ScreenShot2, which refuses the first
#   CaptureWorkspace as a program no desktop file names (KWin reads a new one a moment
#   late) and answers every later one with a WxH desktop of #CC6633 through the pipe.
# It also stands for the permission store (the screenshot entry only in the denied mode)
# and for PickColor, which only the denied, fail and cancel modes offer: it picks 50% red,
# 20% green and full blue, and answers 1 in the cancel mode.
# Every Response goes to the calling connection only, and but for the late one before the
# call's reply, the earliest a portal can send it. With SOURCE, the file TARGET is made
# from it just before a Response 0, as a portal makes its shot for the request: HOW is
# "write" (SOURCE's bytes written into TARGET, over whatever file it is, as the wlr
# portal's grim rewrites /tmp/out.png), "replace" (written beside it and renamed over it),
# "move" (SOURCE itself renamed to TARGET), "link" (SOURCE linked as TARGET) or "touch"
# (TARGET's times set to the moment, whatever it is, so that it counts as made then). Prints "ready" once it owns the name,
# "closed PATH" when a request is closed and "sent PATH" once a late Response is out.
import os
import sys
import threading

import dbus
import dbus.lowlevel
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

mode = sys.argv[1]
uri = sys.argv[2] if len(sys.argv) > 2 else ""
source, target, how = sys.argv[3:6] if len(sys.argv) > 5 else (None, None, None)
DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
requests = []
held = []


def make_shot():
    if how == "write":
        with open(source, "rb") as f:
            content = f.read()
        with open(target, "wb") as f:
            f.write(content)
    elif how == "replace":
        with open(source, "rb") as f:
            content = f.read()
        with open(target + ".new", "wb") as f:
            f.write(content)
        os.rename(target + ".new", target)
    elif how == "move":
        os.rename(source, target)
    elif how == "link":
        os.link(source, target)
    elif how == "touch":
        try:
            os.utime(target, follow_symlinks=False)
        except FileNotFoundError:
            pass


def respond(path, sender, code, results=None):
    signal = dbus.lowlevel.SignalMessage(path, "org.freedesktop.portal.Request", "Response")
    signal.set_destination(sender)
    if results is None:
        results = {"uri": uri} if code == 0 else {}
        if code == 0 and source:
            make_shot()
    signal.append(dbus.UInt32(code), dbus.Dictionary(results, signature="sv"))
    bus.send_message(signal)


class Request(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Request", in_signature="", out_signature="")
    def Close(self):
        print("closed", self.__dbus_object_path__, flush=True)
        self.remove_from_connection()


class Portal(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Screenshot", in_signature="sa{sv}",
                         out_signature="o", sender_keyword="sender")
    def Screenshot(self, parent, options, sender):
        if options.get("interactive", True):
            raise dbus.exceptions.DBusException("only non-interactive shots here")
        path = "/org/freedesktop/portal/desktop/request/%s/%s" % (
            sender[1:].replace(".", "_"), options["handle_token"])
        if mode == "own":
            path = "/org/freedesktop/portal/desktop/request/own/%d" % len(requests)
        requests.append(Request(bus, path))
        codes = {"done": 0, "own": 0, "cancel": 1, "fail": 2, "denied": 2}
        if mode.startswith("kwin-once"):
            respond(path, sender, 0)
        elif mode in codes:
            respond(path, sender, codes[mode])
        elif mode == "held":
            def answer():
                respond(path, sender, 0)
                print("sent", path, flush=True)
            held.append(answer)
            print("asked", path, flush=True)
        elif mode in ("late", "slow"):
            def late():
                respond(path, sender, 0)
                print("sent", path, flush=True)
                return False
            GLib.timeout_add(1000 if mode == "late" else 6000, late)
        return dbus.ObjectPath(path)

    @dbus.service.method("org.freedesktop.portal.Screenshot", in_signature="sa{sv}",
                         out_signature="o", sender_keyword="sender")
    def PickColor(self, parent, options, sender):
        path = "/org/freedesktop/portal/desktop/request/%s/%s" % (
            sender[1:].replace(".", "_"), options["handle_token"])
        if mode not in ("denied", "fail", "cancel"):
            raise dbus.exceptions.DBusException("no colour picker here")
        requests.append(Request(bus, path))
        if mode == "cancel":
            respond(path, sender, 1)
        else:
            colour = dbus.Struct((0.5, 0.2, 1.0), signature="ddd")
            respond(path, sender, 0, dbus.Dictionary({"color": colour}, signature="sv"))
        return dbus.ObjectPath(path)


class PermissionStore(dbus.service.Object):
    @dbus.service.method("org.freedesktop.impl.portal.PermissionStore", in_signature="ss",
                         out_signature="a{sas}v")
    def Lookup(self, table, id_):
        if mode != "denied" or (table, id_) != ("screenshot", "screenshot"):
            raise dbus.exceptions.DBusException("no such entry",
                                                name="org.freedesktop.portal.Error.NotFound")
        return (dbus.Dictionary({"": ["no"]}, signature="sas"), dbus.Byte(0, variant_level=1))


class KWinScreenShot(dbus.service.Object):
    calls = 0

    @dbus.service.method("org.kde.KWin.ScreenShot2", in_signature="a{sv}h",
                         out_signature="a{sv}", async_callbacks=("reply", "error"))
    def CaptureWorkspace(self, options, pipe, reply, error):
        KWinScreenShot.calls += 1
        print("kwin asked", KWinScreenShot.calls, flush=True)
        if mode.startswith("kwin-once") and KWinScreenShot.calls == 1:
            error(dbus.exceptions.DBusException(
                "not authorized", name="org.kde.KWin.ScreenShot2.Error.NoAuthorized"))
            return
        width, height = (int(n) for n in mode.split(":")[1].split("x"))
        fd = pipe.take()

        def write():
            # Format_RGB32 in memory: blue, green, red, and an opaque alpha.
            with os.fdopen(fd, "wb") as out:
                out.write(bytes((0x33, 0x66, 0xCC, 0xFF)) * (width * height))

        def answer():
            threading.Thread(target=write).start()
            reply(dbus.Dictionary({"type": "raw", "format": dbus.UInt32(4),
                                   "width": dbus.UInt32(width), "height": dbus.UInt32(height),
                                   "stride": dbus.UInt32(width * 4), "scale": 1.0},
                                  signature="sv"))
        if mode.startswith("kwin-held"):
            held.append(answer)
            print("asked kwin", flush=True)
        else:
            answer()


if mode.startswith(("kwin-once", "kwin-held")):
    kwin = dbus.service.BusName("org.kde.KWin", bus)
    KWinScreenShot(bus, "/org/kde/KWin/ScreenShot2")
name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
Portal(bus, "/org/freedesktop/portal/desktop")
store = dbus.service.BusName("org.freedesktop.impl.portal.PermissionStore", bus)
PermissionStore(bus, "/org/freedesktop/impl/portal/PermissionStore")


def release(stream, condition):
    line = stream.readline()
    for answer in held:
        answer()
    held.clear()
    return bool(line)


if mode == "held" or mode.startswith("kwin-held"):
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, release)
print("ready", flush=True)
GLib.MainLoop().run()
