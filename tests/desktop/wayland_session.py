#!/usr/bin/python3
"""Proves the program's contract with a real Wayland compositor (sway,
headless, without Xwayland): natively on Wayland it is 400 x 500 with its
app_id and no decoration, works from the keyboard, shows a notice as a child
toplevel of its window, moves by a drag of its background, asks to be
minimised, draws at the output's scale, opens windows of its own with Ctrl+N
and for second launches (the one with a launcher's token activated), and
ends with 0 when its last window closes, by the compositor, Ctrl+W or
Ctrl+Q, with a notice open or not, leaving the session's name to the next
launch. The requests it sends are read from the compositor's protocol log
(tests/private_session.py --protocol-log), not from its own: libwayland's
client log runs on Qt's event threads and widens a race in Qt 6.4's Wayland
plugin that crashes the program when a window is hidden. Keys come from
wtype, clicks and drags from the virtual pointer helper at the places the
accessibility bus gives, windows and geometry from swaymsg, pictures from
grim, state over AT-SPI.

With RUNS, the group is instead the program started and closed by the
compositor RUNS times with every CPU busy, each time ending within a second.
ACTIVATION_TOKEN is the helper that gets a launcher's activation token.

Run it in a private session with sway at the scale, its protocol log (but
with RUNS) and the accessibility bus:
  tests/private_session.py --sway SCALE --protocol-log --atspi -- \
      tests/desktop/wayland_session.py PROGRAM VIRTUAL_POINTER SCALE ACTIVATION_TOKEN [RUNS]"""
import json
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import time

import atspi
from gi.repository import Gio, GLib
from desktop_session import (Failure, drawn_at_device_resolution, fail, need_tools, read_ppm, run_checks, run_tool,
                             session, stop, wait_for, wait_for_drag, wait_for_exit)

program, pointer_helper, scale, token_helper = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
exit_runs = int(sys.argv[5]) if len(sys.argv) > 5 else 0
OUTPUT = (1280, 800)  # the headless output in logical pixels, as tests/private_session.py makes it
# libwayland writes an object as interface@id before 1.23 and interface#id since.
OBJECT = r"[@#]"
TOPLEVEL = re.compile(rf"get_toplevel\(new id xdg_toplevel{OBJECT}(\d+)\)")
PARENT = re.compile(rf"xdg_toplevel{OBJECT}\d+\.set_parent\(xdg_toplevel{OBJECT}(\d+)\)")
MOVE = re.compile(rf"xdg_toplevel{OBJECT}\d+\.move\(")
BUS_NAME = "org.tovracalc.TovraCalc"
DRAG_DISTANCE = 10  # Qt's QStyleHints::startDragDistance() without a desktop's settings


class Sway:
    """The compositor the private session started, over its IPC socket (SWAYSOCK)."""

    def __init__(self, env):
        self.env = env

    def message(self, *arguments):
        return run_tool(["swaymsg", *arguments], env=self.env).decode()

    def views(self):
        def walk(node):
            yield node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                yield from walk(child)
        tree = json.loads(self.message("-t", "get_tree"))
        return [node for node in walk(tree) if node.get("app_id") == "org.tovracalc.TovraCalc"]

    def watch_windows(self):
        """Subscribes to sway's window events over its IPC socket; once sway
        has said the subscription stands, every later event is kept, and
        read_events() gives them."""
        watcher = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        watcher.connect(self.env["SWAYSOCK"])
        payload = b'["window"]'
        watcher.sendall(b"i3-ipc" + struct.pack("=II", len(payload), 2) + payload)
        kind, reply = self.receive(watcher)
        if kind != 2 or not json.loads(reply).get("success"):
            watcher.close()
            fail(f"sway refused a subscription to its window events: {reply!r}")
        return watcher

    @staticmethod
    def receive(connection):
        """One message of sway's IPC: (type, payload)."""
        def exactly(count):
            data = b""
            while len(data) < count:
                chunk = connection.recv(count - len(data))
                if not chunk:
                    fail("sway closed its IPC connection")
                data += chunk
            return data
        header = exactly(14)
        length, kind = struct.unpack("=II", header[6:])
        return kind, exactly(length)

    def read_events(self, watcher, until, seconds=5.0):
        """The window events the watcher received, up to and with the first
        for which until(event) holds; closes it. Events that are sent in
        order arrive in order, so the ones before that event are all there."""
        events = []
        deadline = time.monotonic() + seconds
        try:
            while not events or not until(events[-1]):
                left = deadline - time.monotonic()
                if left <= 0:
                    fail(f"sway sent no awaited window event within {seconds:g} s; it sent {events}")
                watcher.settimeout(left)
                try:
                    _, payload = self.receive(watcher)
                except socket.timeout:
                    continue
                events.append(json.loads(payload))
        finally:
            watcher.close()
        return events


