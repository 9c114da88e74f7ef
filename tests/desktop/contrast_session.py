#!/usr/bin/python3
"""TovraCalc when the desktop asks for higher contrast: the stand-in settings
portal (tests/support/stand_in_portal.py) on a private session bus says
contrast = 1, and the program on Xvfb under openbox must show every text of
its window at 7:1 or more, Calculate and its NEŘEŠ warning told apart
without colour; then it follows the portal's SettingChanged out of high
contrast and back. Each text
is measured as a tester does: the lightest and darkest pixel of its box on a
screenshot, the boxes taken from what the program tells screen readers.

Run it in a private session, whose bus the portal serves on, with a display,
openbox and the accessibility bus; the session keeps the caller's settings
and platform theme out, so none of theirs chooses the program's palette:
  tests/private_session.py --xvfb 1280x1024 --openbox --atspi -- tests/desktop/contrast_session.py PROGRAM"""
import os
import subprocess
import sys

import pyatspi

import atspi
from desktop_session import (GRADIENT_START, Programs, fail, near, need_tools, read_ppm, run_checks, run_tool, session,
                             wait_for, x11_windows)

here = os.path.dirname(os.path.abspath(__file__))
STAND_IN = os.path.join(here, "..", "support", "stand_in_portal.py")
CONTRAST = "org.freedesktop.appearance contrast u"


def luminance(colour):
    def linear(channel):
        value = channel / 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    red, green, blue = (linear(channel) for channel in colour)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def ratio(one, other):
    darker, lighter = sorted((one, other))
    return (lighter + 0.05) / (darker + 0.05)


