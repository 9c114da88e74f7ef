#!/usr/bin/python3
"""Proves the program's contract with a real X11 window manager (openbox):
no frame, a fixed size, moved by dragging its background, minimised and
restored, notices centred over their window as dialogs with only a close
button that never trap the keys, and every way of closing. The program is
driven with xdotool and wmctrl at the places the accessibility bus gives for
its controls; what the window manager made of the windows is read from their
properties (xprop), their geometry and screenshots of the screen.

Run it in a private session with a display, openbox and the accessibility bus:
  tests/private_session.py --xvfb 1280x1024 --openbox --atspi -- tests/desktop/x11_session.py PROGRAM"""
import re
import subprocess
import sys

import atspi
from desktop_session import (GRADIENT_END, GRADIENT_START, fail, need_tools, near, read_ppm, run_checks, run_tool,
                             session, stop, wait_for, wait_for_drag, wait_for_exit, x11_windows)

program = sys.argv[1]


class Session:
    def __init__(self):
        self.env = session("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")
        self.app = None

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True).stdout

    def start(self):
        """The program with its accessibility bridge on, once its window has
        the focus and is on the accessibility bus."""
        env = dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        self.app = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.main = wait_for("TovraCalc's window", lambda: self.windows()[:1])[0]
        wait_for("TovraCalc's window to have the focus", lambda: self.active_window() == int(self.main))
        self.frame(self.main)

    def frame(self, window):
        """The window's frame on the accessibility bus: the one where the X
        server has the window."""
        where = self.geometry(window)
        return wait_for(f"window {window} on the accessibility bus", lambda: next(
            (frame for frame in atspi.frames() if atspi.extents(frame)[:2] == (where["x"], where["y"])), None))

    def press(self, window, name):
        """Clicks the window's button of that name where the accessibility bus places it."""
        frame = self.frame(window)
        self.click(window, *atspi.centre(frame, atspi.button(frame, name)))

    def windows(self):
        return x11_windows(self.env)

    def geometry(self, window):
        fields = dict(line.split("=") for line in self.run("xdotool", "getwindowgeometry", "--shell",
                                                          window).split())
        return {key: int(fields[key.upper()]) for key in ("x", "y", "width", "height")}

    def property(self, window, name):
        return self.run("xprop", "-id", window, name)

    def screenshot(self):
        data = run_tool(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env)
        return read_ppm(data)

    def click(self, window, x, y):
        """Clicks at x, y from the window's top-left corner."""
        where = self.geometry(window)
        self.run("xdotool", "mousemove", str(where["x"] + x), str(where["y"] + y), "click", "1")

    def activate(self, window, active=None):
        """Activates the window and waits until the window manager has made
        it, or the window given as active, the active one."""
        active = active or window
        self.run("xdotool", "windowactivate", "--sync", window)
        wait_for(f"window {active} to be the active one", lambda: self.active_window() == int(active), 5)

    def key(self, window, keys):
        """Sends keys to the window once the window manager has made it the active one."""
        self.activate(window)
        self.run("xdotool", "key", "--clearmodifiers", keys)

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
        spot = atspi.background(self.frame(self.main))
        x, y = before["x"] + spot[0], before["y"] + spot[1]
        self.run("xdotool", "mousemove", str(x), str(y), "mousedown", "1")
        for step in range(1, 6):
            self.run("xdotool", "mousemove", str(x + 20 * step), str(y + 10 * step))
        self.run("xdotool", "mouseup", "1")
        wait_for_drag(lambda: (self.geometry(self.main)["x"], self.geometry(self.main)["y"]), (before["x"], before["y"]))

    def a_quick_click_on_the_background_is_a_click(self):
        """A click on the background and the pointer moving on leave the
        window where it was, and the keys with the program. The Ctrl+N sent
        after them is the barrier: once its window shows, the program has
        handled the click and the motion (a move begun by them would have
        the window manager holding the keyboard, and no window would show),
        and once openbox has caught up it has handled any request before."""
        before = self.geometry(self.main)
        spot = atspi.background(self.frame(self.main), from_bottom=True)
        self.click(self.main, *spot)
        self.run("xdotool", "mousemove_relative", "--", "150", "100")
        self.run("xdotool", "key", "--clearmodifiers", "ctrl+n")
        second = wait_for("the window Ctrl+N opens after a quick click on the background",
                          lambda: [w for w in self.windows() if w != self.main], 5)[0]
        self.window_manager_caught_up()
        after = self.geometry(self.main)
        if (after["x"], after["y"]) != (before["x"], before["y"]):
            fail(f"a quick click on the background moved the window by "
                 f"{after['x'] - before['x']}, {after['y'] - before['y']} as the pointer moved on")
        self.key(second, "ctrl+w")
        wait_for("the window opened after the click to close", lambda: self.windows() == [self.main], 5)

    def minimise_iconifies_and_activating_restores(self):
        self.press(self.main, "Minimize")
        wait_for("WM_STATE Iconic after the minimise control",
                 lambda: "Iconic" in self.property(self.main, "WM_STATE"), 5)
        self.activate(self.main)
        wait_for("WM_STATE Normal after activating the window",
                 lambda: "Normal" in self.property(self.main, "WM_STATE"), 5)

    def frame_extents(self, window):
        """left, right, top, bottom of the frame the window manager drew
        around the window, once it has said."""
        said = wait_for(f"_NET_FRAME_EXTENTS on window {window}",
                        lambda: "=" in self.property(window, "_NET_FRAME_EXTENTS") and
                        self.property(window, "_NET_FRAME_EXTENTS"), 5)
        return [int(field) for field in said.split("=")[1].split(",")]

    def notices_are_centred_over_their_window(self):
        notice = self.open_notice()
        # The window manager puts the notice's frame where the program asks
        # for its content, so the content may sit up to the title bar lower.
        title = self.frame_extents(notice)[2]

        def offset():
            box, main = self.geometry(notice), self.geometry(self.main)
            return (box["x"] + box["width"] / 2 - (main["x"] + main["width"] / 2),
                    box["y"] + box["height"] / 2 - (main["y"] + main["height"] / 2))
        try:
            wait_for("the notice centred over its window",
                     lambda: abs(offset()[0]) <= 2 and -2 <= offset()[1] <= title + 2, 5)
        except Exception:
            fail(f"the notice's centre is {offset()[0]}, {offset()[1]} off its window's (title bar {title})")
        self.key(notice, "Escape")
        wait_for("the notice to close", lambda: self.windows() == [self.main], 5)

    def notice_is_a_dialog_with_only_a_close(self):
        """The notice asks for a dialog's title bar with a close button alone
        (Motif hints without minimise or maximise), and the window manager
        offers neither maximising nor resizing it. Openbox offers every dialog
        minimising, whatever its hints; there it takes the notice's window
        along, and activating the window brings both back."""
        notice = self.open_notice()
        wait_for("openbox to manage the notice",
                 lambda: "_NET_WM_ALLOWED_ACTIONS(ATOM)" in self.property(notice, "_NET_WM_ALLOWED_ACTIONS"), 5)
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
        self.activate(self.main, active=notice)
        for window, what in ((notice, "notice"), (self.main, "window")):
            wait_for(f"the {what} back on activating the window",
                     lambda: "Normal" in self.property(window, "WM_STATE"), 5)
        self.key(notice, "Escape")
        wait_for("the notice to close", lambda: self.windows() == [self.main], 5)

    def active_window(self):
        return int(self.run("xprop", "-root", "_NET_ACTIVE_WINDOW").split("#")[-1].split(",")[0], 16)

    def open_notice(self):
        self.press(self.main, "About")
        return wait_for("the maker notice", lambda: [w for w in self.windows() if w != self.main], 5)[0]

    def around(self, notice):
        """The notice with its frame, from the main window's top-left corner."""
        box, main = self.geometry(notice), self.geometry(self.main)
        left, right, top, bottom = self.frame_extents(notice)
        return (box["x"] - left - main["x"], box["y"] - top - main["y"],
                box["width"] + left + right, box["height"] + top + bottom)

    def notices_never_trap_the_keys(self):
        """Clicking a window that its notice blocks brings the notice to the
        front with the keys; Ctrl+N in a notice opens a window, and Ctrl+W in
        it closes its window with it."""
        notice = self.open_notice()
        self.click(self.main, *atspi.background(self.frame(self.main), avoid=[self.around(notice)], from_bottom=True))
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
        self.press(second, "Close")
        wait_for("the second window to close", lambda: self.windows() == [self.main], 5)
        if self.app.poll() is not None:
            fail("the program ended with a window still open")
        self.run("wmctrl", "-i", "-c", self.main)
        status = wait_for_exit(self.app, "after the window manager closed its last window")
        if status != 0:
            fail(f"the program ended with status {status}")


def main():
    need_tools("xdotool", "xprop", "wmctrl", "import")
    session = Session()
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
    print("x11 under openbox: no frame, not resizable, dragged, a click left in place, iconified and restored, "
          "notice centred, notice a dialog with only a close, keys in and for notices, close control and window "
          "manager close ended the windows with 0, and Ctrl+Q in a notice ended the program with 0")


sys.exit(run_checks("x11", [main]))
