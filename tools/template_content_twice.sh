#!/usr/bin/env bash
# Builds the template content set twice into fresh folders and fails unless
# both hold the same files with the same bytes.
#   template_content_twice.sh BUILDER
set -euo pipefail
builder=${1:?usage: template_content_twice.sh BUILDER}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$builder" "$work/first"
"$builder" "$work/second"
diff -r "$work/first" "$work/second"
echo "template content: both builds are identical"
