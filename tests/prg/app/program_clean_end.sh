# Sourced by the program tests. check_clean_end RC HOW: the program's end
# (exit code RC, after HOW) must be clean: exit code 0, the shutdown line in
# "$log", no sanitizer report and no failed debug check of the checked build.
# check_nothing_missing WHICH: the run's log in "$log" has no failed look-up
# and no failed load (content the run asked for and the set lacks).
# The caller defines fail MESSAGE (which exits) and log.
check_clean_end() {
    local rc=$1 how=$2
    [ "$rc" -eq 0 ] || fail "exit code $rc after $how"
    grep -q "the game has shut down" "$log" || fail "no shutdown line after $how"
    if grep -qE 'ERROR: [A-Za-z]+Sanitizer|SUMMARY: [A-Za-z]+Sanitizer|runtime error:' "$log"; then
        fail "a sanitizer report after $how"
    fi
    if grep -q '^\[check\]' "$log"; then
        fail "a failed debug check: $(grep -m 1 '^\[check\]' "$log")"
    fi
}

check_nothing_missing() {
    local which=$1 pattern='^(look-up|load) failed: '
    if grep -qE "$pattern" "$log"; then
        fail "$which: $(grep -cE "$pattern" "$log") failed look-ups or loads, the first: $(grep -m 1 -E "$pattern" "$log")"
    fi
}
