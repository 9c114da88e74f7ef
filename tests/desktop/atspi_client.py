#!/usr/bin/python3
"""Uses the running TovraCalc through the desktop's accessibility bus, as a
screen reader would: reads the tree, the picker's suppliers among it, edits
the amount within the field's bound, types the amount, presses Calculate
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


def announcements_during(action):
    """Runs action and gives what was announced meanwhile: the names of the
    notifications shown (Qt 6.4) and the announcements' texts (Qt 6.8)."""
    heard = []

    def shown(event):
        if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            heard.append(event.source.name)
            pyatspi.Registry.stop()

    def announced(event):
        heard.append(str(event.any_data))
        pyatspi.Registry.stop()

    listeners = ((shown, "object:state-changed:showing"), (announced, "object:announcement"))
    for listener, kind in listeners:
        pyatspi.Registry.registerEventListener(listener, kind)
    GLib.idle_add(lambda: action() and False)
    GLib.timeout_add(5000, lambda: pyatspi.Registry.stop() and False)
    pyatspi.Registry.start()
    for listener, kind in listeners:
        pyatspi.Registry.deregisterEventListener(listener, kind)
    return heard


def check_picker_items(picker):
    """The picker's one child is its list, whose items are the suppliers."""
    if picker.childCount != 1 or picker[0] is None or picker[0].getRole() != pyatspi.ROLE_LIST:
        fail(f"the picker's children are {[child.getRoleName() for child in picker if child]}, not its list")
    suppliers = [item.name for item in picker[0] if item is not None]
    if suppliers != ["Orbo", "Tuvik", "Galdren", "Fenno"]:
        fail(f"the picker's list holds {suppliers}")


def check_edits_keep_the_bound(field, calculate, result):
    """Edits over the bus stay within the field's 65,536 characters: one that
    would not fit is refused whole, never cut; an offset past the text is its
    end, never blanks; and what the field keeps is what Calculate reads."""
    editable = field.queryEditableText()

    def expect(what, text):
        shown = text_of(field)
        if shown != text:
            fail(f"{what}: the field holds {len(shown)} characters, {shown[:20]!r}..., not {text[:20]!r}")

    editable.setTextContents("100")
    expect("new contents", "100")
    editable.insertText(1000000, "5", 1)
    expect("an insert far past the end", "1005")
    editable.insertText(-3, "2", 1)
    expect("an insert before the start", "21005")
    editable.deleteText(0, 1)
    expect("a delete", "1005")
    editable.setTextContents("7" * 70000)
    expect("new contents of 70,000 digits", "1005")
    editable.insertText(2, "1" * 1000000, 1000000)
    expect("an insert of a million digits", "1005")
    editable.setTextContents("\U0001F600" * 40000)
    expect("new contents of 40,000 emoji", "1005")
    full = "1." + "0" * 65534
    editable.setTextContents(full)
    expect("new contents that fill the field", full)
    editable.setTextContents("1005")
    press(calculate)
    wait_for("the result of the edited amount", lambda: True if text_of(result) == "904.50 g" else None)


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
    check_picker_items(picker)
    check_edits_keep_the_bound(field, calculate, result)

    field.queryEditableText().setTextContents("100")
    for press_number in (1, 2):
        heard = announcements_during(lambda: press(calculate))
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
    print("accessibility bus: tree and heading read, the picker's suppliers listed, edits kept within the field's "
          "bound, amount set, Calculate pressed twice and 90.00 g announced "
          "each time, result box focused and read, maker notice read and answered")


main()
