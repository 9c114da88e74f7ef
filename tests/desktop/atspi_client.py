#!/usr/bin/python3
"""Uses the running TovraCalc through the desktop's accessibility bus, as a
screen reader would: reads the tree, the picker's suppliers among it, edits
the amount within the field's bound, types the amount, presses Calculate
twice and hears the result each time, focuses the result box and reads it,
reads the picker's list closed and open, picks from it with the mouse and
moves on with the keyboard, makes the out-of-range calls a hostile client
may make of the list, and opens and answers the maker notice. Then as a
hostile client would: ranges at the ints' ends, an insert whose length
passes its text, calls without their arguments, edits of what cannot be
edited, and a burst of full-field replacements; the program answers each
within a second and lives on. TOVRACALC_PID, when set, has it print the
program's resident memory across the replacements."""
import os
import subprocess
import sys
import time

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


def check_closed_list_shows_no_item(picker, when):
    """While the list is closed none of its items is on the screen: none
    says it is showing or visible, and none has a box."""
    for item in picker[0]:
        state = item.getState()
        box = atspi.extents(item)
        if state.contains(pyatspi.STATE_SHOWING) or state.contains(pyatspi.STATE_VISIBLE) or box[2] or box[3]:
            fail(f"{when}, the closed list's {item.name!r} says showing {state.contains(pyatspi.STATE_SHOWING)}, "
                 f"visible {state.contains(pyatspi.STATE_VISIBLE)}, at {box}")


def selected_items(picker):
    return [item.name for item in picker[0] if item.getState().contains(pyatspi.STATE_SELECTED)]


def check_list_selection_follows_the_supplier(picker):
    """Opened, the list shows each item within its own box. A supplier
    clicked there becomes the picker's, and when the keyboard then moves the
    picker on, the closed list marks the new supplier selected, not the one
    clicked, so a client reading the list's selection hears the right one."""
    picker.queryComponent().grabFocus()
    wait_for("the picker to take the focus", lambda: picker.getState().contains(pyatspi.STATE_FOCUSED))
    actions = picker.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if "ShowMenu" not in names:
        fail(f"the picker offers no action to open its list, only {names}")
    actions.doAction(names.index("ShowMenu"))
    wait_for("the list to open", lambda: picker[0].getState().contains(pyatspi.STATE_SHOWING))
    left, top, width, height = atspi.extents(picker[0])
    for item in picker[0]:
        x, y, w, h = atspi.extents(item)
        inside = left <= x and x + w <= left + width and top <= y and y + h <= top + height and w and h
        if not item.getState().contains(pyatspi.STATE_SHOWING) or not inside:
            fail(f"the open list's {item.name!r} is at {(x, y, w, h)}, the list at {(left, top, width, height)}")
    tuvik = next(item for item in picker[0] if item.name == "Tuvik")
    x, y, w, h = atspi.extents(tuvik)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)
    wait_for("Tuvik picked with the mouse", lambda: atspi.text_of(picker) == "Tuvik"
             and not picker[0].getState().contains(pyatspi.STATE_SHOWING))
    check_closed_list_shows_no_item(picker, "after a pick with the mouse")
    subprocess.run(["xdotool", "key", "Down"], check=True)
    wait_for("Galdren after Down", lambda: atspi.text_of(picker) == "Galdren")
    if selected_items(picker) != ["Galdren"]:
        fail(f"after Down from Tuvik the closed list marks {selected_items(picker)} selected, not Galdren")


INT_MAX = 2**31 - 1
INT_MIN = -2**31


