#!/usr/bin/python3
"""Pointer and keys for a headless GNOME Shell (mutter 43) through
org.gnome.Mutter.RemoteDesktop, with a ScreenCast stream of the monitor Meta-0 so that
absolute pointer positions work. Reads one command a line from stdin and answers "ok" when
it is done: move X Y | press [BTN] | release [BTN] | click [BTN] | dclick | key KEYSYM |
type TEXT | sleep MS. Buttons are evdev codes (272 left, 273 right)."""
import sys
import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
rd = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop"),
                    "org.gnome.Mutter.RemoteDesktop")
rs_path = rd.CreateSession()
rs_obj = bus.get_object("org.gnome.Mutter.RemoteDesktop", rs_path)
rs = dbus.Interface(rs_obj, "org.gnome.Mutter.RemoteDesktop.Session")
sid = rs_obj.Get("org.gnome.Mutter.RemoteDesktop.Session", "SessionId",
                 dbus_interface="org.freedesktop.DBus.Properties")
sc = dbus.Interface(bus.get_object("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast"),
                    "org.gnome.Mutter.ScreenCast")
ss_path = sc.CreateSession(dbus.Dictionary({"remote-desktop-session-id": sid}, signature="sv"))
ss = dbus.Interface(bus.get_object("org.gnome.Mutter.ScreenCast", ss_path),
                    "org.gnome.Mutter.ScreenCast.Session")
stream = ss.RecordMonitor("Meta-0", dbus.Dictionary({}, signature="sv"))
added = {}
bus.add_signal_receiver(lambda n: added.setdefault("node", int(n)), "PipeWireStreamAdded",
                        "org.gnome.Mutter.ScreenCast.Stream", None, stream)
rs.Start()
loop = GLib.MainLoop()
deadline = time.time() + 10


def wait_stream():
    if "node" in added or time.time() > deadline:
        loop.quit()
        return False
    return True


GLib.timeout_add(20, wait_stream)
loop.run()
# The first events after the start can be lost: one harmless key first.
rs.NotifyKeyboardKeysym(dbus.UInt32(0xFFE1), True)
rs.NotifyKeyboardKeysym(dbus.UInt32(0xFFE1), False)
time.sleep(0.3)
print("ready", flush=True)


def button(code, down):
    rs.NotifyPointerButton(int(code), down)


for line in sys.stdin:
    a = line.split()
    if not a:
        continue
    c = a[0]
    if c == "move":
        rs.NotifyPointerMotionAbsolute(stream, float(a[1]), float(a[2]))
    elif c in ("press", "release"):
        button(a[1] if len(a) > 1 else 272, c == "press")
    elif c == "click":
        button(a[1] if len(a) > 1 else 272, True)
        time.sleep(0.03)
        button(a[1] if len(a) > 1 else 272, False)
    elif c == "dclick":
        for _ in range(2):
            button(272, True)
            time.sleep(0.03)
            button(272, False)
            time.sleep(0.08)
    elif c == "key":
        rs.NotifyKeyboardKeysym(dbus.UInt32(int(a[1], 0)), True)
        rs.NotifyKeyboardKeysym(dbus.UInt32(int(a[1], 0)), False)
    elif c == "type":
        for ch in a[1]:
            rs.NotifyKeyboardKeysym(dbus.UInt32(ord(ch)), True)
            rs.NotifyKeyboardKeysym(dbus.UInt32(ord(ch)), False)
            time.sleep(0.02)
    elif c == "sleep":
        time.sleep(int(a[1]) / 1000)
    time.sleep(0.04)
    print("ok", flush=True)
rs.Stop()
