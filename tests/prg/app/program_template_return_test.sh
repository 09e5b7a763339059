#!/usr/bin/env bash
# The built program, with the template's saved game in a temporary home,
# plays a pad script that continues the saved game from the title, goes back
# to the title from the pause menu and leaves by the title's exit. The
# script's "# expect:" lines must be printed in that order, and the program
# must then end by itself within the limit with exit code 0, its shutdown
# line, no sanitizer report, no failed debug check and no failed look-up or
# load. A second run does the same with the template's roaming game in a
# home of its own, on roaming_return.pad beside SCRIPT, whose "# expect
# anywhere:" lines must be in its log too. On a failure the last 50 lines
# of the log are printed.
#   program_template_return_test.sh QRVN BUILDER SCRIPT [SECONDS]
# SECONDS: the standstill after which the wait gives up (program_wait.sh).
set -u
exe=$1
builder=$2
script=$3
limit=${4:-240}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" "$home/Documents"
chmod 700 "$home/run"
log=$home/return.log
pid=""
. "$(dirname "$0")/program_clean_end.sh"
. "$(dirname "$0")/program_wait.sh"
fail() {
    echo "FAIL: $1"
    if [ -f "$log" ]; then
        echo "---- the last 50 lines of the program's log ----"
        tail -n 50 "$log"
    fi
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    exit 1
}
"$builder" "$home/content" >/dev/null || fail "the builder failed"
HOME=$home XDG_DOCUMENTS_DIR=$home/Documents "$builder" --saved-game >/dev/null || fail "no saved game"
mapfile -t expected < <(sed -n 's/^# expect: //p' "$script")
[ ${#expected[@]} -gt 0 ] || fail "$script expects nothing"

HOME=$home XDG_RUNTIME_DIR=$home/run XDG_DOCUMENTS_DIR=$home/Documents \
    "$exe" --content "$home/content" --pad-script "$script" >"$log" 2>&1 &
pid=$!
progress_wait "$log" "$limit" program_ended ||
    fail "the title's exit did not end the program: no new log line and no update for $limit s"
wait "$pid"
rc=$?
pid=""

from=1
for line in "${expected[@]}"; do
    found=$(tail -n +"$from" "$log" | grep -nxF -m 1 -- "$line" | cut -d: -f1)
    [ -n "$found" ] || fail "missing, or out of order: $line"
    from=$((from + found))
done
check_clean_end "$rc" "the title's exit"
check_nothing_missing "the walk"
echo "the program continued the saved game, went back to the title and left by its exit, cleanly"

# The roaming game: VOZI in room B's rain, in a fresh Documents folder.
roaming=$(dirname "$script")/roaming_return.pad
rm -rf "$home/Documents" "$home/run"
mkdir -p "$home/run" "$home/Documents"
chmod 700 "$home/run"
HOME=$home XDG_DOCUMENTS_DIR=$home/Documents "$builder" --roaming-game >/dev/null || fail "no roaming game"
mapfile -t expected < <(sed -n 's/^# expect: //p' "$roaming")
mapfile -t anywhere < <(sed -n 's/^# expect anywhere: //p' "$roaming")
log=$home/roaming.log
HOME=$home XDG_RUNTIME_DIR=$home/run XDG_DOCUMENTS_DIR=$home/Documents \
    "$exe" --content "$home/content" --pad-script "$roaming" >"$log" 2>&1 &
pid=$!
progress_wait "$log" "$limit" program_ended ||
    fail "the roaming game's exit did not end the program: no new log line and no update for $limit s"
wait "$pid"
rc=$?
pid=""
from=1
for line in "${expected[@]}"; do
    found=$(tail -n +"$from" "$log" | grep -nxF -m 1 -- "$line" | cut -d: -f1)
    [ -n "$found" ] || fail "roaming game: missing, or out of order: $line"
    from=$((from + found))
done
for line in "${anywhere[@]}"; do
    grep -qxF -- "$line" "$log" || fail "roaming game: missing: $line"
done
check_clean_end "$rc" "the roaming game's exit"
check_nothing_missing "the roaming game"
echo "the program continued the roaming game in the rain, her cloth blending wet, and left by the title's exit, cleanly"
