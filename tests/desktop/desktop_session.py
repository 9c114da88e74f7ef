"""What the desktop tests share: checking the private session they run in,
waiting for a condition, failing with one line, starting and stopping
programs and reading PPM screenshots. What they ask of the accessibility bus
(AT-SPI) is in atspi.py."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import private_session  # noqa: E402 (tests/private_session.py)


class Failure(Exception):
    pass


def fail(message):
    raise Failure(message)


def run_checks(group, checks):
    """Runs each check in turn; the first failure ends the group with one line."""
    try:
        for check in checks:
            check()
    except (Failure, private_session.StartFailure) as failure:
        print(f"{group}: {failure}", file=sys.stderr)
        return 1
    return 0


def session(*variables):
    """The private session's environment (tests/private_session.py), with
    the variables its components set; fails with one line without them."""
    return private_session.inside(*variables)


def run_tool(command, **options):
    """Runs a helper to its end; one that fails ends the group with its own words."""
    done = subprocess.run(command, capture_output=True, **options)
    if done.returncode != 0:
        said = done.stderr.decode(errors="replace").strip().splitlines()
        fail(f"{os.path.basename(command[0])} failed ({done.returncode}): {said[-1] if said else 'no message'}")
    return done.stdout


def x11_windows(env, pid=None):
    """The ids of TovraCalc's visible X11 windows (its calculators and their
    notices), bottom of the stack first; of one process when pid is given.
    They come from the window finder every X11 test and benchmark shares
    (tests/support/list_windows.cpp), which the test's CMake names."""
    finder = env.get("TOVRACALC_LIST_WINDOWS", "")
    if not os.access(finder, os.X_OK):
        fail(f"the window finder cannot start: TOVRACALC_LIST_WINDOWS names no program ({finder or 'unset'})")
    return run_tool([finder, *(["--pid", str(pid)] if pid is not None else [])], env=env).decode().split()


def need_tools(*names):
    for name in names:
        if shutil.which(name) is None:
            fail(f"{name} cannot start: it is not installed")


def wait_for(what, find, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.05)
    fail(f"never saw {what} within {seconds:g} s")


def wait_for_exit(process, what, seconds=5.0):
    """The program's exit status once it has ended. One still running after
    the given seconds has hung: the failure says so, with every thread's
    backtrace."""
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        pass
    try:
        traced = subprocess.run(["gdb", "-p", str(process.pid), "-batch", "-nx", "-ex", "thread apply all bt"],
                                capture_output=True, text=True, timeout=60).stdout
        threads = traced[traced.find("\nThread "):].strip() or traced.strip() or "gdb printed nothing"
    except (OSError, subprocess.TimeoutExpired) as error:
        threads = f"gdb could not take its backtrace: {error}"
    fail(f"the program hung: still running {seconds:g} s {what}; its threads:\n{threads}")


def wait_for_drag(position, before, drag=(100, 50)):
    """Waits until the window that was at before has moved by drag (within 2
    pixels); position() says where it is."""
    def moved():
        x, y = position()
        return x - before[0], y - before[1]
    try:
        wait_for("the window where the drag left it",
                 lambda: all(abs(went - asked) <= 2 for went, asked in zip(moved(), drag)), 5)
    except Failure:
        fail(f"a drag meant to move the window by {drag[0]}, {drag[1]} moved it by {moved()}")


def stop(process):
    if process is not None and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Programs:
    """Programs started in the private session's environment, stopped
    newest first."""

    def __init__(self, env):
        self.env = env
        self.processes = []

    def spawn(self, command, **options):
        process = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   **options)
        self.processes.append(process)
        return process

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True).stdout

    def stop(self):
        for process in reversed(self.processes):
            stop(process)


def read_ppm(data):
    """A binary PPM (P6) as (width, height, pixel(x, y) -> (r, g, b))."""
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    position += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        fail("a screenshot is not an 8-bit PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position:]

    def pixel(x, y):
        offset = 3 * (y * width + x)
        return tuple(pixels[offset:offset + 3])
    return width, height, pixel


def near(colour, expected, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


GRADIENT_START = (0x16, 0xDE, 0x3B)
GRADIENT_END = (0x0A, 0xE7, 0xEE)


def drawn_at_device_resolution(pixel, left, top, width, height):
    """Whether 2 x 2 blocks in the area differ inside: an image scaled up by 2
    from half the resolution has none."""
    for y in range(top, top + height - 1, 2):
        for x in range(left, left + width - 1, 2):
            block = {pixel(x, y), pixel(x + 1, y), pixel(x, y + 1), pixel(x + 1, y + 1)}
            if len(block) > 1:
                return True
    return False

