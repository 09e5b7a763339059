#!/usr/bin/env bash
# The built program on the template content set, with a temporary home: it
# reaches the title menu with no failed load of content and no failed
# look-up, as its own "load failed:" and "look-up failed:" lines tell (the
# check every program test on the set shares), loops the title's movie
# decoded to its last frame, and a SIGTERM then shuts it down cleanly.
# Arguments: the executable, the set's builder, then the seconds of
# standstill (program_wait.sh) after which a wait gives up (default 120).
set -u
exe=$1
builder=$2
limit=${3:-120}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" "$home/Documents"
chmod 700 "$home/run"
log=$home/output.log
content=$home/content

"$builder" "$content" >/dev/null || { echo "FAIL: the builder failed"; exit 1; }

HOME=$home XDG_RUNTIME_DIR=$home/run XDG_DOCUMENTS_DIR=$home/Documents "$exe" --content "$content" >"$log" 2>&1 &
pid=$!

fail() {
    echo "FAIL: $1"
    echo "---- program output ----"
    cat "$log"
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    exit 1
}

. "$(dirname "$0")/program_wait.sh"

progress_wait "$log" "$limit" log_holds_or_ended "scene: title menu"
grep -q "scene: title menu" "$log" || {
    program_ended && fail "the program ended before the title menu"
    fail "no title menu and no new log line and no update for $limit s"
}
# The title menu starts its music and loops its movie once it is up: the
# movie decodes to its last frame (2.97 s of three seconds at 30 frames a
# second) and starts again.
movie=RES:/movie/titleback_01.wmv
looped() { [ "$(grep -c "^movie: $movie plays" "$log")" -ge 2 ]; }
looped_or_ended() { looped || program_ended; }
progress_wait "$log" "$limit" looped_or_ended
looped || {
    program_ended && fail "the program ended before the title movie looped"
    fail "the title movie did not play twice, and no new log line nor update came for $limit s"
}
grep -q "^movie: $movie ends at 2.9[0-9] s" "$log" || fail "the title movie did not play to its last frame"
grep -q "cannot be decoded" "$log" && fail "a movie of the title could not be decoded"
# While the movie plays, the game's sound effects pause; its end gives them
# back.
grep -q "^movie: the game's sound effects pause$" "$log" || fail "the title movie did not pause the sound effects"
grep -q "^movie: the game's sound effects resume$" "$log" || fail "the title movie's end did not resume the sound effects"

kill -TERM "$pid"
wait "$pid"
rc=$?
pid=""  # ended: a later failure has nothing to kill
[ "$rc" -eq 0 ] || fail "exit code $rc after SIGTERM"
grep -q "the game has shut down" "$log" || fail "no shutdown line"
# Each scene change stops the music first; the shutdown destroys the effect
# data still queued while the effect system exists.
grep -q "^music: stopped before the scene change$" "$log" || fail "no scene change stopped the music"
grep -q "^shutdown: queued effect data destroyed before the effect system$" "$log" ||
    fail "the shutdown did not destroy the queued effect data before the effect system"

# The boot, the out-game load and the title menu: nothing further runs.
. "$(dirname "$0")/program_clean_end.sh"
check_nothing_missing "the boot and the title menu"
grep -q '^load: RES:/' "$log" || fail "no load line: the program says nothing of what it reads"
echo "the program booted on the template set to the title menu with no failed load and looped the title movie"
