# Sourced by the route tests (program_options_route_test.sh,
# program_interrupted_route_test.sh, program_photo_mode_route_test.sh,
# program_death_route_test.sh, program_input_route_test.sh). Each runs the
# built program on the template content in a temporary home, once or more
# on the same home, and checks each run's log: the "# TAG: " lines of a pad
# script, in that order (a line ending in " *": a log line that begins with
# the rest), the "# TAG anywhere: " lines at any place in it (what comes at
# a moment the ordered lines do not pin, such as the player getting wet
# while the companion follows), and no failed look-up or load.
# The caller sets exe, builder and limit (the seconds of standstill, no
# log line and no update, after which a wait gives up: program_wait.sh)
# and calls route_setup first (with the builder's options for a variant of
# the content: --fighting-ghost); fail prints the last 50 lines of the log
# of the run at hand.

route_setup() {
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    content=$home/content
    log=""
    pid=""
    "$builder" "$@" "$content" >/dev/null || fail "the builder failed"
    mkdir -p "$home/user/run" "$home/user/Documents"
    chmod 700 "$home/user/run"
}

fail() {
    echo "FAIL: $1"
    if [ -n "$log" ] && [ -f "$log" ]; then
        echo "---- the last 50 lines of the program's log ----"
        tail -n 50 "$log"
    fi
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    exit 1
}

# Gives the template's saved game to the home (or the builder's other
# saved game named as the argument: --replayed-game, --equipped-game).
route_saved_game() {
    local which=${1:---saved-game}
    HOME=$home/user XDG_DOCUMENTS_DIR=$home/user/Documents "$builder" "$which" >/dev/null ||
        fail "no saved game ($which)"
}

# route_start PAD NAME: starts the program on the pad script PAD in the
# home, its log NAME.log and its figures NAME.stats there; sets pid and log
# and the expected lines (the script's "# expect: " lines, or those of the
# tag given as a third argument), and those it expects anywhere.
route_start() {
    local pad=$1 name=$2 tag=${3:-expect}
    local user=$home/user
    mapfile -t expected < <(sed -n "s/^# $tag: //p" "$pad")
    mapfile -t anywhere < <(sed -n "s/^# $tag anywhere: //p" "$pad")
    [ ${#expected[@]} -gt 0 ] || fail "$pad expects nothing under \"# $tag:\""
    log=$user/$name.log
    HOME=$user XDG_RUNTIME_DIR=$user/run XDG_DOCUMENTS_DIR=$user/Documents \
        "$exe" --content "$content" --pad-script "$pad" --stats "$user/$name.stats" >"$log" 2>&1 &
    pid=$!
}

# The number of the first line of the log from line FROM on that is the
# expected LINE (or starts with what comes before a final " *"); empty when
# there is none.
route_find_line() {
    local from=$1 line=$2
    if [[ $line == *' *' ]]; then
        tail -n +"$from" "$log" | awk -v p="${line%\*}" 'index($0, p) == 1 { print NR; exit }'
    else
        tail -n +"$from" "$log" | grep -nxF -m 1 -- "$line" | cut -d: -f1
    fi
}

# True when each expected line is there, each after the one before it,
# and each line expected anywhere is there too.
route_in_order() {
    local from=1 line found
    for line in "${expected[@]}"; do
        found=$(route_find_line "$from" "$line")
        [ -n "$found" ] || return 1
        from=$((from + found))
    done
    for line in "${anywhere[@]}"; do
        [ -n "$(route_find_line 1 "$line")" ] || return 1
    done
    return 0
}

# Fails naming the expected lines the log lacks (or saying that they are
# out of order) unless they are all there in order.
route_check_order() {
    local which=$1 line missing=()
    route_in_order && return 0
    for line in "${expected[@]}" "${anywhere[@]}"; do
        [ -n "$(route_find_line 1 "$line")" ] || missing+=("$line")
    done
    fail "$which: the milestones are not all there in order (missing: ${missing[*]:-none, out of order})"
}

# route_wait_end WHICH: waits for the program to end by itself (given up
# on after the limit of standstill); its exit code must be clean.
route_wait_end() {
    local which=$1 rc
    progress_wait "$log" "$limit" program_ended || fail "$which did not end: no new log line and no update for $limit s"
    wait "$pid"
    rc=$?
    pid_done "$rc" "$which"
}

# route_interrupt_after WHICH SIGNAL: waits for the expected lines (given
# up on after the limit of standstill), then sends SIGNAL; the end must be
# clean.
route_in_order_or_ended() {
    route_in_order || program_ended
}
route_interrupt_after() {
    local which=$1 signal=$2 rc
    progress_wait "$log" "$limit" route_in_order_or_ended
    route_in_order || ! program_ended || fail "$which ended before $signal"
    route_check_order "$which"
    kill -"$signal" "$pid"
    wait "$pid"
    rc=$?
    pid_done "$rc" "$which, after $signal"
}

. "$(dirname "${BASH_SOURCE[0]}")/program_clean_end.sh"
. "$(dirname "${BASH_SOURCE[0]}")/program_wait.sh"

# The end of a run: its milestones, a clean exit, no failed look-up or load,
# and its frame figures printed.
pid_done() {
    local rc=$1 which=$2
    pid=""
    route_check_order "$which"
    check_clean_end "$rc" "$which"
    check_nothing_missing "$which"
    echo "---- frame figures of $which ----"
    grep -E '^stats: (frames|update|submission|render)' "${log%.log}.stats" || cat "${log%.log}.stats" ||
        fail "$which: no frame figures"
}
