#!/usr/bin/env bash
# Ghosts of several kinds placed by the story: the built program plays the
# pad script on the template content's variant whose first mission puts a
# ghost of each of several kinds of groups B, C and D in room A, in a fresh
# temporary home. Each appears with its behaviour tree, fights and meets
# the Finder's photos, and comes again in a second wave by another act.
# The run must print the script's "# expect:" lines in order and end by
# the script's close, with exit code 0, its shutdown line, no sanitizer
# report, no failed debug check and no failed look-up or load, and its
# trees must have decided acts enough. Its frame figures are printed.
#   program_ghost_kinds_route_test.sh QRVN BUILDER SCRIPT [SECONDS]
set -u
exe=$1
builder=$2
script=$3
limit=${4:-240}
. "$(dirname "$0")/program_routes_common.sh"
route_setup --ghost-kinds

route_start "$script" kinds
route_wait_end "the ghost kinds run"

# Each placed kind's tree decided acts of its own over both waves (its
# approach, strafes, attacks and grapples, the second wave's way in, its
# reactions to the photos), by the figure "stats: acts decided by
# character type: TYPE COUNT, ...": at least two for each and 60 in all
# (the first wave alone, placed facing away, spent its time turning and
# came to 46).
acts=$(grep '^stats: acts decided by character type:' "$home/user/kinds.stats") || fail "no acts figure in the stats"
echo "$acts"
total=0
for type in 30 35 45 48 49 60 62 68 69 70 42 65; do
    count=$(sed -nE "s/^stats: acts decided by character type:.*[ ,]$type ([0-9]+)(,.*)?$/\1/p" <<<"$acts")
    [ -n "$count" ] && [ "$count" -ge 2 ] || fail "the tree of type $type decided ${count:-no} acts, fewer than 2"
    total=$((total + count))
done
[ "$total" -ge 60 ] || fail "the placed kinds' trees decided $total acts in all, fewer than 60"
# The photos take whoever their frames hold: at least half the twelve
# kinds fall over the route (in either wave).
fallen=$(sed -nE 's/^ghost: defeated, type ([0-9]+), id [0-9]+$/\1/p' "$log" | sort -u | tr '\n' ' ')
echo "kinds defeated: $fallen"
[ "$(wc -w <<<"$fallen")" -ge 6 ] || fail "fewer than six kinds fell to the Finder's photos: ${fallen:-none}"
# TORIKO and OUSE2 bring their effect packs with their sets: each started
# her type's standing effect from it as she was made (her body's parts, her
# bubbles); OUSE brings hers, from which the story's spawn of her starts
# her mist; by the figure "stats: effect kinds started: KIND N, ...".
kinds=$(grep '^stats: effect kinds started:' "$home/user/kinds.stats") || fail "no effect kinds figure in the stats"
echo "$kinds"
for kind in TorikoCommon BossBubble BossMist; do
    grep -qE "[ ,]$kind [0-9]+(,|$)" <<<"$kinds" || fail "no $kind effect started"
done
echo "the ghosts of each kind appeared with their trees, fought, came again in a second wave and met the Finder's photos"
