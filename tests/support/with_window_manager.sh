#!/usr/bin/env bash
# Runs a test on an X display of its own under openbox, a window manager that
# follows the extended window manager hints, as most desktops' do.
set -euo pipefail
if [ "${1:-}" != --inside ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$@"
fi
shift
openbox >/dev/null 2>&1 &
trap 'kill $! 2>/dev/null || true' EXIT
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.1; done
QT_QPA_PLATFORM=xcb "$@"
