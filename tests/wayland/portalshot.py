#!/usr/bin/python3
# One non-interactive Screenshot through the desktop portal, the way any client makes it:
# prints "RESPONSE URI SECONDS" and exits 0 when the portal answered 0 (done).
# The Response signal reaches only this connection and may come before the call's reply,
# so the match on the request's path is in place before the call.
import secrets
import sys
import time

import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
token = "readiness_" + secrets.token_hex(6)
sender = bus.get_unique_name()[1:].replace(".", "_")
path = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender, token)
loop, answer = GLib.MainLoop(), []


def response(code, results):
    answer.extend([int(code), str(results.get("uri", ""))])
    loop.quit()


bus.add_signal_receiver(response, "Response", "org.freedesktop.portal.Request",
                        "org.freedesktop.portal.Desktop", path)
portal = bus.get_object("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop")
start = time.monotonic()
portal.Screenshot("", {"interactive": False, "handle_token": token},
                  dbus_interface="org.freedesktop.portal.Screenshot")
GLib.timeout_add(10000, loop.quit)
loop.run()
if not answer:
    sys.exit("no Response within 10 s")
print(answer[0], answer[1], "%.3f" % (time.monotonic() - start))
sys.exit(answer[0] != 0)