class Session:
    def __init__(self):
        self.env = session("WAYLAND_DISPLAY", "SWAYSOCK", "DBUS_SESSION_BUS_ADDRESS",
                           *([] if exit_runs else ["TOVRACALC_PROTOCOL_LOG"]))
        self.sway = Sway(self.env)
        self.said_log = os.path.join(self.env["TOVRACALC_SESSION"], "program.log")
        self.app = None

    def program_env(self):
        """The program natively on Wayland, on the accessibility bus."""
        env = dict(self.env, QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        if "ASAN_OPTIONS" in env:
            # QtWayland 6.4 leaves protocol objects behind at exit (the
            # display's globals, seat devices, an activation token per window
            # activation); leaks are for the tests offscreen and on X11.
            env["ASAN_OPTIONS"] += ":detect_leaks=0"
        return env

    def start(self):
        """Starts the program, which must become the session's instance: its
        window its own, the name on the bus its own."""
        env = self.program_env()
        with open(self.said_log, "w") as log:
            self.app = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=log)
        wait_for("TovraCalc's window in sway's tree", lambda: len(self.sway.views()) == 1)
        owner = self.window()["pid"]
        if owner != self.app.pid:
            fail(f"a launch handed its window to process {owner}: {self.said().strip() or 'it said nothing'}")
        if self.name_owner() != self.app.pid:
            fail(f"a launch with its own window does not own {BUS_NAME}; process {self.name_owner()} does")
        wait_for("TovraCalc on the accessibility bus", atspi.frames)
        wait_for("TovraCalc's window to have the focus", lambda: self.window()["focused"])

    def protocol(self):
        """What the compositor received from its clients and sent them."""
        with open(self.env["TOVRACALC_PROTOCOL_LOG"], errors="replace") as log:
            return log.read()

    def said(self):
        """What the program last started wrote on standard error."""
        with open(self.said_log, errors="replace") as log:
            return log.read()

    @staticmethod
    def name_owner():
        """The process that owns the program's name on the session bus, or None."""
        bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        try:
            reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "GetConnectionUnixProcessID", GLib.Variant("(s)", (BUS_NAME,)),
                                  GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, 5000, None)
        except GLib.Error:
            return None
        return reply.unpack()[0]

    def window(self):
        views = self.sway.views()
        if len(views) != 1:
            fail(f"{len(views)} TovraCalc views where one was expected")
        return views[0]

    def keys(self, *arguments):
        """Types keys; the caller waits for what they do. Each wtype run makes
        a new virtual keyboard, and keys it sends before the compositor has
        handed its keymap to the client are lost: wtype's own pause first
        (-s) is what lets it."""
        run_tool(["wtype", "-s", "300", *arguments], env=self.env)

    def pointer_command(self, *arguments):
        return [pointer_helper, str(OUTPUT[0]), str(OUTPUT[1]), *map(str, arguments)]

    def click(self, x, y):
        run_tool(self.pointer_command("click", x, y), env=self.env)

    def frame(self):
        frames = wait_for("the window on the accessibility bus", atspi.frames)
        if len(frames) != 1:
            fail(f"{len(frames)} TovraCalc frames on the accessibility bus where one was expected")
        return frames[0]

    def on_screen(self, point):
        """A point of the one window, from its top-left corner, on the output."""
        rect = self.window()["rect"]
        return rect["x"] + point[0], rect["y"] + point[1]

    def drag(self, start, begun, end):
        """Presses at start and moves to begun, which asks the compositor to
        move the window; once the program has asked, moves on to end and
        releases."""
        moves_before = len(MOVE.findall(self.protocol()))
        helper = subprocess.Popen(self.pointer_command("drag", *start, *begun, *end), env=self.env, text=True,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            if helper.stdout.readline().strip() != "begun":
                fail(f"the virtual pointer did not begin the drag: {helper.stderr.read().strip() or 'no message'}")
            try:
                wait_for("xdg_toplevel.move once the drag has begun",
                         lambda: len(MOVE.findall(self.protocol())) > moves_before, 5)
            except Failure:
                fail("the drag did not ask the compositor to move the window")
            _, said = helper.communicate("\n", timeout=10)
            if helper.returncode != 0:
                fail(f"the virtual pointer failed ({helper.returncode}): {said.strip() or 'no message'}")
        finally:
            stop(helper)

    def screenshot(self, rect):
        geometry = f"{rect['x']},{rect['y']} {rect['width']}x{rect['height']}"
        data = run_tool(["grim", "-g", geometry, "-t", "ppm", "-"], env=self.env)
        return read_ppm(data)

    def window_is_frameless_fixed_and_named(self):
        view = self.window()
        if (view["rect"]["width"], view["rect"]["height"]) != (400, 500):
            fail(f"the window is {view['rect']['width']} x {view['rect']['height']}, not 400 x 500")
        if view["border"] != "csd" or view["deco_rect"]["height"] != 0:
            fail(f"sway decorates the window (border {view['border']}, title bar {view['deco_rect']['height']})")
        protocol = self.protocol()
        for request in ("set_min_size(400, 500)", "set_max_size(400, 500)", 'set_app_id("org.tovracalc.TovraCalc")'):
            if request not in protocol:
                fail(f"the window never sent xdg_toplevel.{request}")
        if "get_toplevel_decoration" in protocol:
            fail("the window asked for a server-side decoration")

    def calculates_with_the_keyboard(self):
        self.keys("100", "-k", "Tab", "-k", "Down", "-k", "Down", "-k", "Tab", "-k", "space")
        try:
            wait_for("130.00 g", lambda: atspi.results() == ["130.00 g"], 5)
        except Failure:
            fail(f"typing 100, choosing Galdren and pressing Calculate shows {atspi.results()}")

    def about_shows_a_notice_as_a_child_toplevel(self):
        # Calculate has the focus; the result box is next, then About.
        self.keys("-k", "Tab", "-k", "Tab", "-k", "space")
        wait_for("the maker notice", lambda: "Zandel Enterprise 2025" in atspi.showing_notice_texts(), 5)
        try:
            wait_for("the maker notice in sway's tree", lambda: len(self.sway.views()) == 2, 5)
        except Failure:
            fail("the maker notice is not a window of its own")
        toplevels = TOPLEVEL.findall(self.protocol())
        parents = PARENT.findall(self.protocol())
        if len(toplevels) != 2 or parents != [toplevels[0]]:
            fail(f"the notice did not open as a child of the window: toplevels {toplevels}, set_parent to {parents}")
        self.keys("-k", "Return")
        wait_for("the maker notice to close", lambda: len(self.sway.views()) == 1, 5)

    def dragging_the_background_moves_it(self):
        before = self.window()["rect"]
        start = self.on_screen(atspi.background(self.frame()))
        # The pointer first travels Qt's drag distance, which tells a drag from
        # a click; from there on the window follows it.
        begun = (start[0] + DRAG_DISTANCE, start[1])
        self.drag(start, begun, (begun[0] + 100, begun[1] + 50))
        wait_for_drag(lambda: (self.window()["rect"]["x"], self.window()["rect"]["y"]), (before["x"], before["y"]))

    def minimise_control_asks_the_compositor(self):
        frame = self.frame()
        self.click(*self.on_screen(atspi.centre(frame, atspi.button(frame, "Minimize"))))
        try:
            wait_for("xdg_toplevel.set_minimized", lambda: "set_minimized()" in self.protocol(), 5)
        except Failure:
            fail("the minimise control did not send xdg_toplevel.set_minimized")

    def crisp_at_the_output_scale(self):
        if scale == 1:
            return
        # Either the integer buffer scale, or (Qt 6.8 with fractional scaling)
        # a buffer of device size shown through a viewport of logical size.
        protocol = self.protocol()
        integer = f"set_buffer_scale({scale})" in protocol
        fractional = ("set_destination(400, 500)" in protocol and
                      re.search(rf"create_buffer\(new id wl_buffer{OBJECT}\d+, \d+, {400 * scale}, {500 * scale},",
                                protocol))
        if not integer and not fractional:
            fail(f"the window draws at neither buffer scale {scale} nor a {400 * scale} x {500 * scale} buffer "
                 "in a 400 x 500 viewport")
        _, _, pixel = self.screenshot(self.window()["rect"])
        heading = (130 * scale, 50 * scale, 140 * scale, 30 * scale)
        if not drawn_at_device_resolution(pixel, *heading):
            fail(f"the heading is an enlarged picture, not drawn at scale {scale}")

    def ctrl_n_opens_a_window_of_its_own(self):
        self.keys("-M", "ctrl", "n", "-m", "ctrl")
        wait_for("a second window", lambda: len(self.sway.views()) == 2, 5)
        wait_for("the second window on the accessibility bus", lambda: len(atspi.frames()) == 2, 5)
        results = atspi.results()
        if results != ["", "130.00 g"]:
            fail(f"the two windows show {results}, not an empty result beside 130.00 g")

    def launch_again(self, **env):
        """A second launch, as from a launcher; it must hand over and end with 0."""
        done = subprocess.run([program], env=dict(self.env, QT_QPA_PLATFORM="wayland", **env),
                              capture_output=True, timeout=10)
        if done.returncode != 0:
            fail(f"a second launch ended with status {done.returncode}: {done.stderr.decode(errors='replace')}")
        return done.stderr.decode(errors="replace")

    def new_view(self, known):
        views = wait_for("a window for the second launch", lambda: [view for view in self.sway.views()
                                                                    if view["id"] not in known], 5)
        if views[0]["pid"] != self.app.pid:
            fail(f"the second launch's window belongs to process {views[0]['pid']}, not {self.app.pid}")
        return views[0]

    def second_launch_opens_a_toplevel_of_the_one_process(self):
        """New windows take the focus only when activated, so that one that
        has it, or that sway marks urgent instead (sway 1.10 does for a token
        that names no seat), shows that the program used the token. The
        window launched without a token goes first: by the time the one with
        a token is activated, sway has handled whatever the first asked for,
        and its window events say whether that was an activation."""
        self.sway.message('no_focus [app_id="org.tovracalc.TovraCalc"]')
        self.sway.message("focus_on_window_activation focus")
        known = [view["id"] for view in self.sway.views()]

        def activated(view_id):
            view = [view for view in self.sway.views() if view["id"] == view_id][0]
            return view["focused"] or view.get("urgent", False)

        events = self.sway.watch_windows()
        try:
            self.launch_again()
            untokened = self.new_view(known)
            token = run_tool([token_helper, "org.tovracalc.TovraCalc"], env=self.env).decode().strip()
            self.launch_again(XDG_ACTIVATION_TOKEN=token)
            tokened = self.new_view(known + [untokened["id"]])
            wait_for("the window opened with a token to be activated", lambda: activated(tokened["id"]), 5)
        except BaseException:
            events.close()
            raise
        seen = self.sway.read_events(events, lambda event: event["container"]["id"] == tokened["id"] and
                                     event["change"] in ("focus", "urgent"))
        changes = [event["change"] for event in seen if event["container"]["id"] == untokened["id"]]
        if "new" not in changes:
            fail(f"sway's window events missed the window opened without a token: {seen}")
        if "focus" in changes or "urgent" in changes or activated(untokened["id"]):
            fail(f"a window opened without a token was activated: sway's window events for it {changes}")
        if f'activate("{token}"' not in self.protocol():
            fail("the program did not hand its launcher's token to xdg_activation_v1.activate")
        for view in (untokened, tokened):
            self.sway.message(f"[con_id={view['id']}] kill")
        wait_for("the two launched windows to close", lambda: len(self.sway.views()) == 2, 5)

    def malformed_tokens_open_windows_and_end_nothing(self):
        """Any program of the user's can launch with an activation token of
        its own making or call Activate with one. A 5,000-byte token handed
        to the compositor would overflow libwayland's buffer and end the
        running process with every window: such a token is dropped, and the
        window opens without it."""
        long_token = "x" * 5000
        known = [view["id"] for view in self.sway.views()]
        said = self.launch_again(XDG_ACTIVATION_TOKEN=long_token)
        if "ignoring XDG_ACTIVATION_TOKEN" not in said:
            fail(f"a launch did not say it ignored its 5,000-byte activation token: {said.strip() or 'nothing'}")
        opened = [self.new_view(known)]
        activate = ("from gi.repository import Gio, GLib\n"
                    "Gio.bus_get_sync(Gio.BusType.SESSION).call_sync('org.tovracalc.TovraCalc', "
                    "'/org/tovracalc/TovraCalc', 'org.freedesktop.Application', 'Activate', "
                    f"GLib.Variant('(a{{sv}})', ({{'activation-token': GLib.Variant('s', '{long_token}')}},)), "
                    "None, Gio.DBusCallFlags.NONE, 10000, None)")
        run_tool(["/usr/bin/python3", "-c", activate], env=self.env)
        opened.append(self.new_view(known + [opened[0]["id"]]))
        if self.app.poll() is not None:
            fail(f"the running process ended with {self.app.returncode} on a 5,000-byte activation token")
        if long_token in self.protocol():
            fail("the program handed a 5,000-byte activation token to the compositor")
        if "ignoring a request's activation-token" not in self.said():
            fail("the running process did not say it ignored the 5,000-byte token of an Activate call")
        for view in opened:
            self.sway.message(f"[con_id={view['id']}] kill")
        wait_for("the two windows of the long tokens to close", lambda: len(self.sway.views()) == 2, 5)

    def ends_with_0(self, how):
        status = wait_for_exit(self.app, f"after {how} closed its last window")
        if status != 0:
            said = self.said().strip().splitlines()[-40:]
            fail(f"the program ended with status {status} after {how} closed its last window: "
                 f"{chr(10).join(said) or 'it said nothing'}")

    def compositor_close_ends_the_last_window_with_0(self):
        first, second = self.sway.views()
        self.sway.message(f"[con_id={second['id']}] kill")
        wait_for("the second window to close", lambda: len(self.sway.views()) == 1, 5)
        if self.app.poll() is not None:
            fail("the program ended with a window still open")
        self.sway.message(f"[con_id={first['id']}] kill")
        self.ends_with_0("the compositor")

    def open_the_notice(self):
        """Opens the maker notice and gives it the keys, as a click on it
        would: sway no longer focuses the program's new windows by itself
        (second_launch_opens_a_toplevel_of_the_one_process)."""
        window = self.window()
        atspi.press(atspi.button(self.frame(), "About"))
        notice = wait_for("the maker notice in sway's tree",
                          lambda: [view for view in self.sway.views() if view["id"] != window["id"]], 5)[0]
        self.sway.message(f"[con_id={notice['id']}] focus")
        wait_for("the maker notice to have the focus",
                 lambda: any(view["focused"] for view in self.sway.views() if view["id"] == notice["id"]), 5)

    def closing_the_last_window_frees_the_name(self):
        """However the last window closes, the program ends with 0 and the
        session's name is free at once: each next launch becomes the instance
        (start checks it) rather than handing its window to a program on its
        way out. The window closed by the compositor before is the first."""
        for key, notice in (("w", False), ("q", False), ("w", True), ("q", True)):
            self.start()
            if notice:
                self.open_the_notice()
            self.keys("-M", "ctrl", key, "-m", "ctrl")
            self.ends_with_0(f"Ctrl+{key.upper()}" + (" in its notice" if notice else ""))
        self.start()

    def closing_ends_the_program_every_time(self):
        """Qt 6.4's Wayland plugin could hang in its teardown under load, one
        start in about thirty: the program must end within a second of the
        compositor closing its window, every time."""
        spinning = "while True: pass"
        busy = [subprocess.Popen([sys.executable, "-c", spinning]) for _ in range(os.cpu_count() or 1)]
        env = self.program_env()
        took = []
        try:
            for run in range(1, exit_runs + 1):
                wait_for(f"no window left before start {run}", lambda: not self.sway.views(), 5)
                said = tempfile.TemporaryFile()
                app = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=said)
                try:
                    view = wait_for(f"the window of start {run}", self.sway.views)[0]
                    self.sway.message(f"[con_id={view['id']}] kill")
                    closed = time.monotonic()
                    status = wait_for_exit(app, f"after the compositor closed its window, start {run}")
                    took.append(time.monotonic() - closed)
                finally:
                    stop(app)
                if status != 0:
                    said.seek(0)
                    last = said.read().decode(errors="replace").strip().splitlines()[-40:]
                    fail(f"start {run} ended with status {status}: {chr(10).join(last) or 'it said nothing'}")
                said.close()
                if took[-1] >= 1:
                    fail(f"start {run} ended {took[-1]:.2f} s after the compositor closed its window")
        finally:
            for process in busy:
                process.kill()
                process.wait()
        took.sort()
        print(f"wayland with {len(busy)} CPUs busy: {exit_runs} starts each ended with 0 when the compositor closed "
              f"its window, after {took[0]:.3f} / {took[len(took) // 2]:.3f} / {took[-1]:.3f} s (min / median / max)")


