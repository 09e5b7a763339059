#!/usr/bin/env bash
# Death and retry: the built program plays the pad script on the template
# content's variant in which room B's ghost fights (she turns on the player
# and rushes her) in a fresh temporary home. The player walks into room B
# and stands until the ghost has killed her, the game over menu's retry
# puts her back at the save point, and she plays on from there through the
# door again. The run must print the script's "# expect:" lines in order
# and end by the script's close, with exit code 0, its shutdown line, no
# sanitizer report, no failed debug check and no failed look-up or load.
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
echo "the ghost killed the player, the game over menu's retry put her back at the save point, and play went on"
