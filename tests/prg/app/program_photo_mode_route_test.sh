#!/usr/bin/env bash
# Photo mode entered, a filter and a character row changed, the menu hidden
# and shown, and left: the built program plays the pad script on the
# template content in a temporary home that holds the template's replayed
# game (the first mission cleared, which opens photo mode). The run must
# print the script's "# expect:" lines in order and end by the script's
# close, with exit code 0, its shutdown line, no sanitizer report, no
# failed debug check and no failed look-up or load. Its frame figures are
# printed.
#   program_photo_mode_route_test.sh QRVN BUILDER SCRIPT [SECONDS]
set -u
exe=$1
builder=$2
script=$3
limit=${4:-240}
. "$(dirname "$0")/program_routes_common.sh"
route_setup
route_saved_game --replayed-game

route_start "$script" photo
route_wait_end "the photo-mode run"
# The night camera's filter drew the CCTV noise filter's four passes in a
# frame, by the "stats: pass NAME: draws mean M, worst W" line.
cctv=$(sed -nE 's/^stats: pass CCTV Noise Filter: draws mean [0-9.]+, worst ([0-9]+);.*/\1/p' "${log%.log}.stats")
[ -n "$cctv" ] || fail "the CCTV noise filter never drew"
[ "$cctv" -ge 4 ] || fail "no frame drew the CCTV noise filter's four passes (at most $cctv)"
echo "photo mode opened over the replayed game, its filter and a character row changed, its menu hidden and shown, and play came back"
