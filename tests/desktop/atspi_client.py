#!/usr/bin/python3
"""Uses the running TovraCalc through the desktop's accessibility bus, as a
screen reader would: reads the tree, the picker's suppliers among it, edits
the amount within the field's bound, types the amount, presses Calculate
twice and hears the result each time, focuses the result box and reads it,
and opens and answers the maker notice."""
import sys

import pyatspi

import atspi
from desktop_session import fail, run_checks, wait_for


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
        shown = atspi.text_of(field)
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
    atspi.press(calculate)
    wait_for("the result of the edited amount", lambda: atspi.text_of(result) == "904.50 g")


def main():
    app = wait_for("the application on the bus", atspi.application)
    frame = atspi.find(app, pyatspi.ROLE_FRAME, "TovraCalc")
    field = atspi.find(frame, pyatspi.ROLE_TEXT, "Enter Amount")
    picker = wait_for("the supplier picker",
                      lambda: next((n for n in atspi.walk(frame) if n.getRole() == pyatspi.ROLE_COMBO_BOX), None))
    if atspi.labelled_by(picker) != "Select Plug":
        fail(f"the picker is labelled by {atspi.labelled_by(picker)!r}")
    if atspi.text_of(picker) != "Orbo":
        fail(f"the picker's text is {atspi.text_of(picker)!r}, not its supplier 'Orbo'")
    calculate = atspi.button(frame, "Calculate")
    about = atspi.button(frame, "About")
    atspi.find(frame, pyatspi.ROLE_HEADING, "TovraCalc")
    result = wait_for("the result box labelled 'Real Amount'", lambda: atspi.result_box(frame))
    if result.getRole() != pyatspi.ROLE_TEXT or not result.getState().contains(pyatspi.STATE_READ_ONLY):
        fail(f"the result box is a {result.getRoleName()}, not read-only text")
    if result.description != "empty":
        fail(f"the result box says {result.description!r} before the first result, not 'empty'")
    check_picker_items(picker)
    check_edits_keep_the_bound(field, calculate, result)

    field.queryEditableText().setTextContents("100")
    for press_number in (1, 2):
        heard = atspi.announcements_during(lambda: atspi.press(calculate))
        if heard != ["90.00 g"]:
            fail(f"Calculate press {press_number} announced {heard}, not ['90.00 g']")
    if atspi.text_of(result) != "90.00 g" or result.description:
        fail(f"the result box reads {atspi.text_of(result)!r}, described as {result.description!r}")
    result.queryComponent().grabFocus()
    wait_for("the result box to take the focus", lambda: result.getState().contains(pyatspi.STATE_FOCUSED))

    atspi.press(about)
    notice = wait_for("the maker notice", lambda: next(
        (n for n in atspi.walk(app) if n.name == "Zandel Enterprise 2025" and n.getRole() != pyatspi.ROLE_LABEL),
        None))
    atspi.find(notice, pyatspi.ROLE_LABEL, "Zandel Enterprise 2025")
    atspi.press(atspi.button(notice, "OK"))
    wait_for("the maker notice to close", lambda: not any(
        n.name == "Zandel Enterprise 2025" and n.getState().contains(pyatspi.STATE_SHOWING)
        for n in atspi.walk(app)))
    print("accessibility bus: tree and heading read, the picker's suppliers listed, edits kept within the field's "
          "bound, amount set, Calculate pressed twice and 90.00 g announced "
          "each time, result box focused and read, maker notice read and answered")


if __name__ == "__main__":
    sys.exit(run_checks("accessibility bus", [main]))
