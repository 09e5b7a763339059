#!/usr/bin/env bash
# The first mission's start events: the built program plays the pad script
# on the template content's --movie-and-texts variant in a fresh temporary
# home. From a new game the opening cutscene and the mission's movie are
# each skipped from their skip menus, and the tutorial line with its button
# icon and the document of two pages are read. The script's "# expect:"
# lines must come in order, and the script's own end (its close) must end
# the program cleanly: exit code 0, its shutdown line, no sanitizer report,
# no failed debug check and no failed look-up or load. The run's frame
# figures are printed.
#   program_event_route_test.sh QRVN BUILDER SCRIPT [SECONDS]
set -u
exe=$1
builder=$2
script=$3
limit=${4:-240}
. "$(dirname "$0")/program_routes_common.sh"
route_setup --movie-and-texts

route_start "$script" events
route_wait_end "the event run"
echo "the opening cutscene and the mission's movie skipped, the message and the document read, cleanly"
