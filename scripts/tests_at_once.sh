# Sourced by scripts/test: how many tests run at once, by cores and by
# memory. tests_at_once KIND [MEMINFO] sets `at_once` to the smaller of
# cores + 2 and the tests of build KIND (test | tsan) that the memory free
# for use (MemAvailable of MEMINFO, /proc/meminfo by default) holds, at
# least one, and `at_once_why` to a line that says so. The kernel ends a
# test that does not fit (the out-of-memory killer), which shows as a test
# killed or cut off, not as the lack of memory it was.

# The most one test of each build holds resident, in MiB: a game process
# (game_tests on a scene-flow suite, the game played by a program route),
# the largest of the tests, measured with /usr/bin/time -v: a scene-flow
# suite 1.16 GB and a route 0.97 GB in the test build, 1.94 and 1.96 GB
# under ThreadSanitizer, whose shadow memory makes the games larger.
per_test_mib_test=1300
per_test_mib_tsan=2048

tests_at_once() {
    local kind=$1 meminfo=${2:-/proc/meminfo} cores per available total by_cores by_memory
    cores=${QM_CORES:-$(nproc)}
    case "$kind" in
        tsan) per=$per_test_mib_tsan ;;
        *) per=$per_test_mib_test ;;
    esac
    available=$(sed -n 's/^MemAvailable:[[:space:]]*\([0-9]*\) kB$/\1/p' "$meminfo")
    total=$(sed -n 's/^MemTotal:[[:space:]]*\([0-9]*\) kB$/\1/p' "$meminfo")
    # Two tests more than cores: a test waits for part of its time (the
    # program tests pace their frames in real time, a test program's start
    # waits on its pages), and on two cores two tests at a time left a third
    # of the CPU idle.
    by_cores=$((cores + 2))
    if [ -z "$available" ]; then
        # No figure to go by: the cores alone.
        at_once=$by_cores
        at_once_why="$at_once tests at once ($cores cores; no memory figure in $meminfo)"
        return 0
    fi
    by_memory=$((available / 1024 / per))
    [ "$by_memory" -ge 1 ] || by_memory=1
    at_once=$((by_cores < by_memory ? by_cores : by_memory))
    at_once_why="$at_once tests at once ($cores cores, $(gib "$available") GB free of $(gib "${total:-$available}") GB;"
    at_once_why+=" a test of this build takes up to ~$(gib $((per * 1024))) GB)"
}

# gib KB: the size in GiB with one decimal.
gib() {
    local tenths=$((($1 * 10 + 524288) / 1048576))
    echo "$((tenths / 10)).$((tenths % 10))"
}
