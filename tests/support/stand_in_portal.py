#!/usr/bin/python3
"""The tests' one stand-in for the desktop's settings portal, on the session
bus its environment names: serves org.freedesktop.portal.Settings.Read at
/org/freedesktop/portal/desktop as xdg-desktop-portal does (the value wrapped
in one variant more than the method declares), and emits SettingChanged as
told. Prints "ready" once it owns org.freedesktop.portal.Desktop, and
"answered GROUP KEY" once the bus has routed its answer to a Read.

Usage: stand_in_portal.py [hold] [GROUP KEY TYPE VALUE]...
A setting is four words, "org.freedesktop.appearance contrast u 1": TYPE is
a D-Bus basic type (y b n q i u x t d s; b takes true or false), so that a
setting may also be of a type the portal never sends. "hold" first holds
every Read from the start, as the command below does. Each line read from
standard input is one command, answered with "done" once the bus has
routed what it sent, so that a test can wait for it:

  GROUP KEY TYPE VALUE  sets the setting and emits SettingChanged for it
  flood N GROUP KEY TYPE VALUE OTHER
                        emits SettingChanged N times, VALUE and OTHER in
                        turn, and leaves the setting at the last one
  hold                  from now on Read is not answered: each call is kept,
                        with the value it would have had, and "held GROUP
                        KEY" printed as it arrives
  release               answers every call held, with the value each was kept with

It ends when standard input closes."""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SETTINGS = "org.freedesktop.portal.Settings"
TYPES = {"y": dbus.Byte, "n": dbus.Int16, "q": dbus.UInt16, "i": dbus.Int32, "u": dbus.UInt32, "x": dbus.Int64,
         "t": dbus.UInt64, "d": dbus.Double, "s": dbus.String}


def value_of(kind, text, variant_level):
    if kind == "b":
        return dbus.Boolean(text == "true", variant_level=variant_level)
    if kind == "d":
        return dbus.Double(float(text), variant_level=variant_level)
    if kind == "s":
        return dbus.String(text, variant_level=variant_level)
    return TYPES[kind](int(text), variant_level=variant_level)


def say(line):
    print(line, flush=True)


class Settings(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/portal/desktop")
        self.daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
        self.values = {}
        self.holding = False
        self.held = []

    def set(self, group, key, kind, text):
        self.values[(group, key)] = (kind, text)

    def routed(self):
        """Returns once the bus has routed everything sent before: it handles
        a connection's messages in order."""
        self.daemon.GetId(dbus_interface="org.freedesktop.DBus")

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v", async_callbacks=("reply", "error"))
    def Read(self, group, key, reply, error):
        if (group, key) not in self.values:
            answer = lambda: error(dbus.exceptions.DBusException("Requested setting not found",
                                                                 name="org.freedesktop.portal.Error.NotFound"))
        else:
            value = value_of(*self.values[(group, key)], variant_level=2)
            answer = lambda: reply(value)
        if self.holding:
            self.held.append((group, key, answer))
            say(f"held {group} {key}")
        else:
            self.answer(group, key, answer)

    def answer(self, group, key, answer):
        answer()
        self.routed()
        say(f"answered {group} {key}")

    def release(self):
        held, self.held, self.holding = self.held, [], False
        for call in held:
            self.answer(*call)

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, group, key, value):
        pass


def main(arguments):
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    settings = Settings(bus)
    if arguments[:1] == ["hold"]:
        settings.holding = True
        arguments = arguments[1:]
    for start in range(0, len(arguments) - 3, 4):
        settings.set(*arguments[start:start + 4])
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
    loop = GLib.MainLoop()

    def line_read(source, condition):
        line = source.readline()
        if not line:
            loop.quit()
            return False
        words = line.split()
        if words == ["hold"]:
            settings.holding = True
        elif words == ["release"]:
            settings.release()
        elif words[:1] == ["flood"]:
            times, group, key, kind = int(words[1]), *words[2:5]
            for time in range(times):
                text = words[5 + time % 2]
                settings.SettingChanged(group, key, value_of(kind, text, variant_level=1))
            settings.set(group, key, kind, text)
        else:
            group, key, kind, text = words
            settings.set(group, key, kind, text)
            settings.SettingChanged(group, key, value_of(kind, text, variant_level=1))
        settings.routed()
        say("done")
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, line_read)
    say("ready")
    loop.run()
    del name


if __name__ == "__main__":
    main(sys.argv[1:])
