#!/usr/bin/env bash
# Takes the pictures of the program that the README and the AppStream data
# show, on a private virtual X display with a window manager, so that they
# can be made again whenever the look changes:
#
#   docs/screenshot.png         the main window on the fourth laboratory work
#   docs/screenshot-test.png    the test window with an answer chosen
#   docs/screenshot-result.png  the result dialog over the test window
#   docs/screenshot-splash.png  the title picture at start
#
# Usage: bash tools/screenshots.sh [build-dir]   (build/ by default; build it first)
# Needs: xvfb, openbox, xdotool, x11-utils, imagemagick.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
docs="$here/docs"

if [ -z "${TALVERIN_SCREENSHOTS_DISPLAY:-}" ]; then
    # Wide and high enough for the title picture's designed place
    # (302 + 799 by 188 + 597 pixels).
    exec env TALVERIN_SCREENSHOTS_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x800x24" \
        bash "${BASH_SOURCE[0]}" "$build"
fi

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# shellcheck source=../tests/support/x11.sh
. "$here/tests/support/x11.sh"
x11_start_openbox
pids+=("$x11_window_manager")

# The pictures show the sample course, which the program reads from htm/
# under its current directory; Russian text throughout.
cd "$here"
LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$build/talverin" >/dev/null 2>&1 &
pids+=($!)
program=${pids[-1]}

window() {
    x11_window "$program" "$1"
}

# The window with the frame the window manager drew around it; anything on
# top of it (a dialog) is in the picture too.
shoot_framed() {
    local info x y w h left right top bottom
    info=$(xwininfo -id "$1")
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    w=$(awk '/Width:/ {print $2}' <<<"$info")
    h=$(awk '/Height:/ {print $2}' <<<"$info")
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    import -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$2"
}

splash=$(window "Заставка")
sleep 3 # the hint appears after two seconds
import -window "$splash" +repage "$docs/screenshot-splash.png"
xdotool mousemove --window "$splash" 400 300 click 1

main=$(window "Лабораторный практикум: \"Тальверин\"")
sleep 2
# Down to the practicum, open it, down to its fourth work, and show that page.
xdotool windowactivate --sync "$main"
xdotool key --window "$main" --delay 150 Down Down Right Down Down Down Down Return
sleep 4
import -window root +repage "$docs/screenshot.png"

# "Тест" is three entries further down.
xdotool key --window "$main" --delay 150 Down Return
test=$(window "Тест: \"Тальверин\"")
sleep 1
xdotool mousemove --window "$test" 40 122 sleep 0.3 mousedown 1 sleep 0.1 mouseup 1
sleep 1
shoot_framed "$test" "$docs/screenshot-test.png"

# "Просмотр результата". Under Xvfb with openbox the synthetic click has been
# seen to focus the button without pressing it; the space bar then does.
xdotool mousemove --window "$test" 130 484 sleep 0.3 mousedown 1 sleep 0.1 mouseup 1
sleep 1
if ! xdotool search --all --onlyvisible --pid "$program" --name "^Information\$" >/dev/null; then
    xdotool key space
fi
window "Information" >/dev/null
sleep 1
shoot_framed "$test" "$docs/screenshot-result.png"
echo "screenshots: written to $docs"
