#!/usr/bin/python3
"""A private desktop session for one test: starts what the test needs, runs
it, and stops everything it started, however the test ends.

The test gets a HOME, an XDG_RUNTIME_DIR (mode 0700) and XDG config, cache,
data and state folders of its own, and a D-Bus session bus of its own whose
address is only in the test's environment. Where asked it also gets:

  --xvfb WxH     an X server (Xvfb, which picks a free display number itself)
  --openbox      openbox managing that display
  --atspi        the accessibility bus, launched on the private session bus
                 (and published on the private X display, if there is one)
  --sway SCALE   sway, headless and without Xwayland, its one output at that
                 scale (run as nobody when the test runs as root, since sway
                 refuses root)
  --protocol-log sway writes the Wayland protocol of every client, as it
                 receives and answers it (WAYLAND_DEBUG=server), to the file
                 named by TOVRACALC_PROTOCOL_LOG (needs --sway)
  --orca         Orca speaking through speech-dispatcher's dummy output
                 (needs --xvfb, --openbox and --atspi); its debug log is
                 named by TOVRACALC_ORCA_DEBUG

Every variable of the caller's desktop session is removed first (the display,
the buses, the runtime folder, startup and activation tokens, the desktop's
scale, theme and input method): the test never sees the caller's desktop,
and nothing it starts writes onto the caller's display. --env NAME=VALUE
sets a variable for the test and everything started for it (the session bus
too, which reads XDG_DATA_DIRS for its service folders); --keep NAME keeps
one of the caller's, for a test that runs a part of itself in a session of
its own on the display its outer session gave it.

The helper is a child subreaper: processes that the test or the components
daemonise come back to it rather than to init, so at the end it stops every
process below it, also when the test crashed or was killed. A component that
cannot start ends the run with one line naming it and status 1; otherwise the
helper ends with the test's status (128 + N for a test ended by signal N).

Usage: private_session.py [OPTION]... -- COMMAND [ARGUMENT]...
Python tests run under it import this module (inside()) to check that they
got the session they need and to read it."""
import argparse
import ctypes
import glob
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36
START_SECONDS = 30.0  # a loaded machine can take many seconds to start a component

# The caller's desktop session: who the display, the buses and the runtime
# folder are, and how the desktop launched the caller.
SESSION_VARIABLES = {
    "DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SWAYSOCK", "I3SOCK",
    "DBUS_SESSION_BUS_ADDRESS", "DBUS_STARTER_ADDRESS", "DBUS_STARTER_BUS_TYPE", "AT_SPI_BUS_ADDRESS",
    "XDG_RUNTIME_DIR", "XDG_CURRENT_DESKTOP", "XDG_MENU_PREFIX", "XDG_SEAT", "XDG_SEAT_PATH", "XDG_VTNR",
    "DESKTOP_SESSION", "DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN", "SESSION_MANAGER",
    "GIO_LAUNCHED_DESKTOP_FILE", "GIO_LAUNCHED_DESKTOP_FILE_PID", "SPEECHD_ADDRESS", "PULSE_SERVER",
    "SSH_AUTH_SOCK", "GPG_AGENT_INFO", "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
    "XDG_STATE_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "TOVRACALC_SESSION", "TOVRACALC_ORCA_DEBUG",
    "TOVRACALC_PROTOCOL_LOG",
}
SESSION_PREFIXES = ("XDG_SESSION_", "GNOME_", "KDE_", "MATE_", "DBUS_", "AT_SPI_", "WAYLAND_", "PIPEWIRE_")
# What the caller's desktop chooses for the programs it starts: the platform,
# theme, scale, input method and accessibility switches. The tests choose these.
DESKTOP_SETTINGS = {
    "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
    "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI",
    "QT_IM_MODULE", "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "GTK_MODULES", "GTK_IM_MODULE",
    "XMODIFIERS", "GDK_BACKEND", "GDK_SCALE", "GDK_DPI_SCALE", "XCURSOR_THEME", "XCURSOR_SIZE",
}
DESKTOP_PREFIXES = ("QT_WAYLAND_", "QT_XCB_")


class StartFailure(Exception):
    """A component that could not start; its message is one line naming it."""


def _prctl(option, value):
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(option, value, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), f"prctl({option})")


def _end_with_parent():
    """Run in a child before exec: it is sent SIGTERM should the helper die
    first (when killed outright it cannot stop anything itself)."""
    _prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def session_environment(caller, keep=()):
    """The caller's environment without its desktop session and settings."""
    def belongs_to_the_desktop(name):
        return (name in SESSION_VARIABLES or name in DESKTOP_SETTINGS or
                name.startswith(SESSION_PREFIXES) or name.startswith(DESKTOP_PREFIXES))
    return {name: value for name, value in caller.items() if name in keep or not belongs_to_the_desktop(name)}


