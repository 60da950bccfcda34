#!/usr/bin/env bash
# Runs a command on a virtual X display of its own. The server chooses its
# number as it takes it (-displayfd), so that servers started side by side, by
# these checks or by anything else on the machine, never take the same one.
#   own_display.sh SERVER-ARGUMENTS COMMAND [ARGUMENTS...]
set -euo pipefail
server_arguments=$1
shift
folder=$(mktemp -d)
server=
end() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$folder"
}
trap end EXIT
mkfifo "$folder/number"
# shellcheck disable=SC2086 # the server's arguments are words of their own
Xvfb -displayfd 3 -nolisten tcp $server_arguments 3>"$folder/number" 2>"$folder/log" &
server=$!
if ! read -r number <"$folder/number"; then
    echo "The virtual X server did not start. It said:" >&2
    cat "$folder/log" >&2
    exit 1
fi
status=0
DISPLAY=:$number "$@" || status=$?
exit "$status"
