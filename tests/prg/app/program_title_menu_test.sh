#!/usr/bin/env bash
# The built program with no content and a temporary home: it reaches the
# title menu, and a SIGTERM then shuts it down cleanly (exit code 0, its last
# line of output). Arguments: the executable, then the seconds to wait for
# the title menu (default 120).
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

steps=$((limit * 5))
for ((i = 0; i < steps; ++i)); do
    grep -q "scene: title menu" "$log" && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before the title menu"
    sleep 0.2
done
grep -q "scene: title menu" "$log" || fail "no title menu within $limit s"

kill -TERM "$pid"
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc after SIGTERM"
grep -q "the game has shut down" "$log" || fail "no shutdown line"
echo "the program reached the title menu and shut down cleanly"
