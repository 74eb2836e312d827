#!/usr/bin/env bash
# Fails when the screenshot's size differs from the one the metainfo gives for it.
#   screenshot_matches_metainfo.sh METAINFO PNG
set -euo pipefail
want=$(sed -n 's/.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)".*/\1x\2/p' "$1")
have=$(identify -format '%wx%h' "$2")
[ "$want" = "$have" ] || { echo "metainfo says $want, $2 is $have"; exit 1; }
