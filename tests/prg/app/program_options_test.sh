#!/usr/bin/env bash
# The built program's command line: --help lists the options and exits 0;
# an unknown option, a pad script with a bad line and a figures file that
# cannot be written exit 2 at once, with their message, before anything
# starts (no single-instance lock, no window).
#   program_options_test.sh QRVN
set -uo pipefail
qrvn=${1:?usage: program_options_test.sh QRVN}
help=$("$qrvn" --help) || { echo "--help failed"; exit 1; }
grep -q -- '--content' <<<"$help" || { echo "--help does not list --content"; exit 1; }
[ "$("$qrvn" -h)" = "$help" ] || { echo "-h does not print what --help prints"; exit 1; }
# --stats is told with every kind of line it writes, not only the times.
for figure in 'arenas' 'each pass' 'refused draws' 'effects queued' 'each room' 'rain drops'; do
  grep -q -- "$figure" <<<"$help" || { echo "--help does not say that --stats writes $figure"; exit 1; }
done
message=$(timeout 10 "$qrvn" --no-such-option 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] || { echo "unknown option: exit $status, expected 2"; exit 1; }
grep -q 'unknown option --no-such-option' <<<"$message" || { echo "unknown option: message '$message'"; exit 1; }

# A pad script is read whole before anything starts: its first bad line
# stops the program with FILE:LINE: and exit 2.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
printf '# walk\n60 start\n70 jump\n' >"$folder/bad.pad"
message=$(timeout 10 "$qrvn" --pad-script "$folder/bad.pad" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] || { echo "bad pad script: exit $status, expected 2"; exit 1; }
grep -qF "$folder/bad.pad:3: unknown button 'jump'" <<<"$message" || { echo "bad pad script: message '$message'"; exit 1; }
message=$(timeout 10 "$qrvn" --pad-script "$folder/missing.pad" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] || { echo "missing pad script: exit $status, expected 2"; exit 1; }
message=$(timeout 10 "$qrvn" --stats "$folder/no/such/folder/stats.txt" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] || { echo "unwritable stats file: exit $status, expected 2"; exit 1; }
grep -qF -- "--stats: $folder/no/such/folder/stats.txt cannot be written" <<<"$message" || { echo "stats: message '$message'"; exit 1; }
echo "program options: ok"
