#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, inside a D-Bus session with
# the accessibility bus up, as a desktop session has them: the window managers
# of GNOME and KDE want the session bus, and a toolkit looks for the
# accessibility bus only at start and when it appears.
#   on_desktop.sh COMMAND [ARGUMENTS...]
set -euo pipefail
if [ "${1:-}" != --inside ]; then
    exec bash "$(dirname "$0")/../../support/own_display.sh" "-screen 0 1600x1000x24 -nolisten tcp" \
        dbus-run-session -- bash "$0" --inside "$@"
fi
shift
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
"$@"