# Calls of the Table interface, and one of the tree, naming a row or column
# that does not exist, on the picker's list or one of its items; Qt 6.4's
# bridge used the null cell Qt gives back for such a row, and the program
# ended. Each must be answered, with an error or an empty answer.
OUT_OF_RANGE_CALLS = (
    ("the list", "org.a11y.atspi.Table", "IsSelected", "ii", 99, 0),
    ("the list", "org.a11y.atspi.Table", "GetRowExtentAt", "ii", 99, 0),
    ("the list", "org.a11y.atspi.Table", "GetColumnExtentAt", "ii", 0, 99),
    ("the list", "org.a11y.atspi.Table", "GetRowHeader", "i", -1),
    ("the list", "org.a11y.atspi.Table", "GetRowColumnExtentsAtIndex", "i", INT_MAX),
    ("the list", "org.a11y.atspi.Table", "GetAccessibleAt", "ii", -5, 99),
    ("the list", "org.a11y.atspi.Accessible", "GetChildAtIndex", "i", 99),
    ("an item", "org.a11y.atspi.Table", "IsSelected", "ii", 0, 0),
    ("an item", "org.freedesktop.DBus.Properties", "Get", "ss", "org.a11y.atspi.Table", "NRows"),
)

# What the bus says when the program gave no answer: it ended, or hung
# past the call's time.
NO_ANSWER = ("org.freedesktop.DBus.Error.NoReply", "org.freedesktop.DBus.Error.Timeout",
             "org.freedesktop.DBus.Error.ServiceUnknown")


def check_out_of_range_calls_are_answered(picker):
    """Each out-of-range call is answered by the program, with an error or
    an empty answer, and the program answers the next call too: it is
    alive, and the picker reads as before. Gives the slowest answer's
    seconds, as measured."""
    the_list = picker[0]
    targets = {"the list": the_list, "an item": the_list[0]}
    slowest = 0.0
    for target, interface, member, signature, *arguments in OUT_OF_RANGE_CALLS:
        what = f"{interface.rsplit('.', 1)[-1]}.{member}{tuple(arguments)} on {target}"
        started = time.monotonic()
        got = atspi.raw_call(targets[target], interface, member, signature, *arguments)
        slowest = max(slowest, time.monotonic() - started)
        after = atspi.raw_call(the_list, "org.freedesktop.DBus.Properties", "Get", "ss",
                               "org.a11y.atspi.Accessible", "ChildCount")
        if got in NO_ANSWER or isinstance(after, str):
            fail(f"{what} was answered {got}, and the next call {after}")
    if atspi.text_of(picker) != "Galdren" or picker[0].childCount != 4:
        fail(f"after the out-of-range calls the picker reads {atspi.text_of(picker)!r} over "
             f"{picker[0].childCount} items")
    return slowest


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


def answer_within_a_second(what, node, interface, member, signature="", *arguments):
    started = time.monotonic()
    reply = atspi.raw_call(node, interface, member, signature, *arguments)
    took = time.monotonic() - started
    if took > 1:
        fail(f"{what} took {took:.2f} s to answer")
    return reply


def check_ranges_and_inserts(field, result, picker):
    """Ranges at the ints' ends are ranges of the text, answered at once
    however long the text; an insert inserts the text it was given, never
    more, whatever length it names."""
    text = "org.a11y.atspi.Text"
    field.queryEditableText().setTextContents("1." + "0" * 65534)
    whole = answer_within_a_second("the full field's extents from 0 to INT_MAX", field, text, "GetRangeExtents",
                                   "iiu", 0, INT_MAX, 0)
    if whole != answer_within_a_second("the full field's extents", field, text, "GetRangeExtents", "iiu", 0, -1, 0):
        fail(f"the full field's extents from 0 to INT_MAX are {whole}, not those of its text")
    for name, node in (("the result box", result), ("the picker", picker)):
        answer_within_a_second(f"{name}'s extents from 0 to INT_MAX", node, text, "GetRangeExtents", "iiu",
                               0, INT_MAX, 0)
    field.queryEditableText().setTextContents("12345")
    for name, node, shown in (("the field", field, "12345"), ("the result box", result, atspi.text_of(result))):
        for start, end, expected in ((INT_MIN, INT_MAX, shown), (INT_MAX, INT_MIN, "")):
            got = answer_within_a_second(f"{name}'s text from {start} to {end}", node, text, "GetText", "ii",
                                         start, end)
            if got != (expected,):
                fail(f"{name}'s text from {start} to {end} is {got}, not {expected!r}")
    got = atspi.raw_call(field, "org.a11y.atspi.EditableText", "InsertText", "isi", 0, "7", 40)
    if got != (True,) or atspi.text_of(field) != "712345":
        fail(f"InsertText(0, '7', 40) answered {got} and left {atspi.text_of(field)!r}, not '712345'")


