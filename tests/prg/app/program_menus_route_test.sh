#!/usr/bin/env bash
# Every in-game menu: the built program plays the pad script on the
# template content in a fresh temporary home. The pause menu with each of
# its option pages and its manual, the map, and the inventory with each of
# its pages and the lists on them are opened, their cursors walked and
# closed; the mission is then played to its result. The script's
# "# expect:" lines must come in order, and the script's own end (its
# close) must end the program cleanly: exit code 0, its shutdown line, no
# sanitizer report, no failed debug check and no failed look-up or load.
# The run's frame figures are printed.
#   program_menus_route_test.sh QRVN BUILDER SCRIPT [SECONDS]
set -u
exe=$1
builder=$2
script=$3
limit=${4:-240}
. "$(dirname "$0")/program_routes_common.sh"
route_setup

route_start "$script" menus
route_wait_end "the menus run"
echo "every in-game menu opened, walked and closed, and the mission played to its result, cleanly"
