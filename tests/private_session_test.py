#!/usr/bin/python3
"""Proves what tests/private_session.py promises, with this test's own
private session standing in for a contributor's desktop: its display, whose
root window carries an AT_SPI_BUS property as a desktop with accessibility
on has it, and its session bus.

- A test in a session of its own on X11 (Xvfb, openbox, the accessibility
  bus) sees none of the desktop's session: another display and bus, its own
  runtime folder (mode 0700), HOME and accessibility bus, no token, and none
  of the desktop's platform, scale or accessibility settings. Killed while a
  process it daemonised runs, it leaves no process behind, the helper ends
  with 128 + 9, and the desktop's root window and bus are as they were.
- On Wayland (sway) the test gets no X display at all, its accessibility bus
  from its own session bus, and its status back from the helper.
- A component that cannot start ends the session with one line naming it,
  and what had started is stopped.

Run it in a private session with a display (the stand-in desktop):
  tests/private_session.py --xvfb 640x480 -- tests/private_session_test.py"""
import json
import os
import signal
import stat
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
helper = os.path.join(here, "private_session.py")
sys.path.insert(0, here)
import private_session  # noqa: E402


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(*command, env=None):
    return subprocess.run(command, env=env, capture_output=True, text=True).stdout


def probe(report, ending):
    """Inside a session: says what the test sees, daemonises a process,
    then ends as asked (killed, or with a status)."""
    env = dict(os.environ)
    runtime = os.stat(env["XDG_RUNTIME_DIR"])
    accessibility = run("dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.a11y.Bus.GetAddress")
    root_property = run("xprop", "-root", "AT_SPI_BUS") if "DISPLAY" in env else ""
    home_before = os.listdir(env["HOME"])
    daemon = subprocess.run(["sh", "-c", "sleep 600 >/dev/null 2>&1 & echo $!"], capture_output=True, text=True)
    with open(report, "w") as out:
        json.dump({"env": env, "runtime_mode": stat.S_IMODE(runtime.st_mode), "runtime_owner": runtime.st_uid,
                   "accessibility": accessibility, "root_property": root_property, "home": home_before,
                   "daemon": int(daemon.stdout)}, out)
    if ending == "killed":
        os.kill(os.getpid(), signal.SIGKILL)
    sys.exit(int(ending))


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as text:
            return text.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def processes_of(root):
    """Processes whose environment or command line names the session's folder."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ, open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                text = environ.read() + cmdline.read()
        except OSError:
            continue
        if root.encode() in text and alive(int(entry)):
            found.append(int(entry))
    return found


class Desktop:
    """The stand-in for a contributor's desktop: this session's display and bus."""

    def __init__(self):
        self.env = private_session.inside("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")
        run("xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS",
            "unix:path=/run/user/1000/at-spi/bus_0", env=self.env)
        self.before = self.state()
        # A desktop terminal's session, and settings a desktop gives its programs.
        self.caller = dict(self.env, AT_SPI_BUS_ADDRESS="unix:path=/run/user/1000/at-spi/bus",
                           WAYLAND_DISPLAY="wayland-0", XDG_SESSION_TYPE="x11", XDG_CURRENT_DESKTOP="GNOME",
                           DESKTOP_STARTUP_ID="launcher_TIME1", XDG_ACTIVATION_TOKEN="token",
                           QT_QPA_PLATFORM="wayland", QT_SCALE_FACTOR="2", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           TOVRACALC_PROBE="kept")

    def state(self):
        """The root window's properties and the names on the bus."""
        names = run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                    "org.freedesktop.DBus.ListNames", env=self.env)
        return run("xprop", "-root", env=self.env), sorted(line.strip() for line in names.splitlines()
                                                          if '"' in line and ":" not in line)

    def unchanged(self, after):
        now = self.state()
        check(now[0] == self.before[0], f"{after}: the desktop's root window changed:\n{now[0]}")
        check(now[1] == self.before[1], f"{after}: the names on the desktop's bus changed: {now[1]}")

    def session(self, options, ending, env=None):
        """Runs the probe in a session of its own; (status, stderr, report)."""
        with tempfile.TemporaryDirectory() as scratch:
            report = os.path.join(scratch, "report.json")
            done = subprocess.run([helper, *options, "--", sys.executable, os.path.abspath(__file__), "--probe",
                                   report, ending], env=env or self.caller, capture_output=True, text=True,
                                  timeout=60)
            seen = None
            if os.path.exists(report):
                with open(report) as text:
                    seen = json.load(text)
        return done.returncode, done.stderr, seen


def left_nothing(seen, what):
    root = seen["env"]["TOVRACALC_SESSION"]
    check(not alive(seen["daemon"]), f"{what}: the process the test daemonised, {seen['daemon']}, still runs")
    left = processes_of(root)
    check(not left, f"{what}: processes of the session still run: "
          + ", ".join(run("ps", "-o", "comm=", "-p", str(pid)).strip() for pid in left))
    check(not os.path.exists(root), f"{what}: the session's folder {root} is still there")


