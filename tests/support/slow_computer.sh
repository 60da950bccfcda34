#!/usr/bin/env bash
# Runs a command as on a school's slow computer: in a control group of its own
# that gives it, and every process it starts, a quarter of one processor core
# and 1 GB of memory. Needs root and the cpu and memory controllers (version 1
# of control groups, as on this machine class, or version 2); elsewhere it
# says so and exits 77, which CTest reports as skipped.
set -euo pipefail
name="talverin-slow-$$"
made=()
cleanup() {
    local group
    for group in "${made[@]}"; do
        # The group's processes are ours, gone by now; the group goes with them.
        rmdir "$group" 2>/dev/null || true
    done
}
trap cleanup EXIT
skip() {
    echo "SKIP: $1: no slow computer can be made here" >&2
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "not root"
if [ -d /sys/fs/cgroup/cpu ] && [ -d /sys/fs/cgroup/memory ]; then
    cpu=/sys/fs/cgroup/cpu/$name
    memory=/sys/fs/cgroup/memory/$name
    mkdir "$cpu" "$memory" || skip "control groups of version 1 cannot be made"
    made=("$cpu" "$memory")
    echo 100000 >"$cpu/cpu.cfs_period_us"
    echo 25000 >"$cpu/cpu.cfs_quota_us"
    echo 1G >"$memory/memory.limit_in_bytes"
    joins=("$cpu/cgroup.procs" "$memory/cgroup.procs")
elif [ -f /sys/fs/cgroup/cgroup.controllers ]; then
    group=/sys/fs/cgroup/$name
    grep -qw cpu /sys/fs/cgroup/cgroup.subtree_control \
        && grep -qw memory /sys/fs/cgroup/cgroup.subtree_control \
        || skip "the cpu and memory controllers are not given to child groups"
    mkdir "$group" || skip "a control group cannot be made"
    made=("$group")
    echo "25000 100000" >"$group/cpu.max"
    echo 1G >"$group/memory.max"
    joins=("$group/cgroup.procs")
else
    skip "no control groups"
fi
# The command runs in a shell of its own, moved into the group before it
# starts anything; this one stays outside to take the group down after it.
status=0
bash -c 'for join in "${@:2:$1}"; do echo $$ >"$join"; done; shift $(($1 + 1)); exec "$@"' \
    bash "${#joins[@]}" "${joins[@]}" "$@" || status=$?
exit "$status"
