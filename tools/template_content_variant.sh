#!/usr/bin/env bash
# Builds the template content set and one of its variants and fails unless
# they differ in the files given alone (the --fighting-ghost variant puts
# room B's ghost in the fighting act instead of the standing one, in the
# first mission's story; the --movie-and-texts variant has that story's start
# play the mission's movie and show its texts after the cutscene; the
# --ghost-encounters variant asks that story for
# the ghosts' bank set and a trace route and gives the route graph a path; the --ghost-lineup variant has that story
# load and put ghosts of groups E and F): a variant must leave every other
# route's content as it is, and must change something.
#   template_content_variant.sh BUILDER OPTION FILE...
set -euo pipefail
builder=${1:?usage: template_content_variant.sh BUILDER OPTION FILE...}
option=${2:?usage: template_content_variant.sh BUILDER OPTION FILE...}
shift 2
[ $# -gt 0 ] || { echo "usage: template_content_variant.sh BUILDER OPTION FILE..."; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$builder" "$work/default" >/dev/null
"$builder" "$option" "$work/variant" >/dev/null
changed=$(diff -rq "$work/default" "$work/variant" | sed "s|$work/default/||; s| and .*||; s|^Files ||" | sort || true)
wanted=$(printf '%s\n' "$@" | sort)
if [ "$changed" != "$wanted" ]; then
    echo "FAIL: the $option variant differs in: ${changed:-nothing}"
    exit 1
fi
echo "template content: the $option variant differs in $* alone"
