#!/usr/bin/python3
"""Commands run inside a session that session.sh made, as its user, in its environment.

  desk.py portal-shot [--interactive]  portal Screenshot; prints: CODE URI SECONDS
  desk.py shot OUT.png                 the whole desktop, not through the portal
  desk.py pixel FILE X Y               prints the pixel as RRGGBB
  desk.py crop FILE X Y W H OUT.png    a part of a picture
  desk.py find FILE PART.png           prints X Y of the one place where PART lies in FILE
  desk.py loupe FILE                   prints X Y of the dropper's loupe, its grid's top-left
  desk.py input CMD...                 input through the compositor, reaching Xwayland and
                                       Wayland windows alike: move X Y | click X Y | press |
                                       key NAME | sleep SECONDS (press: a click where the
                                       pointer is, with no motion)
  desk.py kwin-allows                  KDE: whether KWin serves ScreenShot2 to this interpreter
  desk.py permission                   GNOME: the stored screenshot permission of host programs
  desk.py answer allow|deny            GNOME: waits for the dialog that asks for that permission
                                       and answers it from the keyboard
  desk.py forget                       GNOME: removes that permission, so that the dialog asks
  desk.py hide-overview                GNOME: leaves the overview the shell starts in
  desk.py kwin DISPLAY XAUTHORITY KWIN ARGS...   (session.sh) execs KWin on that X display
"""
import os
import secrets
import socket
import struct
import subprocess
import sys
import time
import zlib

import dbus
import gi
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DBusGMainLoop(set_as_default=True)
HERE = os.path.dirname(os.path.realpath(__file__))
KDE = "KDE" in os.environ.get("XDG_CURRENT_DESKTOP", "")

# evdev key codes (linux/input-event-codes.h); both compositors take these.
KEYS = {"Escape": 1, "BackSpace": 14, "Tab": 15, "Return": 28, "Control_L": 29, "Shift_L": 42,
        "Alt_L": 56, "space": 57, "Home": 102, "Up": 103, "Left": 105, "Right": 106, "End": 107,
        "Down": 108, "Delete": 111, "Super_L": 125}
KEYS.update({str((i + 1) % 10): i + 2 for i in range(10)})
for _row, _first in (("qwertyuiop", 16), ("asdfghjkl", 30), ("zxcvbnm", 44)):
    KEYS.update({ch: _first + i for i, ch in enumerate(_row)})
BTN_LEFT = 0x110


def portal_shot(args):
    """A Screenshot as any client asks for one. The Response signal reaches only this
    connection and may come before the call's reply, so the match on the request's path
    is in place before the call."""
    bus = dbus.SessionBus()
    token = "desk" + secrets.token_hex(6)
    sender = bus.get_unique_name()[1:].replace(".", "_")
    path = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender, token)
    loop, answer = GLib.MainLoop(), []
    bus.add_signal_receiver(lambda code, results: (answer.extend([int(code), results]), loop.quit()),
                            "Response", "org.freedesktop.portal.Request",
                            "org.freedesktop.portal.Desktop", path)
    portal = bus.get_object("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop")
    options = {"handle_token": token, "interactive": dbus.Boolean("--interactive" in args)}
    start = time.monotonic()
    portal.Screenshot("", options, dbus_interface="org.freedesktop.portal.Screenshot")
    GLib.timeout_add(30000, loop.quit)
    loop.run()
    if not answer:
        sys.exit("no Response within 30 s")
    print(answer[0], answer[1].get("uri", "-"), "%.3f" % (time.monotonic() - start))
    return 0


