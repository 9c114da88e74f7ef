"""TovraCalc as a screen reader meets it on the desktop's accessibility bus
(AT-SPI): its windows and their controls, what they read and announce,
pressing them, and where they are on the screen. Every desktop test that
talks to the bus uses these; a wait that runs out fails the test with one
line (desktop_session.fail)."""
import pyatspi
from gi.repository import Atspi, GLib

from desktop_session import fail, wait_for


def walk(node):
    """node and everything below it, depth first."""
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def application():
    """TovraCalc on the bus, or None while it is not there."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name.lower() == "tovracalc":
            return app
    return None


def frames():
    """The program's calculator windows on the bus; none while it is not there."""
    app = application()
    if app is None:
        return []
    return [node for node in app if node is not None and node.getRole() == pyatspi.ROLE_FRAME]


def find(window, role, name, what=None, seconds=10.0):
    """The control of that role and name in window, once it is there."""
    return wait_for(what or f"the {Atspi.role_get_name(role)} named {name!r}",
                    lambda: next((node for node in walk(window) if node.getRole() == role and node.name == name),
                                 None), seconds)


def button(window, name):
    return find(window, pyatspi.ROLE_PUSH_BUTTON, name, f"the {name!r} button")


def labelled_by(node):
    """The name of the control that labels node, or None."""
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return relation.getTarget(0).name
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def result_box(window):
    """The window's result box, which its caption labels (the caption bears
    the same name), or None."""
    return next((node for node in walk(window)
                 if node.name == "Real Amount" and labelled_by(node) == "Real Amount"), None)


def results():
    """The result each calculator window shows, one entry per window, sorted."""
    return sorted(text_of(box) for box in map(result_box, frames()) if box is not None)


def press(node):
    """Runs the node's press action, as a screen reader's user does."""
    actions = node.queryAction()
    names = [actions.getName(i).lower() for i in range(actions.nActions)]
    if "press" not in names:
        fail(f"{node.name!r} offers no press action, only {names}")
    actions.doAction(names.index("press"))


def announcements_during(action, seconds=5):
    """Runs action and gives what was announced meanwhile: the names of the
    notifications shown (Qt 6.4) and the announcements' texts (Qt 6.8). It
    listens until the first is heard, or for the given seconds."""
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
    GLib.timeout_add(seconds * 1000, lambda: pyatspi.Registry.stop() and False)
    pyatspi.Registry.start()
    for listener, kind in listeners:
        pyatspi.Registry.deregisterEventListener(listener, kind)
    return heard


def focused():
    """(role, name) of the control that holds the keyboard focus in any of
    the program's windows, or None."""
    app = application()
    for window in app if app is not None else []:
        for node in walk(window) if window is not None else []:
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return node.getRole(), node.name
    return None


def showing_notice_texts():
    """The labels of every notice window that shows, in the bus's order."""
    app = application()
    if app is None:
        return []
    texts = []
    for window in app:
        if window is None or window.getRole() == pyatspi.ROLE_FRAME:
            continue
        if window.getState().contains(pyatspi.STATE_SHOWING):
            texts += [node.name for node in walk(window) if node.getRole() == pyatspi.ROLE_LABEL]
    return texts


def raw_call(node, interface, member, signature="", *arguments, seconds=5):
    """Calls the node's object over the accessibility bus with exactly the
    arguments given, as any client may, past what libatspi would send: the
    reply's values as a tuple, or the error's D-Bus name as a string."""
    import dbus
    address = dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
        dbus_interface="org.a11y.Bus")
    bus = dbus.bus.BusConnection(address)
    try:
        reply = bus.call_blocking(node.app.bus_name, node.path, interface, member, signature, arguments,
                                  timeout=seconds)
        return tuple(reply) if isinstance(reply, tuple) else (reply,)
    except dbus.exceptions.DBusException as error:
        return error.get_dbus_name()
    finally:
        bus.close()


def extents(node):
    """(x, y, width, height) on the desktop. Qt 6.4 gives a wrong size in
    window coordinates, so places in a window are taken from these."""
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def place(window, node):
    """Where node is in window (a frame or a notice): (x, y, width, height)
    from the window's top-left corner. On Wayland, where no program knows
    where its windows are, Qt puts every window at the desktop's origin, and
    this is still right."""
    wx, wy, _, _ = extents(window)
    x, y, width, height = extents(node)
    return x - wx, y - wy, width, height


def centre(window, node):
    """The middle of node, from window's top-left corner."""
    x, y, width, height = place(window, node)
    return x + width // 2, y + height // 2


def background(window, avoid=(), from_bottom=False):
    """A point of window, from its top-left corner, that lies 6 pixels or
    more clear of every control and text in it (what is left is the window's
    own background, where a press starts a move) and of each rectangle in
    avoid (from the same corner). Rows are tried from the top, or from the
    bottom, and each from the right."""
    _, _, width, height = extents(window)
    leaves = [place(window, node) for node in walk(window) if node is not window and node.childCount == 0]
    margin = 6

    def clear(x, y):
        return not any(left - margin <= x < left + w + margin and top - margin <= y < top + h + margin
                       for left, top, w, h in [*leaves, *avoid])
    rows = range(height - margin - 1, margin, -4) if from_bottom else range(margin, height - margin, 4)
    for y in rows:
        for x in range(width - margin - 1, margin, -4):
            if clear(x, y):
                return x, y
    fail("no background clear of the window's controls")