class Desktop(Programs):
    """The private session's display, the stand-in portal and the program."""

    def __init__(self, program):
        super().__init__(dict(session("DISPLAY", "DBUS_SESSION_BUS_ADDRESS"), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                              QT_ACCESSIBILITY="1"))
        self.program = program
        self.portal = None

    def start(self, contrast):
        self.portal = subprocess.Popen(["/usr/bin/python3", STAND_IN,
                                        *CONTRAST.split(), str(contrast)], env=self.env, stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.processes.append(self.portal)
        if self.portal.stdout.readline().strip() != "ready":
            fail(f"the stand-in portal cannot start: {self.portal.stderr.read().strip().splitlines()[-1:]}")
        self.app = self.spawn([self.program])
        self.window = wait_for("TovraCalc's window", lambda: x11_windows(self.env)[:1], 10)[0]
        self.run("xdotool", "windowactivate", "--sync", self.window)

    def set_contrast(self, contrast):
        self.portal.stdin.write(f"{CONTRAST} {contrast}\n")
        self.portal.stdin.flush()
        # What it printed before, of the program's reads, is passed over.
        for line in self.portal.stdout:
            if line.strip() == "done":
                return
        fail("the stand-in portal ended before it sent the change")

    def key(self, *keys, until, what):
        """Presses the keys, then waits until the program shows their effect."""
        self.run("xdotool", "key", "--clearmodifiers", *keys)
        return wait_for(what, until, 10)

    def screenshot(self):
        return read_ppm(run_tool(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env))[2]

    def corners(self):
        fields = dict(line.split("=") for line in self.run("xdotool", "getwindowgeometry", "--shell",
                                                          self.window).split())
        x, y = int(fields["X"]), int(fields["Y"])
        pixel = self.screenshot()
        return [pixel(x, y), pixel(x + 399, y), pixel(x, y + 499), pixel(x + 399, y + 499)]


def plain(corners):
    return len(set(corners)) == 1 and not near(corners[0], GRADIENT_START)


def text_boxes():
    """The window's texts and their boxes on the screen, over AT-SPI: (name,
    (x, y, width, height)) for each that shows."""
    roles = {pyatspi.ROLE_LABEL, pyatspi.ROLE_HEADING, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_COMBO_BOX,
             pyatspi.ROLE_PUSH_BUTTON}
    found = []
    for frame in atspi.frames()[:1]:
        for node in atspi.walk(frame):
            if node.getRole() in roles and node.getState().contains(pyatspi.STATE_SHOWING):
                box = atspi.extents(node)
                # The window's own controls are marks, not text.
                if node.name not in ("Close", "Minimize") and box[2] > 0:
                    found.append((node.name or node.getRoleName(), box))
    return found


def box_contrast(pixel, box):
    x, y, width, height = box
    seen = [luminance(pixel(column, row)) for row in range(y, y + height) for column in range(x, x + width)]
    return ratio(min(seen), max(seen))


def fill_luminance(pixel, box):
    """What most of the box shows, seen without colour: its median luminance."""
    x, y, width, height = box
    seen = sorted(luminance(pixel(column, row)) for row in range(y, y + height) for column in range(x, x + width))
    return seen[len(seen) // 2]


def every_text_at_seven(desktop, state):
    boxes = wait_for("the window's texts over AT-SPI", lambda: text_boxes() if len(text_boxes()) >= 9 else [], 10)
    pixel = desktop.screenshot()
    ratios = {name: box_contrast(pixel, box) for name, box in boxes}
    weak = {name: round(value, 1) for name, value in ratios.items() if value < 7}
    if weak:
        fail(f"{state}: texts under 7:1: {weak}")
    return min(ratios.values()), boxes


def main(program):
    need_tools("xdotool", "import")
    desktop = Desktop(program)
    try:
        desktop.start(contrast=1)
        wait_for("the window plain, read from the portal at start", lambda: plain(desktop.corners()), 10)

        def focus_on(role, name=None):
            def held():
                focused = atspi.focused()
                return focused is not None and focused[0] == role and name in (None, focused[1])
            return held
        desktop.run("xdotool", "type", "100")
        desktop.key("Tab", "Tab", "space", what="a result after Calculate",  # the picker, Calculate, pressed
                    until=lambda: any(shown.endswith(" g") for shown in atspi.results()))
        least, boxes = every_text_at_seven(desktop, "with a result")
        button = dict(boxes)["Calculate"]
        calculate = fill_luminance(desktop.screenshot(), button)
        on_about = focus_on(pyatspi.ROLE_PUSH_BUTTON, "About")
        desktop.key("Tab", "Tab", what="the focus on About", until=on_about)
        maker = desktop.key("space", what="the maker notice", until=atspi.showing_notice_texts)
        for press in range(5):  # About five times, each notice answered; then the unlock notice
            if press:
                desktop.key("space", what=f"maker notice {press + 1}",
                            until=lambda: atspi.showing_notice_texts() == maker)
            if press < 4:
                desktop.key("Return", what=f"maker notice {press + 1} answered",
                            until=lambda: not atspi.showing_notice_texts() and on_about())
        desktop.key("Return", what="the unlock notice after the fifth",
                    until=lambda: atspi.showing_notice_texts() not in ([], maker))
        desktop.key("Return", what="the unlock notice answered and the focus back",
                    until=lambda: not atspi.showing_notice_texts() and atspi.focused() is not None)
        desktop.key("shift+Tab", "shift+Tab", "shift+Tab", what="the focus on the picker",
                    until=focus_on(pyatspi.ROLE_COMBO_BOX))
        desktop.key("End", "Tab", "space", what="NEŘEŠ after calculating with Brusk",  # Brusk, Calculate
                    until=lambda: "NEŘEŠ" in dict(text_boxes()))
        warned, boxes = every_text_at_seven(desktop, "with the warning")
        if "NEŘEŠ" not in dict(boxes):
            fail(f"no NEŘEŠ after calculating with Brusk; the window shows {sorted(dict(boxes))}")
        warning = fill_luminance(desktop.screenshot(), dict(boxes)["NEŘEŠ"])
        apart = ratio(calculate, warning)
        if apart < 7:
            fail(f"Calculate and NEŘEŠ are {apart:.1f}:1 apart seen without colour")
        desktop.set_contrast(0)
        wait_for("the designed look back on SettingChanged contrast 0",
                 lambda: near(desktop.corners()[0], GRADIENT_START), 10)
        desktop.set_contrast(1)
        wait_for("the window plain again on SettingChanged contrast 1", lambda: plain(desktop.corners()), 10)
    finally:
        desktop.stop()
    print(f"contrast: with the portal's contrast 1 every text at {min(least, warned):.1f}:1 or more, "
          f"Calculate and NEŘEŠ {apart:.1f}:1 apart without colour; followed contrast 0 and 1 as they changed")


if __name__ == "__main__":
    sys.exit(run_checks("contrast", [lambda: main(sys.argv[1])]))
