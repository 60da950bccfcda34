#!/usr/bin/env bash
# Runs a test on an X display of its own under openbox, a window manager that
# follows the extended window manager hints, as most desktops' do.
set -euo pipefail
if [ "${1:-}" != --inside ]; then
    exec bash "$(dirname "$0")/own_display.sh" "-screen 0 1280x1024x24" bash "$0" --inside "$@"
fi
shift
# shellcheck source=x11.sh
. "$(dirname "$0")/x11.sh"
x11_start_openbox
trap 'kill $x11_window_manager 2>/dev/null || true' EXIT
QT_QPA_PLATFORM=xcb "$@"
