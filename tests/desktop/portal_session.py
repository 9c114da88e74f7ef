#!/usr/bin/python3
"""TovraCalc among clients of its session bus that mean it harm: the
stand-in settings portal (tests/support/stand_in_portal.py) stopped from
before the program starts, answering a read after a newer change, sending
its settings in the wrong types and switching contrast 10,001 times in a
row; and another client sending the portal's signal 10,000 times to
everyone and 10,000 times to the program alone. The floods reach the
program as one burst each: it is stopped while they are sent. After each the program
must answer a call its main thread serves (org.freedesktop.Application's
ActivateAction, refused for an action it does not have) within 1 s, and at
the end still run and close with status 0. What it makes of each case is
the widget tests' (tests/app/contrast_request_test.cpp); this is the whole
program staying alive and answering through them.

Run it in a private session with a display:
  tests/private_session.py --xvfb 1024x768 -- tests/desktop/portal_session.py PROGRAM"""
import contextlib
import os
import signal
import subprocess
import sys
import time

import dbus

from desktop_session import Programs, fail, run_checks, session, wait_for, wait_for_exit, x11_windows

here = os.path.dirname(os.path.abspath(__file__))
STAND_IN = os.path.join(here, "..", "support", "stand_in_portal.py")
CONTRAST = "org.freedesktop.appearance contrast"
GNOME = "org.gnome.desktop.a11y.interface high-contrast"
WRONG_TYPES = [f"{CONTRAST} s 1", f"{CONTRAST} d 1.4", f"{CONTRAST} t 4294967297", f"{CONTRAST} y 1",
               f"{GNOME} s no", f"{GNOME} u 7", f"{GNOME} d 0.5"]
ANSWER_SECONDS = 1.0


class Portal:
    """The stand-in portal, driven line by line."""

    def __init__(self, env, *arguments):
        self.process = subprocess.Popen(["/usr/bin/python3", STAND_IN, *arguments], env=env, text=True,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if not self.wait_for("ready"):
            fail(f"the stand-in portal cannot start: {self.process.stderr.read().strip().splitlines()[-1:]}")

    def wait_for(self, wanted):
        for line in self.process.stdout:
            if line.strip() == wanted:
                return True
        return False

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        if not self.wait_for("done"):
            fail(f"the stand-in portal ended before it did \"{command}\"")

    def end(self):
        self.process.send_signal(signal.SIGCONT)
        self.process.stdin.close()
        self.process.wait(timeout=10)


class Program:
    """TovraCalc on the private display, and the calls its main thread answers."""

    def __init__(self, programs, path):
        self.process = programs.spawn([path])
        self.bus = dbus.SessionBus()
        wait_for("TovraCalc on the session bus", lambda: self.bus.name_has_owner("org.tovracalc.TovraCalc"), 10)
        self.application = dbus.Interface(self.bus.get_object("org.tovracalc.TovraCalc", "/org/tovracalc/TovraCalc",
                                                              introspect=False), "org.freedesktop.Application")
        self.slowest = (0.0, "")

    def answers(self, case):
        """Fails unless the program refuses an action it lacks within the time allowed."""
        started = time.monotonic()
        try:
            self.application.ActivateAction("no-such-action", dbus.Array([], signature="v"),
                                            dbus.Dictionary({}, signature="sv"), timeout=10)
            fail(f"after {case}: the program took an action it does not have")
        except dbus.exceptions.DBusException as refused:
            took = time.monotonic() - started
            if refused.get_dbus_name() != "org.freedesktop.DBus.Error.InvalidArgs":
                fail(f"after {case}: the program did not answer: {refused.get_dbus_name()}")
        if self.process.poll() is not None:
            fail(f"after {case}: the program ended with status {self.process.returncode}")
        if took > ANSWER_SECONDS:
            fail(f"after {case}: the program answered in {took:.2f} s, more than {ANSWER_SECONDS:g} s")
        self.slowest = max(self.slowest, (took, case))

    @contextlib.contextmanager
    def busy(self):
        """The program stopped meanwhile, so that what is sent reaches it as
        one burst, as it does a program busy with something else."""
        self.process.send_signal(signal.SIGSTOP)
        try:
            yield
        finally:
            self.process.send_signal(signal.SIGCONT)

    def quit(self, programs):
        """Ctrl+Q in its window, which must end it with 0."""
        window = wait_for("TovraCalc's window", lambda: x11_windows(programs.env)[:1], 10)[0]
        wait_for("the keyboard focus in TovraCalc's window", lambda: programs.run(
            "xdotool", "windowfocus", window, "getwindowfocus", "-f").strip() == window, 10)
        programs.run("xdotool", "key", "--clearmodifiers", "ctrl+q")
        status = wait_for_exit(self.process, "after Ctrl+Q", 10)
        if status != 0:
            fail(f"the program ended with status {status} on Ctrl+Q")


def forge(address, destination, times):
    """Another client of the bus sends the portal's signal asking for contrast."""
    forger = dbus.bus.BusConnection(address)
    for _ in range(times):
        message = dbus.lowlevel.SignalMessage("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                                              "SettingChanged")
        if destination:
            message.set_destination(destination)
        message.append("org.freedesktop.appearance", "contrast", dbus.UInt32(1, variant_level=1))
        forger.send_message(message)
    forger.flush()
    # The bus handles a connection's messages in order: once it has answered
    # this, it has routed the signals.
    forger.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus").GetId(dbus_interface="org.freedesktop.DBus")
    forger.close()


def main(path):
    env = session("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")
    programs = Programs(dict(env))
    portal = Portal(env, f"{CONTRAST} u 0", f"{GNOME} b false")
    try:
        portal.process.send_signal(signal.SIGSTOP)
        program = Program(programs, path)
        program.answers("starting with the portal stopped")
        portal.process.send_signal(signal.SIGCONT)
        portal.wait_for(f"answered {CONTRAST}")

        unique = program.bus.get_name_owner("org.tovracalc.TovraCalc")
        with program.busy():
            forge(env["DBUS_SESSION_BUS_ADDRESS"], None, 10000)
        program.answers("10,000 forged SettingChanged sent to everyone")
        with program.busy():
            forge(env["DBUS_SESSION_BUS_ADDRESS"], unique, 10000)
        program.answers("10,000 forged SettingChanged sent to the program alone")

        for setting in WRONG_TYPES:
            portal.send(setting)
            program.answers(f"the portal's {setting}")

        # A portal of its own after it, holding its answers to the reads.
        portal.end()
        portal = Portal(env, "hold", f"{CONTRAST} u 1")
        portal.wait_for(f"held {CONTRAST}")
        program.answers("a portal holding its answer")
        portal.send(f"{CONTRAST} u 0")
        portal.send("release")
        program.answers("a held answer after a newer change")

        with program.busy():
            portal.send(f"flood 10001 {CONTRAST} u 1 0")
        program.answers("10,001 switches of contrast from the portal")

        program.quit(programs)
    finally:
        portal.end()
        programs.stop()
    took, case = program.slowest
    print(f"portal: the program answered within {took * 1000:.0f} ms after every case, the slowest after {case}")


if __name__ == "__main__":
    sys.exit(run_checks("portal", [lambda: main(sys.argv[1])]))
