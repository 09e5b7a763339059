#!/usr/bin/env bash
# The built program's command line: --help lists the options and exits 0;
# an unknown option exits 2 at once, with its message, before anything
# starts (no single-instance lock, no window).
#   program_options_test.sh QRVN
set -uo pipefail
qrvn=${1:?usage: program_options_test.sh QRVN}
help=$("$qrvn" --help) || { echo "--help failed"; exit 1; }
grep -q -- '--content' <<<"$help" || { echo "--help does not list --content"; exit 1; }
message=$(timeout 10 "$qrvn" --no-such-option 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] || { echo "unknown option: exit $status, expected 2"; exit 1; }
grep -q 'unknown option --no-such-option' <<<"$message" || { echo "unknown option: message '$message'"; exit 1; }
echo "program options: ok"
