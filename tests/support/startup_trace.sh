# Runs the program on Qt's offscreen platform with its start-up trace on, for
# the scripts that check its start. Source it; it sets no shell options.

# Runs the program until its trace logs the step of the start, it ends, or the
# seconds pass; then stops it. The trace is left in the log file. Succeeds
# when the step was logged.
# Usage: trace_start_until <log> <step> <seconds> <program>
trace_start_until() {
    local log=$1 step=$2 seconds=$3 program=$4 pid
    QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="talverin.startup.debug=true" "$program" 2>"$log" &
    pid=$!
    for _ in $(seq $((seconds * 10))); do
        grep -q "trace start: $step after" "$log" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    grep -q "trace start: $step after" "$log"
}
