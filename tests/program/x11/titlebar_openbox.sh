#!/usr/bin/env bash
# Runs the program on a virtual X display under openbox, a window manager
# that offers minimize whatever a window asks for, and checks the test window
# and the result dialog: the hints ask for close and the window menu only,
# maximize is refused, and a minimized window comes straight back.
# Usage: titlebar_openbox.sh <program> <course-folder>
set -euo pipefail
program_file=$1
course=$2

if [ -z "${TALVERIN_TEST_DISPLAY:-}" ]; then
    exec env TALVERIN_TEST_DISPLAY=1 bash "$(dirname "$0")/../../support/own_display.sh" "-screen 0 1280x800x24" \
        bash "$0" "$@"
fi

pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# shellcheck source=../../support/x11.sh
. "$(dirname "$0")/../../support/x11.sh"
x11_start_openbox
pids+=("$x11_window_manager")

cd "$course"
QT_QPA_PLATFORM=xcb "$program_file" >/dev/null 2>&1 &
pids+=($!)
program=${pids[-1]}

window() {
    x11_window "$program" "$1"
}

# Motif hints: flags, functions, decorations. Functions: 8 minimize,
# 16 maximize; decorations: 32 minimize, 64 maximize.
check_hints() {
    local hints functions decorations
    hints=$(xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
    read -r _ functions decorations _ <<<"$hints"
    ((functions & 1)) && fail "$2: the hints allow every function"
    ((functions & 8 || functions & 16)) && fail "$2: the hints ask for minimize or maximize ($hints)"
    ((decorations & 32 || decorations & 64)) && fail "$2: the hints ask for their buttons ($hints)"
    ((functions & 32)) || fail "$2: the hints leave out closing ($hints)"
    xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE && fail "$2: the window manager offers maximize"
    return 0
}

# Minimizes through the window manager, as its title-bar button does.
shown_normally() {
    xprop -id "$1" WM_STATE | grep -q 'window state: Normal' && xwininfo -id "$1" | grep -q IsViewable \
        && x11_is_shown_whole "$1"
}
check_comes_back() {
    xdotool windowminimize "$1"
    x11_wait_until 5 shown_normally "$1" || fail "$2 stays minimized: $(xprop -id "$1" WM_STATE | grep state)"
}

splash=$(window "Заставка")
xdotool mousemove --window "$splash" 400 300 click 1
main=$(window "Лабораторный практикум: \"Тальверин\"")
x11_wait_until 30 x11_is_managed "$main" || fail "the main window is not managed"
xdotool windowactivate --sync "$main"
# Down to "Тест" past the practicum's closed branch, and open it. The keys go
# through XTEST alone: with --window, xdotool pressed Return through XTEST and,
# the main window being gone by then, sent its release to that window as a
# plain event; the server kept Return down and repeated it into the test
# window, whose button then opened and closed the result dialog endlessly.
xdotool key --delay 150 Down Down Down Return
test=$(window "Тест: \"Тальверин\"")
held=$(/usr/bin/python3 -c 'from Xlib import display
keys = display.Display().query_keymap()
print(" ".join(str(8 * i + b) for i, byte in enumerate(keys) for b in range(8) if byte >> b & 1))')
[ -z "$held" ] || fail "keys left held down in the X server: $held"
x11_wait_until 30 x11_is_managed "$test" || fail "the test window is not managed"
check_hints "$test" "test window"
check_comes_back "$test" "the test window"

# Pressed the moment the window is back whole, with no rest of the pointer.
xdotool mousemove --sync --window "$test" 130 484 mousedown 1 mouseup 1
dialog=$(window "Information")
x11_wait_until 30 x11_is_managed "$dialog" || fail "the result dialog is not managed"
check_hints "$dialog" "result dialog"
check_comes_back "$dialog" "the result dialog"
xwininfo -id "$test" | grep -q IsViewable || fail "the test window is gone with the dialog"

exit $failed