def last_line(path):
    try:
        with open(path, errors="replace") as said:
            lines = [line.strip() for line in said if line.strip()]
    except OSError:
        return ""
    return lines[-1] if lines else ""


def _read_announcement(read_fd, process, seconds):
    """The line a server writes on the pipe once it accepts clients; empty
    when it ended or wrote nothing within the time."""
    deadline = time.monotonic() + seconds
    data = b""
    with os.fdopen(read_fd, "rb", buffering=0) as pipe:
        while not data.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([pipe], [], [], 0.1)
            if ready:
                chunk = pipe.read(4096)
                if not chunk:
                    break
                data += chunk
            elif process.poll() is not None:
                break
    return data.decode(errors="replace").strip()


def descendants(root=None):
    """The ids of every process below root (this process by default)."""
    root = os.getpid() if root is None else root
    children = {}
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as text:
                fields = text.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        children.setdefault(int(fields[1]), []).append(int(stat.split("/")[2]))
    found, queue = [], [root]
    while queue:
        for child in children.get(queue.pop(), []):
            found.append(child)
            queue.append(child)
    return found


def _reap():
    """Collects every child that has ended, so that it leaves the process table."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def _wait_reaping(pid):
    """Waits for the test to end, collecting meanwhile every other process
    that ends below the helper: what is daemonised comes back to it, and a
    process nobody collects stays in the process table, looking alive to
    anyone who checks on it with kill -0. Returns the test's status as a
    shell gives it."""
    while True:
        ended, status = os.waitpid(-1, 0)
        if ended == pid:
            code = os.waitstatus_to_exitcode(status)
            return 128 - code if code < 0 else code


def _alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as text:
            return text.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def terminate(pids, seconds=3.0):
    """SIGTERM to each, then SIGKILL to whichever is still there after the time."""
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        _reap()
        if not any(_alive(pid) for pid in pids):
            return
        time.sleep(0.02)
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    _reap()


def inside(*variables):
    """The environment of the private session this process runs in; a test
    started without the helper, or without a component it needs, fails here
    with one line saying so."""
    if "TOVRACALC_SESSION" not in os.environ:
        raise StartFailure("this test needs a private session: run it under tests/private_session.py")
    missing = [name for name in variables if not os.environ.get(name)]
    if missing:
        raise StartFailure(f"the private session lacks {', '.join(missing)}: see tests/private_session.py --help")
    return dict(os.environ)


class Session:
    """The folders, bus, display and components of one private session."""

    def __init__(self, caller=None, env=(), keep=()):
        caller = os.environ if caller is None else caller
        self.root = tempfile.mkdtemp(prefix="tovracalc-session-")
        # Components running as another user (sway as nobody) must reach their folders.
        os.chmod(self.root, 0o755)
        self.components = []  # (name, process), in the order started
        self.env = session_environment(caller, keep)
        self.env.update(HOME=self.folder("home"), XDG_RUNTIME_DIR=self.folder("runtime"),
                        XDG_CONFIG_HOME=self.folder("config"), XDG_CACHE_HOME=self.folder("cache"),
                        XDG_DATA_HOME=self.folder("data"), XDG_STATE_HOME=self.folder("state"),
                        XDG_DATA_DIRS="/usr/local/share:/usr/share", XDG_CONFIG_DIRS="/etc/xdg",
                        TOVRACALC_SESSION=self.root)
        for setting in env:
            name, _, value = setting.partition("=")
            self.env[name] = value

    def folder(self, *names, mode=0o700):
        path = os.path.join(self.root, *names)
        os.makedirs(path, mode=mode, exist_ok=True)
        os.chmod(path, mode)
        return path

    def component_env(self, name, **changes):
        """The session's environment with a HOME of the component's own, so
        that its settings, logs and caches stay out of the test's folders."""
        home = self.folder("components", name)
        env = dict(self.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_STATE_HOME=os.path.join(home, ".local/state"))
        env.update(changes)
        return env

    def spawn(self, name, command, env, log=None, **options):
        if shutil.which(command[0], path=env.get("PATH")) is None:
            raise StartFailure(f"{name} cannot start: {command[0]} is not installed")
        log = log or os.path.join(self.folder("logs"), name + ".log")
        with open(log, "ab") as said:
            process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=said, stderr=said,
                                       preexec_fn=_end_with_parent, **options)
        self.components.append((name, process))
        return process, log

    def wait_until_ready(self, name, process, log, ready, what, seconds=START_SECONDS):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if ready():
                return
            if process.poll() is not None:
                said = last_line(log)
                raise StartFailure(f"{name} cannot start: it ended with status {process.returncode}"
                                   + (f": {said}" if said else ""))
            time.sleep(0.05)
        raise StartFailure(f"{name} cannot start: no {what} after {seconds:g} s")

    def query(self, *command):
        done = subprocess.run(command, env=self.env, capture_output=True, text=True)
        return done.stdout if done.returncode == 0 else ""

    def start_xvfb(self, size):
        read, write = os.pipe()
        process, log = self.spawn("Xvfb", ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24",
                                           "-nolisten", "tcp", "-noreset"], self.env, pass_fds=[write])
        os.close(write)
        number = _read_announcement(read, process, START_SECONDS)
        if not number:
            said = last_line(log)
            raise StartFailure("Xvfb cannot start: " + (said or f"no display number after {START_SECONDS:g} s"))
        self.env["DISPLAY"] = ":" + number

    def start_sway(self, scale, protocol_log=False):
        """sway on the headless backend with a renderer that needs no GPU;
        with protocol_log, logging the protocol from its side, which leaves
        the clients' own timing alone."""
        as_root = os.geteuid() == 0
        folder = self.folder("sway", mode=0o755)
        runtime = self.folder("sway", "runtime")
        config = os.path.join(folder, "config")
        with open(config, "w") as out:
            out.write("xwayland disable\n"
                      f"output HEADLESS-1 resolution {1280 * scale}x{800 * scale} scale {scale}\n")
        os.chmod(config, 0o644)
        if as_root:
            os.chown(runtime, 65534, 65534)
        unprivileged = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] if as_root else []
        env = {"PATH": self.env.get("PATH", "/usr/bin:/bin"), "HOME": runtime, "XDG_RUNTIME_DIR": runtime,
               "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}
        log = None
        if protocol_log:
            env["WAYLAND_DEBUG"] = "server"
            log = os.path.join(self.folder("logs"), "sway-protocol.log")
        if shutil.which("sway") is None:
            raise StartFailure("sway cannot start: sway is not installed")
        process, log = self.spawn("sway", [*unprivileged, "sway", "-c", config], env, log)

        def socket(pattern):
            found = [path for path in glob.glob(os.path.join(runtime, pattern)) if not path.endswith(".lock")]
            return found[0] if found else None
        self.wait_until_ready("sway", process, log, lambda: socket("wayland-[0-9]*") and socket("sway-ipc.*.sock"),
                              "Wayland and IPC sockets")
        self.env.update(WAYLAND_DISPLAY=socket("wayland-[0-9]*"), SWAYSOCK=socket("sway-ipc.*.sock"))
        if protocol_log:
            self.env["TOVRACALC_PROTOCOL_LOG"] = log

    def start_bus(self):
        read, write = os.pipe()
        # Not at XDG_RUNTIME_DIR/bus, where libdbus looks when no address is
        # set: a test that unsets the address must find no bus there.
        address = "unix:path=" + os.path.join(self.folder("dbus"), "session")
        process, log = self.spawn("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                                  f"--address={address}", f"--print-address={write}"],
                                  self.env, pass_fds=[write])
        os.close(write)
        announced = _read_announcement(read, process, START_SECONDS)
        if not announced:
            said = last_line(log)
            raise StartFailure("the session bus (dbus-daemon) cannot start: "
                               + (said or f"no address after {START_SECONDS:g} s"))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = announced

    def start_openbox(self):
        process, log = self.spawn("openbox", ["openbox", "--sm-disable"], self.component_env("openbox"))
        self.wait_until_ready("openbox", process, log,
                              lambda: "window id" in self.query("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                              "_NET_SUPPORTING_WM_CHECK on the root window")

    def start_accessibility_bus(self):
        launcher = next((path for path in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                         if os.path.exists(path)), "at-spi-bus-launcher")
        process, log = self.spawn("the accessibility bus (at-spi-bus-launcher)", [launcher, "--launch-immediately"],
                                  self.component_env("at-spi"))
        self.wait_until_ready(
            "the accessibility bus (at-spi-bus-launcher)", process, log,
            lambda: "unix:" in self.query("dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                          "/org/a11y/bus", "org.a11y.Bus.GetAddress"),
            "address from org.a11y.Bus.GetAddress")

    def start_orca(self):
        for needed, option in (("DISPLAY", "--xvfb"), ("DBUS_SESSION_BUS_ADDRESS", "--atspi")):
            if needed not in self.env:
                raise StartFailure(f"Orca cannot start: it needs {option}")
        speech = self.folder("components", "speech-dispatcher", "config")
        os.makedirs(os.path.join(speech, "modules"), exist_ok=True)
        with open(os.path.join(speech, "speechd.conf"), "w") as conf:
            # The dummy module still opens a sound device: ALSA's null one.
            conf.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n'
                       'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n')
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        # With SIGPIPE ignored, as systemd starts every service: a write to
        # a pipe whose reader is gone, most likely one of its modules that
        # exited first, once ended the daemon at start (Debian 13, both
        # cores busy).
        process, log = self.spawn("speech-dispatcher",
                                  ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", speech,
                                   "--log-dir", speech, "--socket-path", socket],
                                  self.component_env("speech-dispatcher"), restore_signals=False)
        self.wait_until_ready("speech-dispatcher", process, log, lambda: os.path.exists(socket), "socket")
        debug = os.path.join(self.folder("components", "orca"), "debug.out")
        launcher = os.path.join(os.path.dirname(os.path.abspath(__file__)), "desktop", "orca_launcher.py")
        if not os.path.exists("/usr/bin/orca"):
            raise StartFailure("Orca cannot start: /usr/bin/orca is not installed")
        process, log = self.spawn("Orca", ["/usr/bin/python3", launcher, debug], self.component_env("orca"))

        def said_it_is_on():
            try:
                with open(debug, encoding="utf-8", errors="replace") as text:
                    return "SPEECH OUTPUT: 'Screen reader on.'" in text.read()
            except FileNotFoundError:
                return False
        self.wait_until_ready("Orca", process, log, said_it_is_on, "'Screen reader on.' in its debug log", 60)
        self.env["TOVRACALC_ORCA_DEBUG"] = debug

    def start(self, xvfb=None, sway=None, openbox=False, atspi=False, orca=False, protocol_log=False):
        """Display servers first, so that the bus hands their names to what it
        activates; then what needs the bus and the display."""
        if protocol_log and not sway:
            raise StartFailure("the protocol log cannot start: it needs --sway")
        if xvfb:
            self.start_xvfb(xvfb)
        if sway:
            self.start_sway(sway, protocol_log)
        self.start_bus()
        if openbox:
            if "DISPLAY" not in self.env:
                raise StartFailure("openbox cannot start: it needs --xvfb")
            self.start_openbox()
        if atspi:
            self.start_accessibility_bus()
        if orca:
            self.start_orca()

    def stop(self):
        """Stops what the test left running, then the components, newest first,
        then anything else still below this process; deletes the folders."""
        started = {process.pid for _, process in self.components}
        left = [pid for pid in descendants() if pid not in started]
        if left:
            terminate(left)
        for _, process in reversed(self.components):
            if process.poll() is None:
                terminate([process.pid])
        rest = descendants()
        if rest:
            terminate(rest, seconds=1.0)
        shutil.rmtree(self.root, ignore_errors=True)


def parse(arguments):
    parser = argparse.ArgumentParser(prog="private_session.py", description=__doc__.split("\n\n")[0],
                                     usage="%(prog)s [OPTION]... -- COMMAND [ARGUMENT]...")
    parser.add_argument("--xvfb", metavar="WxH")
    parser.add_argument("--sway", metavar="SCALE", type=int)
    parser.add_argument("--openbox", action="store_true")
    parser.add_argument("--atspi", action="store_true")
    parser.add_argument("--orca", action="store_true")
    parser.add_argument("--protocol-log", action="store_true")
    parser.add_argument("--env", metavar="NAME=VALUE", action="append", default=[])
    parser.add_argument("--keep", metavar="NAME", action="append", default=[])
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args(arguments)
    if options.command[:1] == ["--"]:
        options.command = options.command[1:]
    if not options.command:
        parser.error("no command to run")
    return options


def main(arguments):
    options = parse(arguments)
    _prctl(PR_SET_CHILD_SUBREAPER, 1)
    session = Session(env=options.env, keep=options.keep)
    test = None

    def forward(number, _frame):
        if test is None:
            raise SystemExit(128 + number)
        try:
            os.kill(test.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, forward)
    try:
        session.start(xvfb=options.xvfb, sway=options.sway, openbox=options.openbox, atspi=options.atspi,
                      orca=options.orca, protocol_log=options.protocol_log)
        test = subprocess.Popen(options.command, env=session.env, preexec_fn=_end_with_parent)
        return _wait_reaping(test.pid)
    except StartFailure as failure:
        print(f"private session: {failure}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"private session: cannot run {options.command[0]}: {error.strerror}", file=sys.stderr)
        return 127
    finally:
        session.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
