#!/usr/bin/python3
"""TovraCalc under a real X11 window manager: Xvfb with openbox, both
started here. The built program is driven with xdotool and wmctrl; what the
window manager made of the window is read from its properties (xprop), its
geometry and screenshots of the screen.

Usage: x11_session.py PROGRAM"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from desktop_session import (GRADIENT_END, GRADIENT_START, environment, fail, need_tools, near, read_ppm, run_checks, run_tool, stop,
                             wait_for, wait_for_drag, wait_for_exit, wait_for_start)

program = sys.argv[1]


class Display:
    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                        "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as announced:
            number = announced.readline().strip()
        if not number:
            stop(self.server)
            fail("Xvfb cannot start")
        self.env = environment(DISPLAY=":" + number)
        self.env.pop("WAYLAND_DISPLAY", None)
        # openbox reads its settings from, and writes its log into, a home of
        # its own rather than the real one.
        self.home = tempfile.mkdtemp()
        self.window_manager = None
        try:
            home = {"HOME": self.home, "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
                    "XDG_CACHE_HOME": os.path.join(self.home, ".cache")}
            said = os.path.join(self.home, "openbox.stderr")
            with open(said, "w") as stderr:
                self.window_manager = subprocess.Popen(["openbox", "--sm-disable"], env=dict(self.env, **home),
                                                       stdout=subprocess.DEVNULL, stderr=stderr)
            wait_for_start("openbox", self.window_manager, "openbox's _NET_SUPPORTING_WM_CHECK on the root window",
                           lambda: "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), said=said)
        except BaseException:
            self.stop()
            raise

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True).stdout

    def stop(self):
        stop(self.window_manager)
        stop(self.server)
        shutil.rmtree(self.home, ignore_errors=True)


class Session:
    def __init__(self, display):
        self.display = display
        self.app = None

    def run(self, *command):
        return self.display.run(*command)

    def start(self):
        self.app = subprocess.Popen([program], env=self.display.env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        self.main = wait_for("TovraCalc's window", lambda: self.windows()[:1])[0]
        time.sleep(0.3)

    def windows(self):
        return self.run("xdotool", "search", "--onlyvisible", "--name", "^TovraCalc$").split()

    def geometry(self, window):
        fields = dict(line.split("=") for line in self.run("xdotool", "getwindowgeometry", "--shell",
                                                          window).split())
        return {key: int(fields[key.upper()]) for key in ("x", "y", "width", "height")}

    def property(self, window, name):
        return self.run("xprop", "-id", window, name)

    def screenshot(self):
        data = run_tool(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.display.env)
        return read_ppm(data)

    def click(self, window, x, y):
        where = self.geometry(window)
        self.run("xdotool", "mousemove", str(where["x"] + x), str(where["y"] + y), "click", "1")
        time.sleep(0.4)

    def activate(self, window):
        self.run("xdotool", "windowactivate", "--sync", window)
        time.sleep(0.2)

    def key(self, window, keys):
        self.activate(window)
        self.run("xdotool", "key", "--clearmodifiers", keys)
        time.sleep(0.4)

    def no_frame_is_drawn(self):
        extents = self.property(self.main, "_NET_FRAME_EXTENTS")
        if not re.search(r"= 0, 0, 0, 0$", extents.strip()):
            fail(f"the window manager frames the window: {extents.strip()}")
        where = self.geometry(self.main)
        if (where["width"], where["height"]) != (400, 500):
            fail(f"the window is {where['width']} x {where['height']}, not 400 x 500")
        _, _, pixel = self.screenshot()
        corners = (((where["x"], where["y"]), GRADIENT_START),
                   ((where["x"] + 399, where["y"] + 499), GRADIENT_END))
        for corner, colour in corners:
            if not near(pixel(*corner), colour):
                fail(f"the screen shows {pixel(*corner)} at the window's corner {corner}: a frame is drawn")

    def window_manager_cannot_resize_it(self):
        hints = self.property(self.main, "WM_NORMAL_HINTS")
        for line in ("program specified minimum size: 400 by 500", "program specified maximum size: 400 by 500"):
            if line not in hints:
                fail(f"WM_NORMAL_HINTS lack '{line}'")
        if "_NET_WM_ACTION_RESIZE" in self.property(self.main, "_NET_WM_ALLOWED_ACTIONS"):
            fail("the window manager offers to resize the window")
        self.run("xdotool", "windowsize", self.main, "600", "700")
        self.window_manager_caught_up()
        where = self.geometry(self.main)
        if (where["width"], where["height"]) != (400, 500):
            fail(f"a resize request made the window {where['width']} x {where['height']}")

    def window_manager_caught_up(self):
        """Returns once openbox has handled every request sent before: it
        handles them in order, so once a state change asked for after them
        shows, they are done too."""
        for change, shown in (("add", True), ("remove", False)):
            self.run("wmctrl", "-i", "-r", self.main, "-b", f"{change},above")
            wait_for(f"openbox to {change} the above state",
                     lambda: ("_NET_WM_STATE_ABOVE" in self.property(self.main, "_NET_WM_STATE")) == shown, 5)

    def dragging_the_background_moves_it(self):
        """The spot grabbed stays under the pointer: a drag of (100, 50) in
        five coarse steps, the first already past the drag distance, moves
        the window by (100, 50), the distance included."""
        before = self.geometry(self.main)
        x, y = before["x"] + 300, before["y"] + 20
        self.run("xdotool", "mousemove", str(x), str(y), "mousedown", "1")
        for step in range(1, 6):
            self.run("xdotool", "mousemove", str(x + 20 * step), str(y + 10 * step))
        self.run("xdotool", "mouseup", "1")
        wait_for_drag(lambda: (self.geometry(self.main)["x"], self.geometry(self.main)["y"]), (before["x"], before["y"]))

    def a_quick_click_on_the_background_is_a_click(self):
        before = self.geometry(self.main)
        self.run("xdotool", "mousemove", "--window", self.main, "350", "450", "click", "1")
        self.run("xdotool", "mousemove_relative", "--", "150", "100")
        time.sleep(0.4)
        after = self.geometry(self.main)
        if (after["x"], after["y"]) != (before["x"], before["y"]):
            fail(f"a quick click on the background moved the window by "
                 f"{after['x'] - before['x']}, {after['y'] - before['y']} as the pointer moved on")
        self.run("xdotool", "key", "--clearmodifiers", "ctrl+n")
        second = wait_for("the window Ctrl+N opens after a quick click on the background",
                          lambda: [w for w in self.windows() if w != self.main], 5)[0]
        self.key(second, "ctrl+w")
        wait_for("the window opened after the click to close", lambda: self.windows() == [self.main], 5)

    def minimise_iconifies_and_activating_restores(self):
        self.click(self.main, 40, 18)
        wait_for("WM_STATE Iconic after the minimise control",
                 lambda: "Iconic" in self.property(self.main, "WM_STATE"), 5)
        self.activate(self.main)
        wait_for("WM_STATE Normal after activating the window",
                 lambda: "Normal" in self.property(self.main, "WM_STATE"), 5)

    def notices_are_centred_over_their_window(self):
        self.click(self.main, 200, 438)  # About
        notice = wait_for("the maker notice", lambda: [w for w in self.windows() if w != self.main], 5)[0]
        time.sleep(0.3)
        box, main = self.geometry(notice), self.geometry(self.main)
        # The window manager puts the notice's frame where the program asks
        # for its content, so the content may sit up to the title bar lower.
        title = int(self.property(notice, "_NET_FRAME_EXTENTS").split("=")[1].split(",")[2])
        across = box["x"] + box["width"] / 2 - (main["x"] + main["width"] / 2)
        down = box["y"] + box["height"] / 2 - (main["y"] + main["height"] / 2)
        if abs(across) > 2 or not -2 <= down <= title + 2:
            fail(f"the notice's centre is {across}, {down} off its window's (title bar {title})")
        self.key(notice, "Escape")
        wait_for("the notice to close", lambda: self.windows() == [self.main], 5)

    def notice_is_a_dialog_with_only_a_close(self):
        """The notice asks for a dialog's title bar with a close button alone
        (Motif hints without minimise or maximise), and the window manager
        offers neither maximising nor resizing it. Openbox offers every dialog
        minimising, whatever its hints; there it takes the notice's window
        along, and activating the window brings both back."""
        self.click(self.main, 200, 438)  # About
        notice = wait_for("the maker notice", lambda: [w for w in self.windows() if w != self.main], 5)[0]
        time.sleep(0.3)
        types = self.property(notice, "_NET_WM_WINDOW_TYPE").split("=")[-1].split(",")
        if types[0].strip() != "_NET_WM_WINDOW_TYPE_DIALOG":
            fail(f"the notice's window type is {types[0].strip()}, not a dialog")
        hints = [int(field, 16) for field in self.property(notice, "_MOTIF_WM_HINTS").split("=")[-1].split(",")]
        flags, functions, decorations = hints[:3]

        def allows(field, wanted):  # bit 0x1 turns a field into the list of what is not allowed
            return field & wanted == wanted if field & 0x1 == 0 else field & wanted == 0

        # Motif: functions minimise 0x8, maximise 0x10; decorations 0x20, 0x40.
        if flags & 0x3 != 0x3 or any(allows(functions, bit) for bit in (0x8, 0x10)) or \
                any(allows(decorations, bit) for bit in (0x20, 0x40)):
            fail(f"the notice's Motif hints {hints} allow minimising or maximising it")
        actions = self.property(notice, "_NET_WM_ALLOWED_ACTIONS")
        for action in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"):
            if action in actions:
                fail(f"the window manager offers {action} for the notice")
        self.run("xdotool", "windowminimize", notice)
        for window, what in ((notice, "notice"), (self.main, "window")):
            wait_for(f"the {what} iconified with the notice", lambda: "Iconic" in self.property(window, "WM_STATE"), 5)
        self.activate(self.main)
        for window, what in ((notice, "notice"), (self.main, "window")):
            wait_for(f"the {what} back on activating the window",
                     lambda: "Normal" in self.property(window, "WM_STATE"), 5)
        self.key(notice, "Escape")
        wait_for("the notice to close", lambda: self.windows() == [self.main], 5)

    def active_window(self):
        return int(self.run("xprop", "-root", "_NET_ACTIVE_WINDOW").split("#")[-1].split(",")[0], 16)

    def open_notice(self):
        self.click(self.main, 200, 438)  # About
        return wait_for("the maker notice", lambda: [w for w in self.windows() if w != self.main], 5)[0]

    def notices_never_trap_the_keys(self):
        """Clicking a window that its notice blocks brings the notice to the
        front with the keys; Ctrl+N in a notice opens a window, and Ctrl+W in
        it closes its window with it."""
        notice = self.open_notice()
        self.click(self.main, 350, 480)  # the window's background, clear of the notice
        wait_for("the notice active after a click on its window", lambda: self.active_window() == int(notice), 5)
        self.run("xdotool", "key", "--clearmodifiers", "Escape")
        wait_for("Escape to close the notice", lambda: self.windows() == [self.main], 5)
        notice = self.open_notice()
        self.key(notice, "ctrl+n")
        second = wait_for("the window Ctrl+N opens from a notice",
                          lambda: [w for w in self.windows() if w not in (self.main, notice)], 5)[0]
        self.key(notice, "ctrl+w")
        wait_for("Ctrl+W in the notice to close it and its window", lambda: self.windows() == [second], 5)
        self.main = second

    def ctrl_q_in_a_notice_ends_the_program(self):
        self.start()
        notice = self.open_notice()
        self.key(notice, "ctrl+q")
        status = wait_for_exit(self.app, "after Ctrl+Q in a notice")
        if status != 0:
            fail(f"the program ended with status {status} after Ctrl+Q in a notice")

    def close_control_and_window_manager_close_end_their_windows(self):
        self.key(self.main, "ctrl+n")
        second = wait_for("the window Ctrl+N opens", lambda: [w for w in self.windows() if w != self.main], 5)[0]
        self.click(second, 18, 18)  # its close control
        wait_for("the second window to close", lambda: self.windows() == [self.main], 5)
        if self.app.poll() is not None:
            fail("the program ended with a window still open")
        self.run("wmctrl", "-i", "-c", self.main)
        status = wait_for_exit(self.app, "after the window manager closed its last window")
        if status != 0:
            fail(f"the program ended with status {status}")


def main():
    need_tools("Xvfb", "openbox", "xdotool", "xprop", "wmctrl", "import")
    display = Display()
    session = Session(display)
    try:
        session.start()
        for check in (session.no_frame_is_drawn, session.window_manager_cannot_resize_it,
                      session.dragging_the_background_moves_it, session.a_quick_click_on_the_background_is_a_click,
                      session.minimise_iconifies_and_activating_restores,
                      session.notices_are_centred_over_their_window, session.notice_is_a_dialog_with_only_a_close,
                      session.notices_never_trap_the_keys,
                      session.close_control_and_window_manager_close_end_their_windows,
                      session.ctrl_q_in_a_notice_ends_the_program):
            check()
    finally:
        stop(session.app)
        display.stop()
    print("x11 under openbox: no frame, not resizable, dragged, a click left in place, iconified and restored, "
          "notice centred, notice a dialog with only a close, keys in and for notices, close control and window "
          "manager close ended the windows with 0, and Ctrl+Q in a notice ended the program with 0")


sys.exit(run_checks("x11", [main]))
