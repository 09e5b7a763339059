#!/usr/bin/env bash
# Builds the template content set and its --fighting-ghost variant and fails
# unless they differ in the first mission's story alone (whose variant puts
# room B's ghost in the fighting act instead of the standing one): the
# variant must leave every other route's content as it is, and must change
# something.
#   template_content_variant.sh BUILDER
set -euo pipefail
builder=${1:?usage: template_content_variant.sh BUILDER}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$builder" "$work/default" >/dev/null
"$builder" --fighting-ghost "$work/fighting" >/dev/null
changed=$(diff -rq "$work/default" "$work/fighting" | sed "s|$work/default/||; s| and .*||; s|^Files ||" || true)
if [ "$changed" != "story/m01a.spd" ]; then
    echo "FAIL: the variant differs in: ${changed:-nothing}"
    exit 1
fi
echo "template content: the fighting-ghost variant differs in the first mission's story alone"
