#!/usr/bin/env bash
# Fails when a manual page makes man or groff warn (as lintian checks them), when a page has no
# Swedish twin in sv/ (or a Swedish page no English one), or when the twins name different
# options.
#   man_pages_read_cleanly.sh MAN_FOLDER
set -euo pipefail
status=0
for page in "$1"/*.1 "$1"/sv/*.1; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$out" ] || { echo "$page: $out"; status=1; }
done

# The options a page names: --long ones and -h (the source writes them \-\-help).
options() {
    sed 's/\\-/-/g' "$1" | grep -oE -- '(^|[^[:alnum:]-])--?[a-zA-Z][a-zA-Z-]*' |
        sed -E 's/^[^-]*//' | grep -E -- '^--|^-[a-zA-Z]$' | sort -u
}
for page in "$1"/*.1; do
    twin=$1/sv/$(basename "$page")
    if [ ! -f "$twin" ]; then echo "$page: no Swedish twin $twin"; status=1; continue; fi
    if ! diff <(options "$page") <(options "$twin") >/dev/null; then
        echo "$page and $twin name different options:"
        diff <(options "$page") <(options "$twin") | grep '^[<>]' || true
        status=1
    fi
done
for twin in "$1"/sv/*.1; do
    [ -f "$1/$(basename "$twin")" ] || { echo "$twin: no English page"; status=1; }
done
[ $status = 0 ] && echo "$(ls "$1"/*.1 "$1"/sv/*.1 | wc -l) pages, each with its twin"
exit $status