def sees_no_desktop(desktop, seen, what):
    env = seen["env"]
    for name in ("AT_SPI_BUS_ADDRESS", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "DESKTOP_STARTUP_ID",
                 "XDG_ACTIVATION_TOKEN", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
        check(name not in env, f"{what}: the test got the desktop's {name}={env.get(name)}")
    check(env.get("TOVRACALC_PROBE") == "kept", f"{what}: the test lost a variable that is not the desktop's")
    check(env["DBUS_SESSION_BUS_ADDRESS"] != desktop.env["DBUS_SESSION_BUS_ADDRESS"],
          f"{what}: the test got the desktop's session bus")
    root = env["TOVRACALC_SESSION"]
    for name in ("HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"):
        check(env[name].startswith(root + "/"), f"{what}: {name} is {env[name]}, outside the session")
    check(seen["runtime_mode"] == 0o700 and seen["runtime_owner"] == os.geteuid(),
          f"{what}: the runtime folder has mode {seen['runtime_mode']:o}, owner {seen['runtime_owner']}")
    check(seen["home"] == [], f"{what}: HOME was not empty: {seen['home']}")
    check(root in seen["accessibility"], f"{what}: the accessibility bus is not the session's: {seen['accessibility']}")


def on_x11_killed(desktop):
    what = "on X11, killed"
    status, said, seen = desktop.session(["--xvfb", "320x240", "--openbox", "--atspi"], "killed")
    check(seen is not None, f"{what}: the probe did not run: {said.strip()}")
    check(status == 128 + signal.SIGKILL, f"{what}: the helper ended with {status}, not {128 + signal.SIGKILL}")
    sees_no_desktop(desktop, seen, what)
    check(seen["env"]["DISPLAY"] != desktop.env["DISPLAY"], f"{what}: the test got the desktop's display")
    check(seen["env"]["TOVRACALC_SESSION"] in seen["root_property"],
          f"{what}: the session's display does not publish its own accessibility bus: {seen['root_property']}")
    left_nothing(seen, what)
    desktop.unchanged(what)


def on_wayland(desktop):
    what = "on Wayland"
    status, said, seen = desktop.session(["--sway", "1", "--atspi"], "3")
    check(seen is not None, f"{what}: the probe did not run: {said.strip()}")
    check(status == 3, f"{what}: the helper ended with {status}, not the test's 3")
    sees_no_desktop(desktop, seen, what)
    check("DISPLAY" not in seen["env"], f"{what}: the test got an X display, {seen['env'].get('DISPLAY')}")
    check(seen["env"]["WAYLAND_DISPLAY"].startswith(seen["env"]["TOVRACALC_SESSION"] + "/"),
          f"{what}: WAYLAND_DISPLAY is {seen['env']['WAYLAND_DISPLAY']}, not the session's sway")
    left_nothing(seen, what)
    desktop.unchanged(what)


def a_component_that_cannot_start(desktop):
    what = "with an openbox that cannot start"
    with tempfile.TemporaryDirectory() as stubs:
        stub = os.path.join(stubs, "openbox")
        with open(stub, "w") as out:
            out.write("#!/bin/sh\necho 'openbox: unable to find a valid menu file' >&2\nexit 1\n")
        os.chmod(stub, 0o755)
        env = dict(desktop.caller, PATH=stubs + os.pathsep + desktop.caller["PATH"])
        started = time.monotonic()
        status, said, seen = desktop.session(["--xvfb", "320x240", "--openbox"], "0", env=env)
    check(seen is None, f"{what}: the test ran")
    check(status == 1, f"{what}: the helper ended with {status}, not 1")
    check(said == "private session: openbox cannot start: it ended with status 1: "
          "openbox: unable to find a valid menu file\n", f"{what}: the helper said {said!r}")
    check(time.monotonic() - started < 10, f"{what}: the helper took {time.monotonic() - started:.1f} s to say so")
    # What the helper leaves would come back to this test's own helper.
    servers = [pid for pid in private_session.descendants(os.getppid())
               if run("ps", "-o", "comm=", "-p", str(pid)).strip() == "Xvfb"]
    check(len(servers) == 1, f"{what}: {len(servers) - 1} Xvfb of the failed session still run")
    desktop.unchanged(what)


def main():
    if sys.argv[1:2] == ["--probe"]:
        probe(sys.argv[2], sys.argv[3])
    desktop = Desktop()
    try:
        for case in (on_x11_killed, on_wayland, a_component_that_cannot_start):
            case(desktop)
    except (Failure, private_session.StartFailure) as failure:
        print(f"private session: {failure}", file=sys.stderr)
        return 1
    print("the desktop's display, bus, tokens and settings stayed out of X11 and Wayland sessions; a killed "
          "test left no process and the desktop unchanged; an openbox that could not start was one line")
    return 0


sys.exit(main())
