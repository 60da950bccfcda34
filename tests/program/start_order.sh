#!/usr/bin/env bash
# The program as started: the title picture reaches the screen before the web
# engine is loaded at all, and the start's parts come in their order.
# Usage: start_order.sh <program> <folder-with-htm>
set -euo pipefail
program=$1
course=$2
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# The program itself needs no library of the engine's or of Qt Quick's: they
# come with the page room's library, loaded after the picture.
libraries=$(ldd "$program")
for library in libQt6WebEngineCore libQt6WebEngineWidgets libQt6Quick libQt6Qml; do
    if grep -q "$library" <<<"$libraries"; then
        fail "the program loads $library before its title picture"
    fi
done

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# shellcheck source=../support/startup_trace.sh
. "$(dirname "$0")/../support/startup_trace.sh"
(cd "$course" && trace_start_until "$log" "load finished" 60 "$program") || true

# Each part once, in this order, by the log and by the clock.
expected=("process started" "libraries loaded" "application created" "first picture"
    "page room loaded" "engine ready" "load finished")
last=0
for step in "${expected[@]}"; do
    line=$(grep -m1 "trace start: $step after" "$log" || true)
    if [ -z "$line" ]; then
        fail "the trace has no \"$step\""
        continue
    fi
    at=${line##*mono=}
    if awk -v at="$at" -v last="$last" 'BEGIN { exit !(at < last) }'; then
        fail "\"$step\" came before the step logged before it"
    fi
    last=$at
done
[ "$failed" -eq 0 ] || { cat "$log" >&2; exit 1; }
echo "the title picture first, the start's parts in order"
