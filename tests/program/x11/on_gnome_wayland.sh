#!/usr/bin/env bash
# Runs desktop_check.py as a client of GNOME's Wayland session without a
# screen: mutter as the Wayland compositor on a virtual monitor, with XWayland
# for X11 clients (the program prefers it), in a D-Bus session of its own with
# the accessibility bus up. mutter ends with its client but not with its
# status, which comes back through a file.
#   on_gnome_wayland.sh desktop_check.py [ARGUMENTS...]
set -euo pipefail
if [ "${1:-}" != --inside ]; then
    exec dbus-run-session -- bash "$0" --inside "$@"
fi
shift
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
status_file="$XDG_RUNTIME_DIR/status"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
unset DISPLAY WAYLAND_DISPLAY
mutter --wayland --headless --virtual-monitor 1600x1000 --sm-disable -- \
    /usr/bin/python3 "$@" --wm gnome-wayland --status-file "$status_file" || true
if [ ! -s "$status_file" ]; then
    echo "FAIL the check did not finish in GNOME's Wayland session" >&2
    exit 1
fi
exit "$(cat "$status_file")"
