#!/usr/bin/env bash
# The pad's own inputs: the built program plays the pad script on the
# template content in a temporary home that holds the template's equipped
# game (the first mission at its check point, the player where the save
# point saved her, with the first mission's film and the Finder's lens
# part). The run, the right stick on the camera, the Finder's film and lens
# switches and a lens shot, the pause menu's retry and mission select,
# costume select, and the second mission's burst. The run must print the
# script's "# expect:" lines in order and end by the script's close, with
# exit code 0, its shutdown line, no sanitizer report, no failed debug check
# and no failed look-up or load. Its frame figures are printed.
#   program_input_route_test.sh QRVN BUILDER SCRIPT [SECONDS]
set -u
exe=$1
builder=$2
script=$3
limit=${4:-240}
. "$(dirname "$0")/program_routes_common.sh"
route_setup
route_saved_game --equipped-game

route_start "$script" input
route_wait_end "the input run"
echo "the run, the camera's stick, the Finder's switches, a lens shot and a burst, the pause menu's retry and costume select, cleanly"
