# shellcheck shell=bash
# Orca on a virtual X display of its own, under openbox and with the
# accessibility bus, and the program started under it, for the checks that
# drive the program by keys with Orca listening. Source it with program_file
# and course set; it runs the rest of the sourcing script again inside the
# display and session it starts, and leaves:
#   program      the program's process id
#   step NAME [KEY...]
#                presses the keys, waits until Orca has answered them and
#                prints what it said, kept in $work/said.NAME; a reader that
#                stays silent for quiet_limit seconds ends the script, failed,
#                saying where Orca and the program were
#   window TITLE waits for the program's window of that title
#   fail TEXT    says what failed; failed is then 1
# TALVERIN_ORCA_KEEP=1 keeps Orca's log, the accessibility bus's messages and
# the program's output in $work.

for tool in orca xdotool openbox xvfb-run dbus-run-session; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (bash tools/dev.sh test installs it)"
        exit 77
    fi
done
if [ ! -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ]; then
    echo "SKIP: speech-dispatcher-espeak-ng is not installed"
    exit 77
fi

# A display of its own, chosen in turn with the suites that run beside it.
if [ -z "${TALVERIN_ORCA_DISPLAY:-}" ]; then
    exec env TALVERIN_ORCA_DISPLAY=1 bash "$(dirname "${BASH_SOURCE[0]}")/../../support/own_display.sh" \
        "-screen 0 1280x1024x24" dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d)
pids=()
stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # A reader stuck in a call does not answer SIGTERM.
    sleep 0.5
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    local speechd=${XDG_RUNTIME_DIR:-$work/run}/speech-dispatcher/pid/speech-dispatcher.pid
    [ -f "$speechd" ] && kill -KILL "$(cat "$speechd")" 2>/dev/null || true
    [ -n "${TALVERIN_ORCA_KEEP:-}" ] || rm -rf "$work"
}
trap stop_all EXIT
[ -z "${TALVERIN_ORCA_KEEP:-}" ] || echo "Orca's log and the program's output are kept in $work" >&2
# Orca's settings and speech-dispatcher's socket in a home of their own, so
# that no user's preferences change what is heard.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
    XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No sound card here: the synthesizer's sound goes nowhere. Left to a card
# that is not there, speech-dispatcher stops answering and Orca with it.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
CONF
echo default_driver=null >"$HOME/.libao"

a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress | tr -d ' ')
# Every message between Orca, the registry and the program, to see who waits
# on whom should Orca stop.
dbus-monitor --address "$a11y_bus" >"$work/a11y-bus.log" 2>&1 &
pids+=($!)

# shellcheck source=../../support/x11.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../support/x11.sh"
x11_start_openbox
pids+=("$x11_window_manager")

log=$work/orca.log
# Orca writes its log through a buffer; line by line, each step's speech is
# in the file by the time the step is over. SIGUSR1 makes it print where
# each of its threads is, even when it is stuck inside a call.
/usr/bin/python3 -c '
import builtins, faulthandler, runpy, signal, sys
faulthandler.register(signal.SIGUSR1, all_threads=True)
buffered_open = builtins.open
def line_buffered_open(file, mode="r", *args, **kwargs):
    if mode == "w" and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return buffered_open(file, mode, *args, **kwargs)
builtins.open = line_buffered_open
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
' --replace --debug-file="$log" >"$work/orca.out" 2>&1 &
pids+=($!)
orca=${pids[-1]}

spoken() {
    local n
    n=$(grep -c 'SPEECH OUTPUT:' "$log" 2>/dev/null || true)
    echo "${n:-0}"
}
# The utterances after the first n, one a line (a line break inside one is
# shown as " / ").
said_after() {
    /usr/bin/python3 - "$log" "$1" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
said = re.findall(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)? ?\[?\{", text, re.S)
for utterance in said[int(sys.argv[2]):]:
    print(re.sub(r"\s*\n\s*", " / ", utterance))
PY
}

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# Orca went silent: says what each side was doing, then ends the check.
silent() {
    echo "FAIL: Orca said nothing for $quiet_limit s after $1" >&2
    kill -USR1 "$orca" 2>/dev/null && sleep 1
    echo "--- Orca's threads:" >&2
    grep -A12 '^Thread\|^Current thread' "$work/orca.out" >&2 || true
    echo "--- the end of Orca's log:" >&2
    tail -n 25 "$log" >&2
    echo "--- the last messages on the accessibility bus:" >&2
    tail -n 40 "$work/a11y-bus.log" >&2
    if kill -0 "${program:-0}" 2>/dev/null && command -v gdb >/dev/null; then
        echo "--- the program's main thread:" >&2
        timeout 30 gdb -p "$program" -batch -ex "thread 1" -ex bt 2>/dev/null | grep '^#' | head -20 >&2 || true
    fi
    exit 1
}

# Everything Orca does is slower on a loaded machine; the test command runs
# two suites at a time beside a build.
patience=${TALVERIN_TEST_PATIENCE:-1}
quiet_limit=$((10 * patience))
# Waits until Orca has said something new and then stayed quiet for a moment,
# so that the next key is not taken for part of the same step. Fails when it
# says nothing new within quiet_limit seconds. With a third argument, a step
# that brings a window waits on, up to quiet_limit, until Orca has said that
# too: the key's echo comes at once, the window as soon as the program has
# it on the screen, which on a loaded machine can be seconds later.
settle() {
    local before=$1 what=$2 awaited=${3:-} now last quiet=0 deadline=$((SECONDS + quiet_limit))
    while true; do
        now=$(spoken)
        if [ "$now" -gt "$before" ]; then
            if [ "$now" = "${last:-}" ]; then
                quiet=$((quiet + 1))
                if [ "$quiet" -ge 8 ] && { [ -z "$awaited" ] || ((SECONDS >= deadline)) \
                    || said_after "$before" | grep -qF -- "$awaited"; }; then
                    return 0
                fi
            else
                quiet=0
            fi
            last=$now
        elif ((SECONDS >= deadline)); then
            silent "$what"
        fi
        sleep 0.1
    done
}

# Orca greets once it listens.
settle 0 "it started"

heard=$(spoken)
cd "$course"
QT_QPA_PLATFORM=xcb "$program_file" >"$work/program.out" 2>&1 &
pids+=($!)
program=${pids[-1]}

# The windows' titles, as the student hears them.
main_title="Лабораторный практикум: \"Тальверин\""
test_title="Тест: \"Тальверин\""

window() {
    x11_window "$program" "$1"
}

# One step: a key, then what Orca says about it (all it said since the last
# step), kept under the step's name. With awaited=TEXT before it, the step
# waits for Orca to say TEXT too (see settle).
step() {
    local before=$heard name=$1
    shift
    [ $# -gt 0 ] && xdotool key --clearmodifiers "$@"
    settle "$before" "[${*:-the start}] ($name)" "${awaited:-}"
    heard=$(spoken)
    said_after "$before" | head -n $((heard - before)) >"$work/said.$name"
    echo "[${*:-start}]"
    cat "$work/said.$name"
}

