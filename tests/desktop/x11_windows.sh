# What the X11 scripts share (source it): failing with one line, the visible
# TovraCalc windows, waiting for a number of them, and waiting for a process
# to end with 0, and giving a window the keyboard focus.

fail() {
    echo "$*" >&2
    exit 1
}

# The window finder every X11 test and benchmark shares
# (tests/support/list_windows.cpp), which the test's CMake names.
[ -x "${TOVRACALC_LIST_WINDOWS:-}" ] ||
    fail "the window finder cannot start: TOVRACALC_LIST_WINDOWS names no program (${TOVRACALC_LIST_WINDOWS:-unset})"

# The visible TovraCalc windows, bottom of the stack first, of one process
# when given its id.
windows() {
    "$TOVRACALC_LIST_WINDOWS" ${1:+--pid "$1"}
}

# Waits until exactly $1 windows are visible, of process $2 when given.
wait_for_windows() {
    local count=$1 pid=${2:-}
    for _ in $(seq 100); do
        [ "$(windows "$pid" | wc -l)" -eq "$count" ] && return
        sleep 0.1
    done
    fail "expected $count visible TovraCalc windows${pid:+ of process $pid}, found $(windows "$pid" | wc -l)"
}

# The one visible window of process $1, once the server lists exactly one: a
# search made while another process's windows are going away can miss it.
window_of() {
    local pid=$1 found
    for _ in $(seq 100); do
        found=$(windows "$pid")
        [ -n "$found" ] && [ "$(wc -l <<<"$found")" -eq 1 ] && echo "$found" && return
        sleep 0.1
    done
    fail "expected 1 visible TovraCalc window of process $pid, found $(windows "$pid" | wc -l)"
}

# Gives window $1 the keyboard focus and waits until the server says it has
# it. xdotool's own "windowfocus --sync" can give up with focus on no window
# yet end with 0 (seen on a loaded machine, just after another process's
# focused window went away): the keys that follow then reach no one.
focus_window() {
    local window=$1
    for _ in $(seq 50); do
        xdotool windowfocus "$window" 2>/dev/null || true
        [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$window" ] && return
        sleep 0.1
    done
    fail "window $window never got the keyboard focus"
}

# Waits for this shell's child $1 to end; fails, naming it as $2, unless it
# ends within 10 s with 0.
wait_for_end() {
    local pid=$1 what=$2 status=0
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "$what did not end"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$what ended with status $status"
}
