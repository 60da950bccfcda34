#!/usr/bin/env bash
# A blind student's whole lesson, with Orca itself: runs the program with Orca
# on a virtual X display of its own, under openbox and with the accessibility
# bus, and goes through a lesson with the keyboard alone: the title picture,
# the course tree from top to bottom, a page and its heading, the test by
# arrows, the result, «Выход», the main window again and Alt+F4. Prints every
# utterance Orca makes (its debug log's SPEECH OUTPUT lines), one a line, on
# standard output; then checks them against what the student should hear.
#
# A reader that stops speaking ends the lesson: each key must be answered
# within seconds, or the check fails there, saying where Orca was stuck.
#
# Usage: orca_lesson.sh <program> <course-folder>
# The session's language decides Orca's own words (roles, states): run it with
# LANG=ru_RU.UTF-8 to hear them in Russian, if that locale is generated.
# TALVERIN_ORCA_KEEP=1 keeps Orca's whole log, the accessibility bus's
# messages and the program's output.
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
stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # A reader stuck in a call does not answer SIGTERM.
    sleep 0.5
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    local speechd=$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid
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
. "$(dirname "$0")/../../support/x11.sh"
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
# says nothing new within quiet_limit seconds.
settle() {
    local before=$1 what=$2 now last quiet=0 deadline=$((SECONDS + quiet_limit))
    while true; do
        now=$(spoken)
        if [ "$now" -gt "$before" ]; then
            if [ "$now" = "${last:-}" ]; then
                quiet=$((quiet + 1))
                [ "$quiet" -ge 8 ] && return 0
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

window() {
    x11_window "$program" "$1"
}

# One step: a key, then what Orca says about it (all it said since the last
# step), kept under the step's name.
step() {
    local before=$heard name=$1
    shift
    [ $# -gt 0 ] && xdotool key --clearmodifiers "$@"
    settle "$before" "[${*:-the start}] ($name)"
    heard=$(spoken)
    said_after "$before" | head -n $((heard - before)) >"$work/said.$name"
    echo "[${*:-start}]"
    cat "$work/said.$name"
}

main_title="Лабораторный практикум: \"Тальверин\""
window "Заставка" >/dev/null
step splash
step main Return
window "$main_title" >/dev/null
# The tree from top to bottom, its one closed entry opened on the way.
step metod Down
step practicum Down
# Qt's bridge on Debian 12 tells a reader nothing of an entry opened, so
# Right is heard in the entries it brings.
xdotool key Right
for n in 1 2 3 4; do
    step "work$n" Down
done
step test_entry Down
step gloss Down
step about Down
# A page: chosen, entered, its first line read by Orca's flat review.
step top Home
step chosen Down
step choose Return
step page Tab
step heading KP_Up
step tree shift+Tab
# The test, by arrows.
step to_end End
step to_gloss Up
step to_test Up
step test Return
window "Тест: \"Тальверин\"" >/dev/null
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
step to_exit Tab
step exit Return
window "$main_title" >/dev/null
step quit alt+F4
# The main window closed, the program ends.
x11_wait_until $((10 * patience)) bash -c "! kill -0 $program 2>/dev/null" \
    || fail "the program still runs after Alt+F4 in the main window"

# What the student should hear. Orca's own words (roles, states) depend on
# the session's language, so they are compared with each other, not spelled.
# Orca echoes the keys pressed, each name followed by a space.
said() { grep -v ' $' "$work/said.$1" || true; }
lines() { said "$1" | wc -l; }
line() { said "$1" | sed -n "$2p"; }
all() { said "$1" | tr '\n' '|'; }
# Says whether name is heard in the step's words exactly once, at the start of
# one of its utterances.
heard_once() { [ "$(said "$1" | grep -c "^$2")" = 1 ]; }

heard_once splash "Заставка" || fail "the title picture: $(all splash)"
heard_once main "$main_title" && heard_once main "Разделы курса" \
    || fail "the main window and its tree: $(all main)"
heard_once main "Аннотация" || fail "the tree's entry on the way in: $(all main)"
for entry in "metod:Методические указания" "practicum:Лабораторный практикум" \
    "work1:Лабораторная работа №1" "work2:Лабораторная работа №2" \
    "work3:Лабораторная работа №3" "work4:Лабораторная работа №4" \
    "test_entry:Тест" "gloss:Глоссарий" "about:О программе" "top:Аннотация"; do
    [ "$(lines "${entry%%:*}")" = 1 ] && heard_once "${entry%%:*}" "${entry#*:}" \
        || fail "the entry ${entry#*:}: $(all "${entry%%:*}")"
done
# A closed entry says so.
[ "$(line practicum 1)" != "Лабораторный практикум." ] \
    || fail "the closed entry says nothing of its state: $(all practicum)"
heard_once page "Методические указания — Тальверин" || fail "the page: $(all page)"
[ "$(line heading 1)" = "Методические указания" ] || fail "the page's heading: $(all heading)"
heard_once tree "Разделы курса" && heard_once tree "Методические указания" \
    || fail "back in the tree: $(all tree)"

question1="РАЗДЕЛ ЖЕСТКОГО ДИСКА ДЛЯ УСТАНОВКИ ОПЕРАЦИОННОЙ СИСТЕМЫ WINDOWS"
question2="БОЛЕЕ НАДЕЖНАЯ ФАЙЛОВАЯ СИСТЕМА"
# Into a question: its text once, with the frame's role, then the option
# with its state; no container between.
[ "$(lines into)" = 3 ] || fail "into the first question: $(all into)"
[[ "$(line into 1)" == "$question1"* ]] || fail "the question first: $(line into 1)"
[ "$(line into 2)" = "C." ] || fail "then the first option: $(line into 2)"
unchosen=$(line into 3)
# An arrow key chooses: the option it moves to, with the chosen state.
for name in down1 down2 up; do
    [ "$(lines $name)" = 2 ] || fail "$name: $(all $name)"
done
[ "$(line down1 1)" = "D." ] || fail "Down to D: $(line down1 1)"
[ "$(line down2 1)" = "E." ] || fail "Down to E: $(line down2 1)"
[ "$(line up 1)" = "D." ] || fail "Up to D: $(line up 1)"
chosen=$(line down1 2)
[ -n "$chosen" ] && [ "$chosen" != "$unchosen" ] || fail "Down says \"$chosen\", as unchosen"
# Back into the question: at the chosen option, the question read once.
[ "$(said back | grep -c -F "$question1")" = 1 ] || fail "back: $(all back)"
[ "$(line back 2)" = "D." ] && [ "$(line back 3)" = "$chosen" ] || fail "back at D: $(all back)"
# The next question: its text once, its first option unchosen; Space chooses it.
[ "$(lines next)" = 3 ] && [[ "$(line next 1)" == "$question2"* ]] \
    && [ "$(line next 2)" = "FAT16." ] && [ "$(line next 3)" = "$unchosen" ] \
    || fail "the next question: $(all next)"
[ "$(lines space)" = 1 ] || fail "Space: $(all space)"
# The result: its three lines, then its button.
said dialog | grep -q -F "Верных ответов:0 / Неверных ответов:15 / ОЦЕНКА:2." \
    || fail "the result's three lines: $(all dialog)"
heard_once dialog "ОК" || fail "the result's button: $(all dialog)"
heard_once closed "Просмотр результата" || fail "back in the test: $(all closed)"
heard_once to_exit "Выход" || fail "the test's way out: $(all to_exit)"
heard_once exit "$main_title" && heard_once exit "Тест" \
    || fail "the main window again, at its entry: $(all exit)"
exit "$failed"
