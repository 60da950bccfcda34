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

# shellcheck source-path=SCRIPTDIR source=orca_session.sh
. "$(dirname "$0")/orca_session.sh"

window "Заставка" >/dev/null
step splash
awaited="Разделы курса" step main Return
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
awaited="$test_title" step test Return
window "$test_title" >/dev/null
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
awaited="Разделы курса" step exit Return
window "$main_title" >/dev/null
# The main window closed, the program ends. Orca may say nothing here: with
# the program's last window gone it sets its speech up afresh, and the key's
# echo can be lost in that.
xdotool key --clearmodifiers alt+F4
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