def main():
    need_tools("swaymsg", "wtype", "grim")
    if pointer_helper.startswith("missing:"):
        fail("the virtual pointer helper cannot start: " + pointer_helper[len("missing:"):] + " not installed")
    session = Session()
    try:
        if exit_runs:
            session.closing_ends_the_program_every_time()
            return
        session.start()
        for check in (session.window_is_frameless_fixed_and_named, session.calculates_with_the_keyboard,
                      session.about_shows_a_notice_as_a_child_toplevel, session.dragging_the_background_moves_it,
                      session.crisp_at_the_output_scale, session.minimise_control_asks_the_compositor,
                      session.ctrl_n_opens_a_window_of_its_own,
                      session.second_launch_opens_a_toplevel_of_the_one_process,
                      session.malformed_tokens_open_windows_and_end_nothing,
                      session.compositor_close_ends_the_last_window_with_0,
                      session.closing_the_last_window_frees_the_name):
            check()
    finally:
        stop(session.app)
    print(f"wayland at scale {scale}: frameless 400 x 500 tovracalc, 130.00 g typed, a notice as a child "
          "toplevel, dragged, minimise asked, Ctrl+N, two second launches as its own windows, the one with a "
          "token activated, 5,000-byte tokens dropped, its last window closed by the compositor, Ctrl+W and Ctrl+Q, "
          "with a notice open and not, ended it with 0 and left the name to the next launch")


sys.exit(run_checks("wayland", [main]))
