#!/usr/bin/python3
"""Proves what the real screen reader says as a person uses TovraCalc: Orca
on X11 under openbox, speaking through speech-dispatcher's dummy output, in
a private session. The keyboard is driven with xdotool; what Orca says is
read from the "SPEECH OUTPUT" lines of its debug log.

Run it in a private session with a display, openbox, the accessibility bus and Orca:
  tests/private_session.py --xvfb 1280x1024 --openbox --atspi --orca -- tests/desktop/orca_session.py PROGRAM
With TOVRACALC_ORCA_LOG set, Orca's whole debug log is copied there at the end."""
import os
import re
import shutil
import sys

from desktop_session import Programs, fail, need_tools, run_checks, session, wait_for


class Desktop(Programs):
    """The private session's display with Orca on it, and the programs started there."""

    def __init__(self):
        super().__init__(session("DISPLAY", "TOVRACALC_ORCA_DEBUG"))
        self.log = self.env["TOVRACALC_ORCA_DEBUG"]

    def key(self, *keys):
        self.run("xdotool", "key", "--delay", "150", *keys)

    def spoken(self, since=0):
        """What Orca has said since the given mark, one entry per utterance."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as log:
                log.seek(since)
                text = log.read()
        except FileNotFoundError:
            return []
        return re.findall(r"SPEECH OUTPUT: '(.*?)'", text)

    def mark(self):
        try:
            return os.path.getsize(self.log)
        except FileNotFoundError:
            return 0

    def keep_log(self):
        """Copies Orca's debug log to where TOVRACALC_ORCA_LOG names, if it does."""
        kept = os.environ.get("TOVRACALC_ORCA_LOG")
        if kept and os.path.exists(self.log):
            shutil.copyfile(self.log, kept)

    def stop(self):
        self.keep_log()
        super().stop()


class Conversation:
    """Keys pressed in TovraCalc, and what Orca says back."""

    def __init__(self, desktop, program):
        self.desktop = desktop
        self.program = program

    def start(self):
        mark = self.desktop.mark()
        self.desktop.spawn([self.program])
        return self.heard_after(mark, "the launch announcement", ["TovraCalc", "Enter Amount"])

    def press(self, keys, what, expected, seconds=10.0):
        """Presses keys and waits until Orca has said each of expected, in
        order. Role words ("push button") are left out: Orca's releases
        word them differently."""
        mark = self.desktop.mark()
        self.desktop.key(*keys.split())
        return self.heard_after(mark, what, expected, seconds)

    def type(self, text, what, expected):
        """Types text and waits until Orca has echoed its last character."""
        mark = self.desktop.mark()
        self.desktop.run("xdotool", "type", "--delay", "100", text)
        return self.heard_after(mark, what, expected)

    def heard_after(self, mark, what, expected, seconds=10.0):
        """Waits until Orca has said each of expected, in order. Orca 43
        speaks a combo box's value as an utterance of its own, Orca 48 in
        the same one as its label: one utterance may hold several, in order."""
        def said_in_order():
            spoken = self.desktop.spoken(mark)
            utterance, offset = 0, 0
            for text in expected:
                while utterance < len(spoken) and spoken[utterance].find(text, offset) < 0:
                    utterance, offset = utterance + 1, 0
                if utterance == len(spoken):
                    return None
                offset = spoken[utterance].find(text, offset) + len(text)
            return spoken
        try:
            return wait_for(what, said_in_order, seconds)
        except Exception:
            fail(f"{what}: Orca said {self.desktop.spoken(mark)}, not {expected}")


def said_once(spoken, text, what):
    count = sum(utterance.count(text) for utterance in spoken)
    if count != 1:
        fail(f"{what}: Orca said {text!r} {count} times: {spoken}")


def never_said(spoken, text, what):
    if any(text in utterance for utterance in spoken):
        fail(f"{what}: Orca said {text!r}: {spoken}")


def said_before(spoken, marker):
    """What Orca said before the first utterance holding marker."""
    for index, utterance in enumerate(spoken):
        if marker in utterance:
            return spoken[:index]
    return spoken


