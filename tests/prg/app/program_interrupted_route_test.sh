#!/usr/bin/env bash
# A run stopped by SIGINT in the middle of the mission and a second run
# that loads its save and plays on: the built program plays the first pad
# script on the template content in a fresh temporary home and is sent
# SIGINT once the script's "# expect:" lines are all in its log, in order
# (the save point's save behind it); it must end cleanly (exit code 0, its
# shutdown line). The second run, on the same home, plays the second
# script, which loads the save at the title and plays on: its "# expect:"
# lines in order, and the script's own end (its close), cleanly. No
# run may log a failed look-up or load, a sanitizer report or a failed
# debug check. Each run's frame figures are printed.
#   program_interrupted_route_test.sh QRVN BUILDER FIRST SECOND [SECONDS]
set -u
exe=$1
builder=$2
first=$3
second=$4
limit=${5:-240}
. "$(dirname "$0")/program_routes_common.sh"
route_setup

route_start "$first" interrupted
route_interrupt_after "the interrupted run" INT
route_start "$second" resumed
route_wait_end "the resumed run"
echo "the run stopped by SIGINT ended cleanly, and the next one loaded its save and played on through the door to the ghost's defeat"
