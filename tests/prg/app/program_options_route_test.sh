#!/usr/bin/env bash
# Options changed at the title and read back: the built program plays the
# pad script twice on the template content, in one temporary home that
# holds the template's saved game. The first run must print the script's
# "# expect:" lines in order, the second (which reads the save the first
# one wrote) its "# expect again:" lines; each ends by the script's close,
# with exit code 0, its shutdown line, no sanitizer report, no failed debug
# check and no failed look-up or load. Each run's frame figures are printed.
#   program_options_route_test.sh QRVN BUILDER SCRIPT [SECONDS]
set -u
exe=$1
builder=$2
script=$3
limit=${4:-240}
. "$(dirname "$0")/program_routes_common.sh"
route_setup
route_saved_game

route_start "$script" first
route_wait_end "the first run"
route_start "$script" second "expect again"
route_wait_end "the second run"
echo "the second run read back the options the first one changed at the title, both ended cleanly"
