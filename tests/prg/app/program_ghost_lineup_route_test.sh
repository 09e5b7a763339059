#!/usr/bin/env bash
# Ghosts of groups E and F: the built program plays the pad script on the
# template content's variant whose first mission puts a line-up of them
# ahead of the player in room A, in a fresh temporary home. Each appears
# with its tree built and stands; a photo of the line-up defeats all but
# ISAME_LOW, and the second wave put in the fallen ones' place falls to the
# next photos. The run must print the script's "# expect:" lines in order and
# its "# expect anywhere:" lines, and end by the script's close, with exit
# code 0, its shutdown line, no sanitizer report, no failed debug check and
# no failed look-up or load, and KILLER's torch must have queued its point
# light. Its frame figures are printed.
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
echo "the line-up's ghosts of groups E and F appeared and stood, a photo defeated all but ISAME_LOW, and the second wave came and fell"
