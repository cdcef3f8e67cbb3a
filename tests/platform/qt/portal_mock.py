"""A stand-in for the XDG desktop portal's settings on the session bus.

Usage: portal_mock.py MODE, MODE one of
  readone  a version 2 portal: ReadOne answers 2 (light), then SettingChanged says 1 (dark)
  read     a version 1 portal: only Read, which wraps the value in one variant more (1)
"""
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

IFACE = "org.freedesktop.portal.Settings"
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
mode = sys.argv[1]


class Read(dbus.service.Object):
    @dbus.service.method(IFACE, in_signature="ss", out_signature="v")
    def Read(self, group, key):
        return dbus.UInt32(1, variant_level=1)


class ReadOne(dbus.service.Object):
    @dbus.service.method(IFACE, in_signature="ss", out_signature="v")
    def ReadOne(self, group, key):
        GLib.timeout_add(300, self.change)
        return dbus.UInt32(2)

    @dbus.service.signal(IFACE, signature="ssv")
    def SettingChanged(self, group, key, value):
        pass

    def change(self):
        self.SettingChanged("org.freedesktop.appearance", "color-scheme", dbus.UInt32(1))
        return False


bus = dbus.SessionBus()
name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
(ReadOne if mode == "readone" else Read)(bus, "/org/freedesktop/portal/desktop")
print("ready", flush=True)
GLib.MainLoop().run()
