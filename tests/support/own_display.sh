#!/usr/bin/env bash
# Runs a command on a virtual X display of its own. The X server picks a free
# display number itself and says which (-displayfd), so that checks started
# side by side never take the same one, as two xvfb-run -a may.
#   own_display.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENTS...]
set -euo pipefail
screen=$1
shift
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$number"' EXIT
# The number comes with a line's end once the server takes clients.
deadline=$((SECONDS + 30))
until [ "$(wc -l <"$number")" -ge 1 ]; do
    if ! kill -0 "$server" 2>/dev/null || ((SECONDS >= deadline)); then
        echo "the virtual X display did not start" >&2
        exit 1
    fi
    sleep 0.05
done
DISPLAY=:$(head -n 1 "$number") "$@"
