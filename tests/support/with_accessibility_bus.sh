#!/usr/bin/env bash
# Runs a test the way a screen reader user runs the program: on an X display
# of its own, with a session bus and the accessibility bus already up (a
# toolkit looks for that bus only at start and when it appears).
set -euo pipefail
if [ "${1:-}" != --inside ]; then
    exec bash "$(dirname "$0")/own_display.sh" "-screen 0 1280x1024x24" \
    dbus-run-session -- bash "$0" --inside "$@"
fi
shift
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec "$@"
