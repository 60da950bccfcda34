#!/usr/bin/env bash
# The program's memory through a long lesson with Orca listening: page
# switches in the tree by keys, the test opened now and then, Orca speaking
# each step. Prints the main process's private memory after the first 30
# switches and at the end, once it has settled; fails when it grew by more
# than 10 %.
#
# Usage: orca_memory.sh <program> <course-folder> [switches] [test-openings]
# (300 and 60 by default).
set -euo pipefail
program_file=$1
course=$2
switches=${3:-300}
openings=${4:-60}

# shellcheck source-path=SCRIPTDIR source=orca_session.sh
. "$(dirname "$0")/orca_session.sh"

# Private memory of the program, in kB, once two readings a second apart
# agree within 1 %.
settled_kib() {
    local before now
    now=$(awk '/^RssAnon:/ {print $2}' "/proc/$program/status")
    for _ in $(seq 1 20); do
        sleep 1
        before=$now
        now=$(awk '/^RssAnon:/ {print $2}' "/proc/$program/status")
        [ $((now > before ? now - before : before - now)) -le $((before / 100)) ] && break
    done
    echo "$now"
}

window "Заставка" >/dev/null
step splash >/dev/null
step main Return >/dev/null
window "$main_title" >/dev/null

# Between the first two sections, each chosen with Enter and read a moment.
switch() {
    if (($1 % 2 == 0)); then
        step "switch" Down Return >/dev/null
    else
        step "switch" Up Return >/dev/null
    fi
    sleep 0.4
}
open_test() {
    step to_test End Up Up >/dev/null
    step test Return >/dev/null
    window "$test_title" >/dev/null
    step back alt+F4 >/dev/null
    window "$main_title" >/dev/null
    step top Home >/dev/null
}

for i in $(seq 0 29); do switch "$i"; done
first=$(settled_kib)
echo "private memory after 30 switches: $first kB"
every=$(((switches - 30) / (openings > 0 ? openings : 1)))
opened=0
for i in $(seq 30 $((switches - 1))); do
    switch "$i"
    if ((opened < openings && (i - 30) % every == every - 1)); then
        open_test
        opened=$((opened + 1))
    fi
done
last=$(settled_kib)
echo "after $switches switches and $opened test openings: $last kB ($(((last - first) * 100 / first)) %)"
[ "$last" -le $((first * 110 / 100)) ] || fail "the program's private memory grew from $first to $last kB"
exit "$failed"
