# Sourced by the scripts that install Debian packages (scripts/setup,
# scripts/bench): apt_get ARGS... runs apt-get ARGS with $sudo.
# Another set-up started beside this one (scripts/test in a second clone,
# scripts/run next to scripts/test), or the user's own apt-get, may hold the
# package locks: apt_get waits for it, saying so, instead of failing.
# apt-get waits for the dpkg lock itself (DPkg::Lock::Timeout); the lists
# lock that 'update' takes is not covered by it, so a run refused a lock is
# tried again until the same bound.
lock_wait=900
apt_get() {
  local out rc start=$SECONDS
  out=$(mktemp)
  while true; do
    rc=0
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=$lock_wait "$@" 2>&1 | tee "$out" || rc=${PIPESTATUS[0]}
    if [ "$rc" -eq 0 ] || ! grep -q 'Could not get lock' "$out" || [ $((SECONDS - start)) -ge $lock_wait ]; then
      rm -f "$out"
      return "$rc"
    fi
    echo "${apt_get_caller:-setup}: another apt-get holds the package lock; waiting for it (up to $((lock_wait / 60)) minutes)"
    sleep 5
  done
}
