# Sourced by the program tests. progress_wait LOG LIMIT COMMAND...: runs
# COMMAND every fifth of a second until it succeeds (0), or until the
# program "$pid" has made no progress for LIMIT seconds (1): LOG has not
# grown and the program's update thread has not run. The bound is the
# program's standstill, not its running time: on a busy machine, and more
# so under the sanitizers, the game only plays slower, and a stretch of its
# walk without a log line (a walk across a room, a load) takes many times
# its usual wall time; its update passes still run, and only a program that
# stopped making progress (a deadlock, a pass that never ends, an end that
# never comes) is given up on. A game whose passes go on but whose walk
# does not is the pad script's to fail (its waits' bounds count passes).
progress_wait() {
    local log=$1 limit=$2 size last=-1 ticks last_ticks="" quiet_since=$SECONDS
    shift 2
    update_task=""
    until "$@"; do
        size=$(stat -c %s "$log" 2>/dev/null || echo 0)
        ticks=$(update_thread_ticks)
        if [ "$size" != "$last" ] || [ "$ticks" != "$last_ticks" ]; then
            last=$size
            last_ticks=$ticks
            quiet_since=$SECONDS
        elif ((SECONDS - quiet_since >= limit)); then
            program_stacks
            return 1
        fi
        sleep 0.2
    done
}

# program_stacks: prints the state of each thread of the program "$pid"
# and, with gdb, its stack, so that a standstill names the wait each thread
# stands in (a log that merely stops cannot tell a lost wake-up from a
# readiness that never comes, nor either from a machine that stood still).
# Only the stacks are left out when gdb is missing or may not attach.
program_stacks() {
    kill -0 "$pid" 2>/dev/null || return 0
    echo "---- the program's threads at the standstill ----"
    program_thread_states
    if command -v gdb >/dev/null 2>&1; then
        timeout 180 gdb -p "$pid" -batch -nx -ex 'set pagination off' \
            -ex 'thread apply all bt 40' </dev/null 2>&1 |
            grep -v -e '^\[New LWP' -e '^\[Thread debugging' -e '^Using host libthread' || true
    fi
    echo "---- end of the threads ----"
}

# program_thread_states: a line for each thread of the program "$pid", its
# name, its state and the kernel function it sleeps in, then the machine's
# free memory, load and memory and I/O pressure. A thread sleeping (S) in a
# futex waits for another of the game's threads; one in disk sleep (D), and
# pressure whose "full" share grows, wait for the machine: with no swap, a
# machine short of memory reads the programs' own pages back again and
# again, and every game on it stands still without a fault of its own.
program_thread_states() {
    local task name state wchan kind
    for task in /proc/"$pid"/task/*; do
        read -r name 2>/dev/null <"$task/comm" || continue
        state=$(sed -n 's/^State:[[:space:]]*//p' "$task/status" 2>/dev/null)
        wchan=$(cat "$task/wchan" 2>/dev/null)
        echo "thread ${task##*/} $name: ${state:-gone}, in ${wchan:-?}"
    done
    echo "machine: $(grep -m 1 '^MemAvailable:' /proc/meminfo | tr -s ' '), load $(cut -d ' ' -f 1-3 /proc/loadavg)"
    for kind in memory io; do
        [ -r "/proc/pressure/$kind" ] && echo "pressure of $kind: $(tr '\n' ' ' <"/proc/pressure/$kind")"
    done
    return 0
}

# update_thread_ticks: prints the processor time (clock ticks) the update
# thread of the program "$pid" has had so far; nothing while it has none
# (before it starts, once it has ended). Its task is found by its name once
# and then read without a new process a call.
update_thread_ticks() {
    local stat fields
    if [ -z "$update_task" ] || [ ! -r "$update_task/stat" ]; then
        update_task=$(grep -lx UpdateThread /proc/"$pid"/task/*/comm 2>/dev/null | head -n 1)
        update_task=${update_task%/comm}
        [ -n "$update_task" ] || return 0
    fi
    read -r stat 2>/dev/null <"$update_task/stat" || return 0
    # The fields after the name in parentheses: utime and stime are the
    # 12th and 13th of them.
    read -ra fields <<<"${stat##*) }"
    echo $((fields[11] + fields[12]))
}

# program_ended: true once the program "$pid" is gone.
program_ended() {
    ! kill -0 "$pid" 2>/dev/null
}

# log_holds_or_ended LINE: true once "$log" holds LINE (a fixed string) or
# the program is gone; the caller tells the two apart afterwards.
log_holds_or_ended() {
    grep -qF -- "$1" "$log" || program_ended
}