def check_field_focus_entry(talk):
    """The field holding 100, entered and left by Tab and Shift+Tab, from
    and to the picker and the minimise control: Orca reads it once as
    wholly selected, never as "10", and says nothing of the selection as
    the focus leaves. Starts and ends with the focus in the field."""
    for keys, what, expected in (
            ("Tab", "the picker after the field", ["Select Plug", "Orbo"]),
            ("shift+Tab", "the field by Shift+Tab from the picker", ["Enter Amount", "100 selected"]),
            ("shift+Tab", "the minimise control after the field", ["Minimize"]),
            ("Tab", "the field by Tab from the minimise control", ["Enter Amount", "100 selected"])):
        spoken = talk.press(keys, what, expected)
        never_said(spoken, "unselected", what)
        never_said(spoken, "10 selected.", what)
        if "Enter Amount" in expected:
            said_once(spoken, "100", what)


def check_menu_without_a_result(talk):
    """Before any result the result box's menu holds only Copy, disabled:
    it is heard as it opens, and heard leaving it. Starts and ends with the
    focus in the empty field."""
    talk.press("Tab Tab Tab", "the result box before any result", ["Real Amount", "empty"])
    spoken = talk.press("shift+F10", "the result box's menu before any result", ["Copy"])
    if not any(word in utterance for utterance in spoken for word in ("grayed", "unavailable")):
        fail(f"the menu before any result: Orca did not say Copy is unavailable: {spoken}")
    talk.press("Escape", "the result box after its menu", ["Real Amount", "empty"])
    talk.press("shift+Tab shift+Tab shift+Tab", "the field again", ["Enter Amount"])


def check_picker_list(talk):
    """The picker's list, opened and moved in, says the supplier the keys
    reach, and Return picks it; a supplier picked in place is said alone,
    never with the list. Starts with the focus on the picker at Orbo, and
    ends there at Galdren."""
    talk.press("alt+Down Down", "the open list, moved in", ["Tuvik"])
    talk.press("Return", "the supplier picked in the list", ["Select Plug", "Tuvik"])
    for key, supplier in (("Home", "Orbo"), ("Down", "Tuvik"), ("End", "Fenno"), ("Up", "Galdren"),
                          ("Home", "Orbo"), ("Down", "Tuvik"), ("Down", "Galdren")):
        spoken = talk.press(key, f"the picker after {key}", [supplier])
        never_said(spoken, "List", f"the picker after {key}")


def check_empty_calculate(talk):
    """After Brusk's ∞ and a change to another supplier, Calculate with the
    amount emptied writes nothing, and Orca hears nothing of it. Starts with
    the focus on the red button, after Brusk's result."""
    talk.press("shift+Tab", "the picker on Brusk", ["Select Plug", "Brusk"])
    talk.press("Home", "the picker after Home", ["Orbo"])
    talk.press("shift+Tab", "the field again", ["Enter Amount", "100 selected"])
    talk.press("BackSpace Tab Tab", "Calculate with the amount emptied", ["Calculate"])
    spoken = talk.press("space Tab", "the result box after Calculate with no amount", ["Real Amount", "∞"])
    quiet = said_before(spoken, "Real Amount")
    never_said(quiet, "∞", "Calculate with no amount")
    never_said(quiet, "notification", "Calculate with no amount")


def check_copy(talk):
    """Ctrl+C and the menu's Copy in the result box are each confirmed once:
    Orca 48 confirms Ctrl+C itself, the program the rest. Orca 48 may speak
    a confirmation after the next focus, so the two are counted together
    once both are heard and the focus has moved on and back. Starts and
    ends with the focus on the result box."""
    mark = talk.desktop.mark()
    talk.press("ctrl+c", "Ctrl+C", ["Copied"])
    talk.press("shift+F10", "the result box's menu", ["Copy."])
    talk.press("Return", "the menu's Copy", ["Copied"])
    talk.press("Tab", "About after copying", ["About"])
    talk.press("shift+Tab", "the result box again", ["Real Amount", "130.00 g"])
    spoken = talk.desktop.spoken(mark)
    copied = sum(utterance.count("Copied") for utterance in spoken)
    if copied != 2:
        fail(f"Ctrl+C and the menu's Copy: Orca confirmed {copied} copies, not one each: {spoken}")


def logged_since(desktop, mark):
    """Orca's whole debug log since the mark."""
    with open(desktop.log, encoding="utf-8", errors="replace") as log:
        log.seek(mark)
        return log.read()


