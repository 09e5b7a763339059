#!/usr/bin/env bash
# The ghost trace: the built program plays the pad script on the template
# content's variant whose first mission reserves the character bank's slots
# for ghosts and gives the stage's zone a trace route, in a fresh temporary
# home. Room A's far end, another zone of the encounters' zone map, draws
# an encounter group as she walks into it. The player's sense brings the
# ghost trace's SHADOW onto the stage's trace route, and it is sent away as her sense ends. The run must print the script's "# expect:" lines in order and end
# by the script's close, with exit code 0, its shutdown line, no sanitizer
# report, no failed debug check and no failed look-up or load. Its frame
# figures are printed.
#   program_ghost_encounter_route_test.sh QRVN BUILDER SCRIPT [SECONDS]
set -u
exe=$1
builder=$2
script=$3
limit=${4:-240}
. "$(dirname "$0")/program_routes_common.sh"
route_setup --ghost-encounters

route_start "$script" ghosts
route_wait_end "the ghost encounter run"
echo "the trace's ghost came and went with her sense"
