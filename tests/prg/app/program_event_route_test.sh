#!/usr/bin/env bash
# The first mission's start events: the built program plays the pad script
# on the template content's --movie-and-texts variant in a fresh temporary
# home. From a new game the opening cutscene and the mission's movie are
# each skipped from their skip menus, and the tutorial line with its button
# icon and the document of two pages are read. The script's "# expect:"
# lines must come in order, and the script's own end (its close) must end
# the program cleanly: exit code 0, its shutdown line, no sanitizer report,
# no failed debug check and no failed look-up or load. The run's frame
# figures must show the in-game window's opening curves and the document's
# text features laid out and drawn.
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

# The run's figures ("stats: layout animated values applied per kind: ...,
# KIND N, ..." and "stats: layout text: ..., WHAT N, ..."): the in-game
# window's opening curves wrote each kind of value they animate, and the
# document's pages reached each piece of the text path they carry.
stats=$home/user/events.stats
figure() {
    sed -nE "s/^stats: $1: (.*, )?$2 ([0-9]+)(,.*)?$/\2/p" "$stats"
}
for kind in transform size material "vertex colour" "texture transform" "texture pattern"; do
    n=$(figure "layout animated values applied per kind" "$kind")
    [ "${n:-0}" -gt 0 ] || fail "no $kind value animated by the in-game window's curves (${n:-no figure})"
done
for what in "line breaks" "wrapped lines" "words kept whole" "characters carried" "colour commands" \
    "aligned spans" "ruby spans" "background spans" "shadow passes" "outline passes" "fit or scroll checks"; do
    n=$(figure "layout text" "$what")
    [ "${n:-0}" -gt 0 ] || fail "the document's text reached no $what (${n:-no figure})"
done
echo "the opening cutscene and the mission's movie skipped, the message and the document read, cleanly"