def check_neresh(talk):
    """The red NEŘEŠ, focused, is described: what it means and what to do.
    Orca 48 reuses what it generated of an object until it clears that
    cache, every two seconds ("GENERATOR: Clearing cache." in its log), and
    it spoke the button just before, without a description; so the check
    leaves the button and comes back once Orca 48 has cleared it. Starts and
    ends with the focus on the button."""
    talk.press("Tab", "the result box after Brusk's result", ["Real Amount", "∞"])
    mark = talk.desktop.mark()
    if "GENERATOR: Clearing cache." in logged_since(talk.desktop, 0):
        wait_for("Orca 48 clearing what it generated",
                 lambda: "GENERATOR: Clearing cache." in logged_since(talk.desktop, mark), 5)
    talk.press("shift+Tab", "the button turned red", ["NEŘEŠ", "Shown in red: Brusk gives no result.",
                                                      "Pick another supplier to calculate."])


def main(program):
    need_tools("xdotool")
    desktop = Desktop()
    try:
        talk = Conversation(desktop, program)
        talk.start()
        check_menu_without_a_result(talk)
        talk.type("100", "the field echoing 100", ["1", "0", "0"])
        check_field_focus_entry(talk)
        talk.press("Tab", "the picker", ["Select Plug", "Orbo"])
        check_picker_list(talk)
        talk.press("Tab", "Calculate", ["Calculate"])
        talk.press("space", "Calculate pressed by Space", ["130.00 g"])
        talk.press("space", "Calculate pressed again", ["130.00 g"])
        spoken = talk.press("Tab", "the result box", ["Real Amount", "130.00 g"])
        said_once(spoken, "Real Amount", "the result box")
        said_once(spoken, "130.00 g", "the result box")
        # Flat review (the keypad, which Orca keeps from the application):
        # the box's line is the result, the line above it the caption.
        flat = talk.press("KP_Up", "flat review of the result box's line", ["130.00 g"])
        if flat != ["130.00 g"]:
            fail(f"flat review read the result box's line as {flat}")
        talk.press("KP_Home", "flat review of the line above", ["Real Amount"])
        talk.press("shift+F10", "the result box's menu by Shift+F10", ["Copy"])
        talk.press("Escape", "the result box after its menu", ["Real Amount", "130.00 g"])
        check_copy(talk)
        talk.press("Tab", "About", ["About"])
        talk.press("space", "the maker notice", ["Zandel Enterprise 2025", "OK"])
        talk.press("Escape", "the return from the notice", ["About"])
        # The fifth press of About brings the unlock notice after the maker's.
        for press in range(2, 6):
            talk.press("space", f"maker notice {press}", ["Zandel Enterprise 2025", "OK"])
            talk.press("Return", f"the return from maker notice {press}",
                       ["OK"] if press == 5 else ["About"])
        # The unlock notice opens as the maker's closes. Now and then Orca 43
        # has made it its active window before the notice's activation comes
        # ("Event is for active window" in its log), and then says only "OK
        # push button"; flat review reads the notice's text and title always.
        talk.press("KP_Home", "the unlock notice's text", ["plug brusk is now available"])
        talk.press("KP_Home", "the unlock notice's title", ["Brusk Unlocked!"])
        talk.press("Return", "the return from the unlock notice", ["About"])
        talk.press("shift+Tab shift+Tab shift+Tab", "the picker again", ["Select Plug", "Galdren"])
        talk.press("End", "the picker after End", ["Brusk"])
        talk.press("Tab", "Calculate with Brusk", ["Calculate"])
        # The button turning red is told with the result that turns it, once,
        # and its new label NEŘEŠ once: Orca 48 says it as the focused
        # button's new name, Orca 43 hears it in the program's notice.
        mark = desktop.mark()
        talk.press("space", "Calculate pressed with Brusk",
                   ["∞", "The button turned red", "Pick another supplier to calculate."])
        spoken = talk.heard_after(mark, "NEŘEŠ as Calculate turns red", ["NEŘEŠ"])
        said_once(spoken, "turned red", "Calculate pressed with Brusk")
        said_once(spoken, "NEŘEŠ", "Calculate pressed with Brusk")
        check_neresh(talk)
        spoken = talk.press("space", "NEŘEŠ pressed by Space", ["∞"])
        never_said(spoken, "turned red", "NEŘEŠ pressed by Space")
        check_empty_calculate(talk)
    finally:
        desktop.stop()
    print("orca: launch, the result box's menu before any result, field, its focus entered and left without "
          "selection noise, picker, its open list and each supplier it moved to, Calculate's result said on each "
          "press, the result box's caption and result once, each copy confirmed once, the notices and the way "
          "back to About, Brusk's result with the button turning red told once, NEŘEŠ described, Calculate "
          "with no amount silent")


if __name__ == "__main__":
    sys.exit(run_checks("orca", [lambda: main(sys.argv[1])]))
