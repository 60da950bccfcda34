# Waits on an X display, shared by the scripts that drive the program there
# (the title-bar and Orca checks, tools/screenshots.sh). Source it; it sets no
# shell options of its own.

# Runs a command every tenth of a second until it succeeds; fails once the
# given number of seconds has passed without that.
# Usage: x11_wait_until <seconds> <command> [arguments...]
x11_wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# Starts openbox, a window manager that follows the extended window manager
# hints, and returns once it manages the display. Its process id is left in
# x11_window_manager.
x11_start_openbox() {
    local log
    log=$(mktemp)
    openbox >"$log" 2>&1 &
    x11_window_manager=$!
    x11_wait_until 30 x11_has_window_manager || {
        local state="it had ended"
        kill -0 "$x11_window_manager" 2>/dev/null && state="it still ran"
        echo "openbox did not take the display $DISPLAY within 30 s; $state. It said:" >&2
        tail -n 20 "$log" >&2
        rm -f "$log"
        return 1
    }
    rm -f "$log"
}

x11_has_window_manager() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# The first visible window of the process with exactly this title.
x11_find_window() {
    xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -1 || true
}

# Waits for a visible window of the process with exactly this title and
# prints its id; fails, saying so, when none appears within 30 seconds.
# Usage: x11_window <pid> <title>
x11_window() {
    local id deadline=$((SECONDS + 30))
    until id=$(x11_find_window "$1" "$2") && [ -n "$id" ]; do
        if ((SECONDS >= deadline)); then
            echo "no window \"$2\" appeared" >&2
            return 1
        fi
        sleep 0.1
    done
    echo "$id"
}

# True when the window is mapped and the window manager has given it the
# actions it allows, as it does once it manages the window.
x11_is_managed() {
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable \
        && xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | grep -q ' = '
}

# True when the window's frame, and whatever else the window manager put
# around it, covers the window whole. Openbox, bringing a window back from
# minimize, maps it and calls it normal while its frame is still only the
# title bar high and growing; a press on the window's body in those
# milliseconds lands on the desktop behind it.
x11_is_shown_whole() {
    local id=$1 x y w h fx fy fw fh
    read -r x y w h < <(x11_area "$id") || return 1
    while id=$(x11_parent "$id") && [ -n "$id" ]; do
        read -r fx fy fw fh < <(x11_area "$id") || return 1
        ((fx <= x && fy <= y && x + w <= fx + fw && y + h <= fy + fh)) || return 1
    done
}

# The window's place on the screen: x y width height.
x11_area() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $4 }
        /Absolute upper-left Y/ { y = $4 }
        /^ *Width:/ { w = $2 }
        /^ *Height:/ { h = $2 }
        END { if (w != "") print x, y, w, h; else exit 1 }'
}

# The window's parent, or nothing when that is the root window.
x11_parent() {
    xwininfo -tree -id "$1" 2>/dev/null | awk '
        /Root window id:/ { root = $4 }
        /Parent window id:/ { parent = $4 }
        END { if (parent != root) print parent }'
}
