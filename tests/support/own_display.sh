#!/usr/bin/env bash
# Runs a command under xvfb-run on a virtual X display of its own. Checks
# started side by side take turns to choose their display: xvfb-run -a takes
# the first number no server holds yet, and two starting at once would take
# the same one.
#   own_display.sh SERVER-ARGUMENTS COMMAND [ARGUMENTS...]
set -euo pipefail
server_arguments=$1
shift
exec 9>>"${TMPDIR:-/tmp}/talverin-display.lock"
flock 9
# Once the command runs, its server holds the number: the next may choose.
exec xvfb-run -a -s "$server_arguments" \
    bash -c 'flock -u 9; exec 9>&-; exec "$@"' own_display "$@"
