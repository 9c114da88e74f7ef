#!/usr/bin/python3
"""Uses the running TovraCalc through the desktop's accessibility bus, as a
screen reader would: reads the tree, types the amount, presses Calculate
twice and hears the result each time, focuses the result box and reads it,
and opens and answers the maker notice."""
import sys
import time

import pyatspi
from gi.repository import GLib


def fail(message):
    print("accessibility check failed: " + message, file=sys.stderr)
    sys.exit(1)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def wait_for(what, find, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    fail("never found " + what)


def application():
    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name.lower() == "tovracalc":
                return app
        return None
    return wait_for("the application on the bus", find)


def element(root, role, name):
    def find():
        for node in walk(root):
            if node.getRole() == role and node.name == name:
                return node
        return None
    return wait_for(f"{role} named {name!r}", find)


def labelled_by(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return relation.getTarget(0).name
    return None


def press(node):
    actions = node.queryAction()
    names = [actions.getName(i).lower() for i in range(actions.nActions)]
    if "press" not in names:
        fail(f"{node.name!r} offers no press action, only {names}")
    actions.doAction(names.index("press"))


def result_box(app):
    for node in walk(app):
        if node.name == "Real Amount" and labelled_by(node) == "Real Amount":
            return node
    fail("no result box labelled 'Real Amount'")


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def notifications_during(action):
    """Runs action and gives the names of the notifications shown meanwhile."""
    heard = []

    def listener(event):
        if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            heard.append(event.source.name)
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(listener, "object:state-changed:showing")
    GLib.idle_add(lambda: action() and False)
    GLib.timeout_add(5000, lambda: pyatspi.Registry.stop() and False)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(listener, "object:state-changed:showing")
    return heard


def main():
    app = application()
    frame = element(app, pyatspi.ROLE_FRAME, "TovraCalc")
    field = element(frame, pyatspi.ROLE_TEXT, "Enter Amount")
    picker = wait_for("the supplier picker",
                      lambda: next((n for n in walk(frame) if n.getRole() == pyatspi.ROLE_COMBO_BOX), None))
    if labelled_by(picker) != "Select Plug":
        fail(f"the picker is labelled by {labelled_by(picker)!r}")
    if text_of(picker) != "Orbo":
        fail(f"the picker's text is {text_of(picker)!r}, not its supplier 'Orbo'")
    calculate = element(frame, pyatspi.ROLE_PUSH_BUTTON, "Calculate")
    about = element(frame, pyatspi.ROLE_PUSH_BUTTON, "About")
    element(frame, pyatspi.ROLE_HEADING, "TovraCalc")
    result = result_box(frame)
    if result.getRole() != pyatspi.ROLE_TEXT or not result.getState().contains(pyatspi.STATE_READ_ONLY):
        fail(f"the result box is a {result.getRoleName()}, not read-only text")
    if result.description != "empty":
        fail(f"the result box says {result.description!r} before the first result, not 'empty'")

    field.queryEditableText().setTextContents("100")
    for press_number in (1, 2):
        heard = notifications_during(lambda: press(calculate))
        if heard != ["90.00 g"]:
            fail(f"Calculate press {press_number} announced {heard}, not ['90.00 g']")
    if text_of(result) != "90.00 g" or result.description:
        fail(f"the result box reads {text_of(result)!r}, described as {result.description!r}")
    result.queryComponent().grabFocus()
    wait_for("the result box to take the focus",
             lambda: True if result.getState().contains(pyatspi.STATE_FOCUSED) else None)

    press(about)
    notice = wait_for("the maker notice", lambda: next(
        (n for n in walk(app) if n.name == "Zandel Enterprise 2025" and n.getRole() != pyatspi.ROLE_LABEL), None))
    element(notice, pyatspi.ROLE_LABEL, "Zandel Enterprise 2025")
    ok = element(notice, pyatspi.ROLE_PUSH_BUTTON, "OK")
    press(ok)
    wait_for("the maker notice to close", lambda: None if any(
        n.name == "Zandel Enterprise 2025" and n.getState().contains(pyatspi.STATE_SHOWING)
        for n in walk(app)) else True)
    print("accessibility bus: tree and heading read, amount set, Calculate pressed twice and 90.00 g announced "
          "each time, result box focused and read, maker notice read and answered")


main()
