#!/usr/bin/env bash
# Ghosts of groups E and F: the built program plays the pad script on the
# template content's variant whose first mission puts a line-up of them
# ahead of the player in room A, in a fresh temporary home. Each appears
# with its tree built and fights (ISAME_LOW stands) until the story stands
# it back in its row; a photo of the line-up defeats all but ISAME_LOW, and
# the second wave put in the fallen ones' place fights, stands and falls to
# the next photos. Their fights show in the motions their trees started
# (--stats: distinct motions by character type). The run must print the script's "# expect:" lines in order and
# its "# expect anywhere:" lines, and end by the script's close, with exit
# code 0, its shutdown line, no sanitizer report, no failed debug check and
# no failed look-up or load, KILLER's torch must have queued its point
# light and his knife's script must have run its instructions. Its frame
# figures are printed.
#   program_ghost_lineup_route_test.sh QRVN BUILDER SCRIPT [SECONDS]
set -u
exe=$1
builder=$2
script=$3
limit=${4:-240}
. "$(dirname "$0")/program_routes_common.sh"
route_setup --ghost-lineup

route_start "$script" lineup
route_wait_end "the ghost line-up run"
# KILLER's torch, started with him from his own effect pack, queues its
# point light into every frame it draws in, until he falls: the frames count
# them ("stats: effect point lights queued per frame: mean M, worst W").
lights=$(sed -nE 's/^stats: effect point lights queued per frame: mean [0-9.]+, worst ([0-9]+)$/\1/p' \
    "${log%.log}.stats")
[ -n "$lights" ] || fail "no figure of the effects' point lights"
[ "$lights" -gt 0 ] || fail "KILLER's torch queued no point light"

# KILLER's knife script, drawn and then run each step while he holds the
# knife, takes the script machine through its loops, scopes, slots,
# references, members, script calls, spreads and short-circuits: 67
# distinct instructions, every one of the 68 the machine has but the yield
# ("stats: script machine instructions run: N of 82").
instructions=$(sed -nE 's/^stats: script machine instructions run: ([0-9]+) of 82$/\1/p' "${log%.log}.stats")
[ -n "$instructions" ] || fail "no figure of the script machine's instructions"
[ "$instructions" -ge 67 ] || fail "the item scripts ran $instructions distinct instructions, not the knife's 67"

# The fighters' distinct motions between them: a line-up that fights turns,
# walks, strikes and warps (some 80 here), one that only stood started its
# stands, hurts and deaths (some 37).
fighters="36 37 38 39 40 50 52 54 56 59 51 53 55 57"
least_fought=60
row=$(sed -n 's/^stats: distinct motions started by character type: //p' "$home/user/lineup.stats")
[ -n "$row" ] || fail "no figure of the motions started"
fought=0
for type in $fighters; do
    n=$(tr ',' '\n' <<<"$row" | awk -v t="$type" '$1 == t { print $2 }')
    fought=$((fought + ${n:-0}))
done
echo "the line-up's fighters started $fought distinct motions ($row)"
[ "$fought" -ge "$least_fought" ] || fail "the line-up's fighters started $fought distinct motions, fewer than $least_fought: they did not fight"
# HAKAMORI's set brings his effect pack, as KILLER's does: each started his
# torch from it as he was made ("stats: effect kinds started: KIND N, ...").
kinds=$(grep '^stats: effect kinds started:' "$home/user/lineup.stats") || fail "no effect kinds figure in the stats"
echo "$kinds"
for kind in SKillerTorch HakamoriTorch; do
    grep -qE "[ ,]$kind [0-9]+(,|$)" <<<"$kinds" || fail "no $kind effect started"
done
echo "the line-up's ghosts of groups E and F appeared and fought, stood back in their rows, a photo defeated all but ISAME_LOW, and the second wave came, fought and fell"
