#!/usr/bin/env bash
# Ghosts of several kinds placed by the story: the built program plays the
# pad script on the template content's variant whose first mission puts a
# ghost of each of several kinds of groups C and D in room A, in a fresh
# temporary home. Each appears with its behaviour tree, stands and falls
# to the Finder's photos. The run must print the script's "# expect:"
# lines in order and end by the script's close, with exit code 0, its
# shutdown line, no sanitizer report, no failed debug check and no failed
# look-up or load. Its frame figures are printed.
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
echo "the ghosts of each kind appeared with their trees and fell to the Finder's photos"
