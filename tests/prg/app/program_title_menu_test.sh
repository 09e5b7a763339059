#!/usr/bin/env bash
# The built program with no content and a temporary home: it reaches the
# title menu, and a SIGTERM then shuts it down cleanly (exit code 0, its last
# line of output). Arguments: the executable, then the seconds of
# standstill (program_wait.sh) after which the wait for the title menu gives up (default 120).
set -u
exe=$1
limit=${2:-120}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" "$home/Documents"
chmod 700 "$home/run"
log=$home/output.log

# The executable's folder has no "binary" sub-folder: "RES:" holds nothing.
HOME=$home XDG_RUNTIME_DIR=$home/run XDG_DOCUMENTS_DIR=$home/Documents "$exe" >"$log" 2>&1 &
pid=$!

fail() {
    echo "FAIL: $1"
    echo "---- program output ----"
    cat "$log"
    kill -KILL "$pid" 2>/dev/null
    exit 1
}

. "$(dirname "$0")/program_wait.sh"

progress_wait "$log" "$limit" log_holds_or_ended "scene: title menu"
grep -q "scene: title menu" "$log" || {
    program_ended && fail "the program ended before the title menu"
    fail "no title menu and no new log line and no update for $limit s"
}

kill -TERM "$pid"
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc after SIGTERM"
grep -q "the game has shut down" "$log" || fail "no shutdown line"
echo "the program reached the title menu and shut down cleanly"
