#!/usr/bin/env bash
# What a blind student hears of the self-test: runs the program with Orca on a
# virtual X display of its own, under openbox and with the accessibility bus,
# takes the test with the keyboard alone and prints every utterance Orca makes
# (its debug log's SPEECH OUTPUT lines), one a line, on standard output. Then
# checks them against what the student should hear and fails if they differ.
#
# Usage: orca_speech.sh <program> <course-folder>
# The session's language decides Orca's own words (roles, states): run it with
# LANG=ru_RU.UTF-8 to hear them in Russian, if that locale is generated.
# TALVERIN_ORCA_KEEP=1 keeps Orca's whole log and the program's output.
set -euo pipefail
program_file=$1
course=$2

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

if [ -z "${TALVERIN_ORCA_DISPLAY:-}" ]; then
    exec env TALVERIN_ORCA_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
        dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d)
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; [ -n "${TALVERIN_ORCA_KEEP:-}" ] || rm -rf "$work"' EXIT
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

dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null

# shellcheck source=../../support/x11.sh
. "$(dirname "$0")/../../support/x11.sh"
x11_start_openbox
pids+=("$x11_window_manager")

log=$work/orca.log
# Orca writes its log through a buffer; line by line, each step's speech is
# in the file by the time the step is over.
/usr/bin/python3 -c '
import builtins, runpy, sys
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
said = re.findall(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)? ?\{", text, re.S)
for utterance in said[int(sys.argv[2]):]:
    print(re.sub(r"\s*\n\s*", " / ", utterance))
PY
}
# Orca greets once it listens.
has_spoken() { [ "$(spoken)" -ge "$1" ]; }
wait_for_speech() { x11_wait_until 15 has_spoken "$1"; }
# Waits until Orca has said something new and then stayed quiet for a moment,
# so that the next key is not taken for part of the same step.
settle() {
    local before=$1 now last quiet=0
    for _ in $(seq 1 60); do
        now=$(spoken)
        if [ "$now" -gt "$before" ]; then
            if [ "$now" = "${last:-}" ]; then
                quiet=$((quiet + 1))
                [ "$quiet" -ge 8 ] && return 0
            else
                quiet=0
            fi
            last=$now
        fi
        sleep 0.1
    done
}
wait_for_speech 1 || { echo "Orca did not start" >&2; cat "$work/orca.out" >&2; tail -30 "$log" >&2; exit 1; }

heard=$(spoken)
cd "$course"
QT_QPA_PLATFORM=xcb "$program_file" >"$work/program.out" 2>&1 &
pids+=($!)
program=${pids[-1]}

window() {
    x11_window "$program" "$1"
}

# One step: a key, then what Orca says about it (all it said since the last
# step), kept under the step's name.
step() {
    local before=$heard name=$1
    shift
    [ $# -gt 0 ] && xdotool key --clearmodifiers "$@"
    settle "$before"
    heard=$(spoken)
    said_after "$before" | head -n $((heard - before)) >"$work/said.$name"
    echo "[${*:-start}]"
    cat "$work/said.$name"
}

window "Заставка" >/dev/null
step splash
step main Return
window "Лабораторный практикум: \"Тальверин\"" >/dev/null
step tree1 Down
step tree2 Down
step tree3 Down
step test Return
step into Tab
step down1 Down
step down2 Down
step up Up
step out Tab
step back shift+Tab
step next ctrl+Tab
step space space
step result Tab
step dialog Return
step closed Return

# What the student should hear. Orca's own words (roles, states) depend on
# the session's language, so they are compared with each other, not spelled.
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}
# Orca echoes the keys pressed, each name followed by a space.
said() { grep -v ' $' "$work/said.$1" || true; }
lines() { said "$1" | wc -l; }
line() { said "$1" | sed -n "$2p"; }
question1="РАЗДЕЛ ЖЕСТКОГО ДИСКА ДЛЯ УСТАНОВКИ ОПЕРАЦИОННОЙ СИСТЕМЫ WINDOWS"
question2="БОЛЕЕ НАДЕЖНАЯ ФАЙЛОВАЯ СИСТЕМА"
# Into a question: its text once, with the frame's role, then the option
# with its state; no container between.
[ "$(lines into)" = 3 ] || fail "into the first question: $(said into | tr '\n' '|')"
[[ "$(line into 1)" == "$question1"* ]] || fail "the question first: $(line into 1)"
[ "$(line into 2)" = "C." ] || fail "then the first option: $(line into 2)"
unchosen=$(line into 3)
# An arrow key chooses: the option it moves to, with the chosen state.
for name in down1 down2 up; do
    [ "$(lines $name)" = 2 ] || fail "$name: $(said $name | tr '\n' '|')"
done
[ "$(line down1 1)" = "D." ] || fail "Down to D: $(line down1 1)"
[ "$(line down2 1)" = "E." ] || fail "Down to E: $(line down2 1)"
[ "$(line up 1)" = "D." ] || fail "Up to D: $(line up 1)"
chosen=$(line down1 2)
[ -n "$chosen" ] && [ "$chosen" != "$unchosen" ] || fail "Down says \"$chosen\", as unchosen"
# Back into the question: at the chosen option, the question read once.
[ "$(said back | grep -c -F "$question1")" = 1 ] || fail "back: $(said back | tr '\n' '|')"
[ "$(line back 2)" = "D." ] && [ "$(line back 3)" = "$chosen" ] || fail "back at D: $(said back | tr '\n' '|')"
# The next question: its text once, its first option unchosen; Space chooses it.
[ "$(lines next)" = 3 ] && [[ "$(line next 1)" == "$question2"* ]] \
    && [ "$(line next 2)" = "FAT16." ] && [ "$(line next 3)" = "$unchosen" ] \
    || fail "the next question: $(said next | tr '\n' '|')"
[ "$(lines space)" = 1 ] || fail "Space: $(said space | tr '\n' '|')"
said dialog | grep -q "ОЦЕНКА:" || fail "the result is not read: $(said dialog | tr '\n' '|')"
exit "$failed"
