#!/usr/bin/python3
"""A stand-in for the desktop's settings portal on the session bus: serves
org.freedesktop.portal.Settings.Read at /org/freedesktop/portal/desktop as
xdg-desktop-portal does (the value wrapped in one variant more than the
method declares), and emits SettingChanged for each line read from standard
input. Prints "ready" once it owns org.freedesktop.portal.Desktop.

Usage: stand_in_portal.py [GROUP KEY TYPE VALUE]...
Each setting, given at start or as a line on standard input, is four words:
"org.freedesktop.appearance contrast u 1", TYPE u (unsigned) or b (true or
false)."""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SETTINGS = "org.freedesktop.portal.Settings"


def value_of(kind, text, variant_level):
    if kind == "u":
        return dbus.UInt32(int(text), variant_level=variant_level)
    return dbus.Boolean(text == "true", variant_level=variant_level)


class Settings(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/portal/desktop")
        self.values = {}

    def set(self, group, key, kind, text):
        self.values[(group, key)] = (kind, text)

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def Read(self, group, key):
        if (group, key) not in self.values:
            raise dbus.exceptions.DBusException("Requested setting not found",
                                                name="org.freedesktop.portal.Error.NotFound")
        return value_of(*self.values[(group, key)], variant_level=2)

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, group, key, value):
        pass


def main(arguments):
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    settings = Settings(bus)
    for start in range(0, len(arguments) - 3, 4):
        settings.set(*arguments[start:start + 4])
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
    loop = GLib.MainLoop()

    def line_read(source, condition):
        line = source.readline()
        if not line:
            loop.quit()
            return False
        group, key, kind, text = line.split()
        settings.set(group, key, kind, text)
        settings.SettingChanged(group, key, value_of(kind, text, variant_level=1))
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, line_read)
    print("ready", flush=True)
    loop.run()
    del name


if __name__ == "__main__":
    main(sys.argv[1:])
