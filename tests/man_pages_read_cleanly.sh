#!/usr/bin/env bash
# Fails when a manual page makes man or groff warn (as lintian checks them).
set -euo pipefail
status=0
for page in "$1"/*.1; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$out" ] || { echo "$page: $out"; status=1; }
done
exit $status
