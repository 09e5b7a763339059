# Sourced by the program tests. progress_wait LOG LIMIT COMMAND...: runs
# COMMAND every fifth of a second until it succeeds (0), or until LOG has
# not grown for LIMIT seconds (1). The bound is the program's silence, not
# its running time: on a busy machine the game only plays slower and keeps
# writing its log, and only a program that stopped making progress is
# given up on.
progress_wait() {
    local log=$1 limit=$2 size last=-1 quiet_since=$SECONDS
    shift 2
    until "$@"; do
        size=$(stat -c %s "$log" 2>/dev/null || echo 0)
        if [ "$size" != "$last" ]; then
            last=$size
            quiet_since=$SECONDS
        elif ((SECONDS - quiet_since >= limit)); then
            return 1
        fi
        sleep 0.2
    done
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