def check_malformed_calls(field, result):
    """Calls lacking the arguments the bridge reads, and edits of a text that
    cannot be edited, are refused, and the program answers the next call."""
    refused = (
        ("GetText without its offsets", field, "org.a11y.atspi.Text", "GetText", ""),
        ("Properties.GetAll", field, "org.freedesktop.DBus.Properties", "GetAll", "s", "org.a11y.atspi.Accessible"),
        ("a property read that is a method", field, "org.freedesktop.DBus.Properties", "Get", "ss",
         "org.a11y.atspi.Text", "RangeExtents"),
        ("InsertText with strings for ints", field, "org.a11y.atspi.EditableText", "InsertText", "sss", "", "", ""),
        ("PasteText at INT_MAX into the result box", result, "org.a11y.atspi.EditableText", "PasteText", "i",
         INT_MAX),
    )
    atspi.raw_call(field, "org.a11y.atspi.EditableText", "CopyText", "ii", 0, -1)
    for what, node, interface, member, signature, *arguments in refused:
        got = answer_within_a_second(what, node, interface, member, signature, *arguments)
        if not isinstance(got, str):
            fail(f"{what} was answered {got}, not refused")
        if atspi.text_of(field) != "712345":
            fail(f"after {what} the field reads {atspi.text_of(field)!r}")


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:")) / 1024


def check_replacement_burst(field):
    """200 full-field replacements are each answered within a second; with
    TOVRACALC_PID set, prints the resident memory they add."""
    pid = os.environ.get("TOVRACALC_PID")
    before = resident_mib(pid) if pid else None
    full = ("1." + "0" * 65534, "3" * 65536)
    slowest = 0.0
    for replacement in range(200):
        started = time.monotonic()
        got = atspi.raw_call(field, "org.a11y.atspi.EditableText", "SetTextContents", "s", full[replacement % 2])
        slowest = max(slowest, time.monotonic() - started)
        if got != (True,):
            fail(f"full-field replacement {replacement + 1} answered {got}")
    if slowest > 1:
        fail(f"a full-field replacement took {slowest:.2f} s")
    if before is not None:
        print(f"200 full-field replacements over AT-SPI: resident memory {before:.1f} -> "
              f"{resident_mib(pid):.1f} MiB, slowest {slowest * 1000:.0f} ms")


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
    check_closed_list_shows_no_item(picker, "before it was ever opened")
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
    check_list_selection_follows_the_supplier(picker)
    slowest = check_out_of_range_calls_are_answered(picker)

    atspi.press(about)
    notice = wait_for("the maker notice", lambda: next(
        (n for n in atspi.walk(app) if n.name == "Zandel Enterprise 2025" and n.getRole() != pyatspi.ROLE_LABEL),
        None))
    atspi.find(notice, pyatspi.ROLE_LABEL, "Zandel Enterprise 2025")
    atspi.press(atspi.button(notice, "OK"))
    wait_for("the maker notice to close", lambda: not any(
        n.name == "Zandel Enterprise 2025" and n.getState().contains(pyatspi.STATE_SHOWING)
        for n in atspi.walk(app)))
    check_ranges_and_inserts(field, result, picker)
    check_malformed_calls(field, result)
    check_replacement_burst(field)
    print("accessibility bus: tree and heading read, the picker's suppliers listed, edits kept within the field's "
          "bound, amount set, Calculate pressed twice and 90.00 g announced "
          "each time, result box focused and read, maker notice read and answered, the picker's list off the "
          "screen while closed and its selection on the supplier after a click and a key, "
          f"{len(OUT_OF_RANGE_CALLS)} out-of-range calls answered, the slowest in {slowest * 1000:.1f} ms; hostile "
          "ranges, inserts, malformed calls and 200 full replacements answered within a second")


if __name__ == "__main__":
    sys.exit(run_checks("accessibility bus", [main]))
