#!/usr/bin/env bash
# Prints, for each suite the last CTest run in BUILD failed, the lines that say
# what failed: a long run's log scrolls its first failures far out of sight.
#
#   bash tools/failed_checks.sh BUILD
set -euo pipefail

temporary="$1/Testing/Temporary"
[ -s "$temporary/LastTestsFailed.log" ] || exit 0
# Lines are "17:tst_maximizedstart".
cut -d: -f2- "$temporary/LastTestsFailed.log" | while read -r suite; do
    echo "== $suite"
    awk -v suite="$suite" '
        /^[0-9]+\/[0-9]+ Test: / { ours = ($3 == suite); inside = 0; kept = 0; tail = ""; next }
        ours && /^Output:/ { inside = 1; getline; next }
        !inside { next }
        /^<end of output>/ {
            # A suite that ended without a failure line crashed or was killed:
            # its last words say where.
            if (kept == 0) printf "%s", tail
            inside = 0
            next
        }
        # A failure line, and the values and place Qt Test gives under it;
        # not the places of the rows a suite skips.
        /FAIL!|^FAIL|^not ok|QFATAL|ERROR: |Traceback|[Tt]imed? ?out/ {
            if (kept++ < 40) print
            failing = 1
            next
        }
        /^   (Actual|Expected|Loc:)/ && failing { if (kept++ < 40) print; next }
        !/^   / { failing = 0 }
        { tail = tail $0 "\n"; if (split(tail, lines, "\n") > 9) sub(/^[^\n]*\n/, "", tail) }
    ' "$temporary/LastTest.log"
done
