#!/usr/bin/env bash
# Builds the template content set and one of its variants and fails unless
# they differ in the first mission's story alone (--fighting-ghost puts room
# B's ghost in the fighting act instead of the standing one;
# --movie-and-texts has the start play the mission's movie and show its
# texts after the cutscene): a variant must leave every other route's
# content as it is, and must change something.
#   template_content_variant.sh BUILDER VARIANT
set -euo pipefail
builder=${1:?usage: template_content_variant.sh BUILDER VARIANT}
variant=${2:?usage: template_content_variant.sh BUILDER VARIANT}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$builder" "$work/default" >/dev/null
"$builder" "$variant" "$work/variant" >/dev/null
changed=$(diff -rq "$work/default" "$work/variant" | sed "s|$work/default/||; s| and .*||; s|^Files ||" || true)
if [ "$changed" != "story/m01a.spd" ]; then
    echo "FAIL: the $variant variant differs in: ${changed:-nothing}"
    exit 1
fi
echo "template content: the $variant variant differs in the first mission's story alone"