def read_rgb(path):
    """A picture as (width, height, rows of RGB bytes)."""
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf
    pb = GdkPixbuf.Pixbuf.new_from_file(path)
    w, h, stride, n = pb.get_width(), pb.get_height(), pb.get_rowstride(), pb.get_n_channels()
    data = pb.get_pixels()
    rows = []
    for y in range(h):
        line = data[y * stride:y * stride + w * n]
        if n != 3:
            rgb = bytearray(w * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[0::n], line[1::n], line[2::n]
            line = bytes(rgb)
        rows.append(bytes(line))
    return w, h, rows


def write_png(path, width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def gnome_shot(out):
    """gnome-shell serves its own Screenshot interface to the owner of gnome-screenshot's
    bus name only, and learns of a new owner a moment after the name is taken: until then
    it refuses. gnome-screenshot then turns to the portal, whose permission dialog a
    session without the permission stored shows over the desktop; this waits instead."""
    bus = dbus.SessionBus()
    deadline = time.monotonic() + 20
    while bus.request_name("org.gnome.Screenshot", dbus.bus.NAME_FLAG_DO_NOT_QUEUE) not in (
            dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER, dbus.bus.REQUEST_NAME_REPLY_ALREADY_OWNER):
        if time.monotonic() > deadline:
            sys.exit("shot: another program holds org.gnome.Screenshot")
        time.sleep(0.1)
    shell = bus.get_object("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot")
    while True:
        try:
            ok, _ = shell.Screenshot(False, False, out, dbus_interface="org.gnome.Shell.Screenshot")
            break
        except dbus.DBusException as e:
            if e.get_dbus_name() != "org.freedesktop.DBus.Error.AccessDenied" or time.monotonic() > deadline:
                raise
            time.sleep(0.05)
    if not ok:
        sys.exit("shot: the shell took no screenshot")


def shot(args):
    out = os.path.abspath(args[0])
    if not KDE:
        gnome_shot(out)
        return 0
    # KWin serves ScreenShot2 to executables named by a desktop file with
    # X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2. session.sh writes one for
    # its own copy of the interpreter: Debian's python3.11.desktop names the installed one,
    # and KWin may find that file first and refuse.
    own = os.path.join(HERE, "shot-python")
    if os.path.realpath(sys.executable) != own:
        os.execv(own, [own, os.path.realpath(__file__), "shot", out])
    obj = dbus.SessionBus().get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2")
    r, w = os.pipe()
    # Without the pointer, unlike the portal's shots on KDE.
    meta = obj.CaptureWorkspace({"native-resolution": True}, dbus.types.UnixFd(w),
                                dbus_interface="org.kde.KWin.ScreenShot2")
    os.close(w)
    chunks = []
    while True:
        b = os.read(r, 1 << 20)
        if not b:
            break
        chunks.append(b)
    data = b"".join(chunks)
    width, height, stride = int(meta["width"]), int(meta["height"]), int(meta["stride"])
    rows = []
    for y in range(height):  # QImage ARGB32/RGB32: B, G, R, A in memory
        src = data[y * stride:y * stride + width * 4]
        row = bytearray(width * 3)
        row[0::3], row[1::3], row[2::3] = src[2::4], src[1::4], src[0::4]
        rows.append(bytes(row))
    write_png(out, width, height, rows)
    return 0


def kwin_allows(args):
    """Whether KWin lets the interpreter running this, found by the path of its executable,
    take a screenshot of one pixel: it looks the path up among the desktop files it knows."""
    obj = dbus.SessionBus().get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2")
    r, w = os.pipe()
    try:
        obj.CaptureArea(0, 0, 1, 1, {}, dbus.types.UnixFd(w), dbus_interface="org.kde.KWin.ScreenShot2")
    except dbus.exceptions.DBusException:
        return 1
    finally:
        os.close(w)
        os.close(r)
    return 0


def pixel(args):
    _, _, rows = read_rgb(args[0])
    x, y = int(args[1]), int(args[2])
    print(rows[y][x * 3:x * 3 + 3].hex().upper())
    return 0


def crop(args):
    _, _, rows = read_rgb(args[0])
    x, y, w, h = (int(v) for v in args[1:5])
    write_png(args[5], w, h, [row[x * 3:(x + w) * 3] for row in rows[y:y + h]])
    return 0


def find(args):
    """Where PART lies in FILE, pixel for pixel; fails unless in exactly one place. The
    first row of PART is looked for in each row of FILE as bytes, then the rest compared."""
    w, h, rows = read_rgb(args[0])
    pw, ph, part = read_rgb(args[1])
    found = []
    for y in range(h - ph + 1):
        start = rows[y].find(part[0])
        while start >= 0:
            if start % 3 == 0 and all(rows[y + i][start:start + pw * 3] == part[i] for i in range(1, ph)):
                found.append((start // 3, y))
            start = rows[y].find(part[0], start + 1)
    if len(found) != 1:
        print("find: %d places" % len(found), file=sys.stderr)
        return 1
    print(*found[0])
    return 0


def loupe(args):
    """The dropper's loupe: a grid of 15 x 15 cells of 8 pixels in #5A5A5A, whose top row
    is 121 pixels of that colour; nothing on the desktop or in the main window has such
    a row."""
    _, h, rows = read_rgb(args[0])
    edge = b"\x5a\x5a\x5a" * 121
    for y in range(h):
        x = rows[y].find(edge)
        while x >= 0 and x % 3:
            x = rows[y].find(edge, x + 1)
        if x >= 0:
            print(x // 3, y)
            return 0
    return 1


def gnome_input(cmds):
    bus = dbus.SessionBus()
    rd = bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
    session = bus.get_object("org.gnome.Mutter.RemoteDesktop",
                             rd.CreateSession(dbus_interface="org.gnome.Mutter.RemoteDesktop"))
    sid = session.Get("org.gnome.Mutter.RemoteDesktop.Session", "SessionId",
                      dbus_interface=dbus.PROPERTIES_IFACE)
    # Absolute pointer motion is relative to a screen-cast stream: one of the whole monitor.
    sc = bus.get_object("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast")
    cast = bus.get_object("org.gnome.Mutter.ScreenCast",
                          sc.CreateSession({"remote-desktop-session-id": sid},
                                           dbus_interface="org.gnome.Mutter.ScreenCast"))
    stream = cast.RecordMonitor("", {}, dbus_interface="org.gnome.Mutter.ScreenCast.Session")
    rds = dbus.Interface(session, "org.gnome.Mutter.RemoteDesktop.Session")
    rds.Start()
    time.sleep(0.3)

    def key(code):
        rds.NotifyKeyboardKeycode(dbus.UInt32(code), True)
        time.sleep(0.03)
        rds.NotifyKeyboardKeycode(dbus.UInt32(code), False)

    def button():
        rds.NotifyPointerButton(BTN_LEFT, True)
        time.sleep(0.05)
        rds.NotifyPointerButton(BTN_LEFT, False)

    # A new virtual keyboard drops its first key, and a new virtual pointer its first
    # motion: a Shift and a motion by nothing go first.
    key(KEYS["Shift_L"])
    rds.NotifyPointerMotionRelative(0.0, 0.0)
    time.sleep(0.1)
    try:
        for cmd in cmds:
            if cmd[0] in ("move", "click"):
                rds.NotifyPointerMotionAbsolute(stream, float(cmd[1]), float(cmd[2]))
                if cmd[0] == "click":
                    time.sleep(0.05)
                    button()
            elif cmd[0] == "press":
                button()
            elif cmd[0] == "key":
                key(cmd[1])
            elif cmd[0] == "sleep":
                time.sleep(cmd[1])
            time.sleep(0.1)
        time.sleep(0.2)
    finally:
        rds.Stop()


def input_(args):
    cmds, i = [], 0
    while i < len(args):
        c = args[i]
        if c in ("move", "click"):
            cmds.append((c, int(args[i + 1]), int(args[i + 2])))
            i += 3
        elif c == "press":
            cmds.append((c,))
            i += 1
        elif c == "key":
            cmds.append((c, KEYS[args[i + 1]] if args[i + 1] in KEYS else int(args[i + 1])))
            i += 2
        elif c == "sleep":
            cmds.append((c, float(args[i + 1])))
            i += 2
        else:
            sys.exit("input: bad command %s" % c)
    if not KDE:
        gnome_input(cmds)
        return 0
    argv = [os.path.join(HERE, "kinput")]
    for cmd in cmds:
        argv += [cmd[0]] + [str(int(v * 1000) if cmd[0] == "sleep" else v) for v in cmd[1:]]
    return subprocess.call(argv)


def permission(args):
    """'yes', 'no' or 'none': what GNOME's portal will do for a host program's Screenshot
    without asking (yes, no) or after its dialog (none)."""
    store = dbus.SessionBus().get_object("org.freedesktop.impl.portal.PermissionStore",
                                         "/org/freedesktop/impl/portal/PermissionStore")
    try:
        entries, _ = store.Lookup("screenshot", "screenshot",
                                  dbus_interface="org.freedesktop.impl.portal.PermissionStore")
    except dbus.DBusException:
        entries = {}
    print(str(entries[""][0]) if "" in entries and entries[""] else "none")
    return 0


def forget(args):
    store = dbus.SessionBus().get_object("org.freedesktop.impl.portal.PermissionStore",
                                         "/org/freedesktop/impl/portal/PermissionStore")
    try:
        store.DeletePermission("screenshot", "screenshot", "",
                               dbus_interface="org.freedesktop.impl.portal.PermissionStore")
    except dbus.DBusException:
        pass  # nothing stored
    return 0


def answer(args):
    """GNOME asks "Allow Applications to Take Screenshots?" in a dialog in the middle of the
    1280x1024 screen, its Deny button focused: Return denies, Tab and Return allow."""
    if args[0] not in ("allow", "deny"):
        sys.exit("answer: allow or deny")
    out = os.path.join(os.environ["XDG_RUNTIME_DIR"], "answer.png")
    deadline = time.monotonic() + 20
    while True:
        shot([out])
        _, _, rows = read_rgb(out)
        # The dialog's grey at three corners of its body, over the dimmed desktop.
        if all(rows[y][x * 3:x * 3 + 3] == b"\x30\x30\x30" for x, y in ((410, 410), (860, 410), (410, 560))):
            break
        if time.monotonic() > deadline:
            sys.exit("answer: no permission dialog within 20 s")
        time.sleep(0.2)
    os.remove(out)
    return input_(["key", "Tab", "key", "Return"] if args[0] == "allow" else ["key", "Return"])


def hide_overview(args):
    shell = dbus.SessionBus().get_object("org.gnome.Shell", "/org/gnome/Shell")
    props = dbus.Interface(shell, dbus.PROPERTIES_IFACE)
    for _ in range(100):
        if not props.Get("org.gnome.Shell", "OverviewActive"):
            return 0
        props.Set("org.gnome.Shell", "OverviewActive", False)
        time.sleep(0.2)
    return 1


def lock_holder(lock):
    """Who holds an X display's lock: the process named in it, with its runtime directory."""
    try:
        pid = int(open(lock).read().strip() or "0")
        argv = open("/proc/%d/cmdline" % pid, "rb").read().replace(b"\0", b" ").decode(errors="replace")
        env = open("/proc/%d/environ" % pid, "rb").read().split(b"\0")
        run = [e.decode(errors="replace") for e in env if e.startswith(b"XDG_RUNTIME_DIR=")]
        return "process %d (%s; %s)" % (pid, argv.strip(), " ".join(run))
    except (OSError, ValueError) as e:
        return "no process that can be told (%s)" % e


def kwin(args):
    """Listens on X display N (socket file and abstract socket, as Xwayland would), makes
    the X authority file and execs KWin with those sockets: KWin itself would take the first
    free number from :0."""
    n, auth, prog = int(args[0]), args[1], args[2:]
    lock = "/tmp/.X%d-lock" % n
    try:
        fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
    except FileExistsError:
        sys.exit("kwin: :%d, claimed for this session, is locked by %s" % (n, lock_holder(lock)))
    os.write(fd, b"%10d\n" % os.getpid())
    os.close(fd)
    path = "/tmp/.X11-unix/X%d" % n
    socks = []
    for addr in (path, "\0" + path):
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.bind(addr)
        s.listen(64)
        s.set_inheritable(True)
        socks.append(s)
    open(auth, "w").close()
    subprocess.check_call(["xauth", "-q", "-f", auth, "add", ":%d" % n, "MIT-MAGIC-COOKIE-1",
                           secrets.token_hex(16)])
    argv = prog + ["--xwayland", "--xwayland-display", ":%d" % n, "--xwayland-xauthority", auth]
    for s in socks:
        argv += ["--xwayland-fd", str(s.fileno())]
    os.execv(argv[0], argv)


COMMANDS = {"portal-shot": portal_shot, "shot": shot, "kwin-allows": kwin_allows, "pixel": pixel, "crop": crop, "find": find, "loupe": loupe,
            "input": input_, "permission": permission, "forget": forget, "answer": answer, "hide-overview": hide_overview, "kwin": kwin}
if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in COMMANDS:
        sys.exit(__doc__)
    sys.exit(COMMANDS[sys.argv[1]](sys.argv[2:]))
