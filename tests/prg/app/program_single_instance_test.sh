#!/usr/bin/env bash
# The single-instance lock through the built program, with no content, in a
# temporary home whose runtime folders the test makes (nothing outside it is
# touched). Three cases, each told as it passes or fails:
#   held:   a second copy beside a running one prints one line naming the
#           lock file and the holder's process id, and exits 4; the first
#           then shuts down cleanly on SIGTERM;
#   broken: a folder standing where the lock file goes: the program prints
#           why the lock cannot be taken and exits 1;
#   killed: after a copy killed with SIGKILL, the next start takes the lock,
#           reaches the title menu and shuts down cleanly.
# Arguments: the executable, then the seconds of standstill (program_wait.sh)
# after which a wait for a milestone gives up (default 120).
set -u
exe=$1
limit=${2:-120}
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$home"' EXIT
mkdir -p "$home/run" "$home/Documents"
chmod 700 "$home/run"
lockName=MORROWVANE_QRVN.lock
# The exit codes of docs/running-the-game.md.
heldExitCode=4
startFailedExitCode=1
failures=0
log=""

# fail MESSAGE: the case at hand fails (the caller returns).
fail() {
    echo "FAIL: $1"
    if [ -n "$log" ] && [ -f "$log" ]; then
        echo "---- the last 20 lines of $(basename "$log") ----"
        tail -n 20 "$log"
    fi
}

. "$(dirname "${BASH_SOURCE[0]}")/program_clean_end.sh"
. "$(dirname "${BASH_SOURCE[0]}")/program_wait.sh"

# start NAME [RUNTIME]: starts the program in the home, its output in
# NAME.log; sets pid and log.
start() {
    log=$home/$1.log
    HOME=$home XDG_RUNTIME_DIR=${2:-$home/run} XDG_DOCUMENTS_DIR=$home/Documents "$exe" >"$log" 2>&1 &
    pid=$!
}

# wait_for LINE: true once the running program's log holds LINE.
wait_for() {
    progress_wait "$log" "$limit" log_holds_or_ended "$1"
    grep -qF -- "$1" "$log" && return 0
    if program_ended; then
        fail "the program ended before \"$1\""
    else
        fail "no \"$1\" and no new log line and no update for $limit s"
    fi
    return 1
}

# stop_cleanly WHICH: SIGTERM to the running program; its end must be clean.
stop_cleanly() {
    local rc
    kill -TERM "$pid"
    wait "$pid"
    rc=$?
    pid=""
    # check_clean_end's fail would not return: run it in a subshell.
    (
        fail() { echo "FAIL: $1"; exit 1; }
        check_clean_end "$rc" "$1"
    ) || { fail "$1 did not end cleanly"; return 1; }
}

# refused RUNTIME NAME: runs one more copy on the runtime folder, which must
# end at once; sets rc and output (its whole output, stdout and stderr).
refused() {
    output=$(HOME=$home XDG_RUNTIME_DIR=$1 XDG_DOCUMENTS_DIR=$home/Documents timeout 60 "$exe" 2>&1)
    rc=$?
    echo "$2 (exit code $rc): $output"
}

# expect_line WHAT TEXT...: the refused copy printed exactly one line, and
# it holds every TEXT.
expect_line() {
    local what=$1 text
    shift
    [ -n "$output" ] && [ "$(wc -l <<<"$output")" -eq 1 ] ||
        { fail "$what: not one line of output"; return 1; }
    for text in "$@"; do
        grep -qF -- "$text" <<<"$output" || { fail "$what: the line does not say \"$text\""; return 1; }
    done
}

case_held() {
    start first
    wait_for "the game is running" || return 1
    local first=$pid
    refused "$home/run" "a second copy"
    [ "$rc" -eq "$heldExitCode" ] || { fail "a second copy: exit code $rc, expected $heldExitCode"; return 1; }
    expect_line "a second copy" "another copy of the game" "(process $first)" "$home/run/$lockName" || return 1
    kill -0 "$first" 2>/dev/null || { fail "the first copy ended beside the second"; return 1; }
    stop_cleanly "the first copy, after SIGTERM"
}

case_broken() {
    local runtime=$home/broken
    mkdir -p "$runtime/$lockName"
    chmod 700 "$runtime"
    log=""
    refused "$runtime" "a lock file that is a folder"
    [ "$rc" -eq "$startFailedExitCode" ] ||
        { fail "a lock that cannot be taken: exit code $rc, expected $startFailedExitCode"; return 1; }
    expect_line "a lock that cannot be taken" "$runtime/$lockName" "Is a directory"
}

case_killed() {
    start killed
    wait_for "the game is running" || return 1
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    pid=""
    start next
    wait_for "scene: title menu" || return 1
    stop_cleanly "the next copy, after SIGTERM"
}

for which in held broken killed; do
    if "case_$which"; then
        echo "ok: $which"
    else
        echo "FAILED: $which"
        failures=$((failures + 1))
        [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
        pid=""
    fi
done
[ "$failures" -eq 0 ] || exit 1
echo "single instance: a second copy and a lock that cannot be taken are told, a killed copy blocks nothing"
