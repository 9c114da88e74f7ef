#!/usr/bin/python3
"""Uses the running TovraCalc through the desktop's accessibility bus, as a
screen reader would: reads the tree, types the amount, presses Calculate,
hears the new result, and opens and answers the maker notice."""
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


def wait_for_description_event(app, action, expected):
    """Runs action and waits for the description change that announces expected."""
    heard = []

    def listener(event):
        if event.source.name == "Real Amount":
            heard.append(event.source.description)
            if expected in heard:
                pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(listener, "object:property-change:accessible-description")
    GLib.idle_add(lambda: action() and False)
    GLib.timeout_add(5000, lambda: pyatspi.Registry.stop() and False)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(listener, "object:property-change:accessible-description")
    if expected not in heard:
        fail(f"no announcement of {expected!r}; heard {heard}")


def main():
    app = application()
    frame = element(app, pyatspi.ROLE_FRAME, "TovraCalc")
    field = element(frame, pyatspi.ROLE_TEXT, "Enter Amount")
    picker = wait_for("the supplier picker",
                      lambda: next((n for n in walk(frame) if n.getRole() == pyatspi.ROLE_COMBO_BOX), None))
    if labelled_by(picker) != "Select Plug":
        fail(f"the picker is labelled by {labelled_by(picker)!r}")
    calculate = element(frame, pyatspi.ROLE_PUSH_BUTTON, "Calculate")
    about = element(frame, pyatspi.ROLE_PUSH_BUTTON, "About")
    result = result_box(frame)

    field.queryEditableText().setTextContents("100")
    wait_for_description_event(app, lambda: press(calculate), "90.00 g")
    if result.description != "90.00 g":
        fail(f"the result box reads {result.description!r}")

    press(about)
    notice = wait_for("the maker notice", lambda: next(
        (n for n in walk(app) if n.name == "Zandel Enterprise 2025" and n.getRole() != pyatspi.ROLE_LABEL), None))
    element(notice, pyatspi.ROLE_LABEL, "Zandel Enterprise 2025")
    ok = element(notice, pyatspi.ROLE_PUSH_BUTTON, "OK")
    press(ok)
    wait_for("the maker notice to close", lambda: None if any(
        n.name == "Zandel Enterprise 2025" and n.getState().contains(pyatspi.STATE_SHOWING)
        for n in walk(app)) else True)
    print("accessibility bus: tree read, amount set, Calculate pressed, 90.00 g announced, "
          "maker notice read and answered")


main()
