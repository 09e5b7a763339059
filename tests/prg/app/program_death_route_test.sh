#!/usr/bin/env bash
# Death and retry: the built program plays the pad script on the template
# content's variant in which room B's ghost fights (she turns on the player
# and rushes her) in a fresh temporary home. The player walks into room B
# and stands until the ghost has killed her, the game over menu's retry
# puts her back at the save point, and she plays on from there through the
# door again. Each hit on her is named by the damage act it gives, and one
# gives an act at least. The run must print the script's "# expect:" lines
# in order and end by the script's close, with exit code 0, its shutdown
# line, no sanitizer report, no failed debug check and no failed look-up or
# load.
# Its frame figures are printed.
#   program_death_route_test.sh QRVN BUILDER SCRIPT [SECONDS]
set -u
exe=$1
builder=$2
script=$3
limit=${4:-240}
. "$(dirname "$0")/program_routes_common.sh"
route_setup --fighting-ghost

route_start "$script" death
route_wait_end "the death run"

# The hits before her death, by the damage rule (death_route.pad gives its
# derivation): the life she starts with, the rush's damage, and what a hit
# may take wet (floor(250 x (1 + 0.100000024 w)), 0 <= w < 1), soaked
# (250 x 1.2), and wet by at least one hit's 0.3.
kLife=750
kRush=250
kMostWet=274
kSoaked=300
kLeastAfterAHit=257
mapfile -t lives < <(sed -n '/^player: dies$/q; s/^player: hit points \([0-9]*\) of '$kLife'$/\1/p' "$log")
[ ${#lives[@]} -eq 3 ] || fail "three hits before her death, not ${#lives[@]} (${lives[*]})"
[ "${lives[2]}" -eq 0 ] || fail "the third hit left her ${lives[2]} hit points"
before=$kLife
least=$kRush
for k in 0 1; do
    loss=$((before - lives[k]))
    if [ "$loss" -ne $kSoaked ] && { [ "$loss" -lt $least ] || [ "$loss" -gt $kMostWet ]; }; then
        fail "hit $((k + 1)) took $loss hit points: the damage rule allows $least to $kMostWet, or $kSoaked soaked"
    fi
    echo "hit $((k + 1)) took $loss hit points"
    before=${lives[k]}
    # The next hit finds her at least as wet, and wet by this hit too.
    [ "$loss" -gt $kLeastAfterAHit ] && least=$loss || least=$kLeastAfterAHit
done
# Each hit is named by the damage act it gives; the rush's kind gives one.
mapfile -t acts < <(sed -n '/^player: dies$/q; s/^player: hit, damage act \(.*\)$/\1/p' "$log")
[ ${#acts[@]} -eq 3 ] || fail "three hits named by their damage act before her death, not ${#acts[@]} (${acts[*]})"
for act in "${acts[@]}"; do
    case $act in light | heavy | knock-down | none) ;; *) fail "a hit named by no damage act: $act" ;; esac
done
[[ " ${acts[*]} " =~ \ (light|heavy|knock-down)\  ]] || fail "no hit gave a damage act (${acts[*]})"
echo "the hits' damage acts: ${acts[*]}"
echo "the ghost killed the player, the game over menu's retry put her back at the save point, and play went on"
