#!/usr/bin/python3
"""Photographs TovraCalc for the README: 100 typed, Galdren picked with the
keyboard and Calculate pressed; the picture is taken once the result shows
on the accessibility bus, so it is of the finished window.

The picture's comment names what drew its glyphs (the Qt and FreeType
packages and the font), so that a check can tell a stale picture from one
another system draws differently; it carries no date, so that the same
window gives the same file.

Run it in a private session with a display of the window's size and the
accessibility bus (./dev screenshot does):
  tests/private_session.py --xvfb 400x500 --atspi -- tools/screenshot.py PROGRAM PICTURE"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
import pyatspi  # noqa: E402

import atspi  # noqa: E402
from desktop_session import Failure, session, wait_for  # noqa: E402

program, picture = sys.argv[1], sys.argv[2]


def renderer():
    def package(name):
        return subprocess.run(["dpkg-query", "-W", "-f", "${Version}", name], capture_output=True,
                              text=True).stdout or "none"
    font = subprocess.run(["fc-match", "-f", "%{file}", "sans-serif"], capture_output=True, text=True).stdout
    return f"drawn with libqt6gui6 {package('libqt6gui6')}, libfreetype6 {package('libfreetype6')}, {font}"


env = session("DISPLAY")
app = subprocess.Popen([program], env=dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
try:
    frame = wait_for("TovraCalc on the accessibility bus", atspi.frames)[0]
    # No window manager runs here: a click in the empty amount field makes
    # the window the active one, as Qt does without a window manager, and
    # gives the field the keys. The pointer then goes back to the middle of
    # the screen, where Xvfb starts it.
    left, top, width, height = atspi.extents(frame)
    field = atspi.find(frame, pyatspi.ROLE_TEXT, "Enter Amount")
    x, y = atspi.centre(frame, field)
    subprocess.run(["xdotool", "mousemove", str(left + x), str(top + y), "click", "1",
                    "mousemove", str(width // 2), str(height // 2)], env=env, check=True)
    wait_for("the amount field to have the keys", lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
    subprocess.run(["xdotool", "type", "100"], env=env, check=True)
    subprocess.run(["xdotool", "key", "Tab", "Down", "Down", "Tab", "space"], env=env, check=True)
    wait_for("the result 130.00 g", lambda: atspi.results() == ["130.00 g"])
    subprocess.run(["import", "-window", "root", "-set", "comment", renderer(),
                    "-define", "png:exclude-chunks=date,time", picture], env=env, check=True)
except Failure as failure:
    sys.exit(f"screenshot: {failure}")
finally:
    app.terminate()
    app.wait()
