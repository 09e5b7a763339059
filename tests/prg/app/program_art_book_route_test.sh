#!/usr/bin/env bash
# The digital art book: the built program plays the pad script on the
# template content in a fresh temporary home. From the title menu the art
# book opens; its categories, a chapter's cover, pages and zoom, and the
# sound track's tracks are walked, and the art book left for the title
# menu. The script's "# expect:" lines must come in order, and the script's
# own end (its close) must end the program cleanly: exit code 0, its
# shutdown line, no sanitizer report, no failed debug check and no failed
# look-up or load. The run's frame figures are printed; among them the
# zoom's blur pane must have drawn and its opening curves animated it.
#   program_art_book_route_test.sh QRVN BUILDER SCRIPT [SECONDS]
set -u
exe=$1
builder=$2
script=$3
limit=${4:-240}
. "$(dirname "$0")/program_routes_common.sh"
route_setup

route_start "$script" art_book
route_wait_end "the art book route"
# The enlarged view's backdrop is a blur pane: its draws reach the layout
# renderer as blur nodes ("stats: layout draw nodes per kind: ..., blur N, ...").
blurs=$(sed -nE 's/^stats: layout draw nodes per kind: .*, blur ([0-9]+),.*/\1/p' "$home/user/art_book.stats")
[ -n "$blurs" ] || fail "no figure of the layout's blur nodes"
[ "$blurs" -gt 0 ] || fail "the zoom's blur pane was never drawn"
# The zoom's opening curves grow its window, fade it and its picture in and
# slide the picture's texture into place ("stats: layout animated values applied per
# kind: transform T, ..., material M, ..., texture transform X, ...").
for kind in transform material "texture transform"; do
    n=$(sed -nE "s/^stats: layout animated values applied per kind: (.*, )?$kind ([0-9]+)(,.*)?$/\2/p" \
        "$home/user/art_book.stats")
    [ "${n:-0}" -gt 0 ] || fail "the zoom's opening animated no $kind value (${n:-no figure})"
done
echo "the art book opened from the title menu, its pages and sound track walked and left, cleanly"
