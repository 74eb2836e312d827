#!/usr/bin/env bash
# Every program answers --help and --version in Swedish with no display at all, and a window
# program that has no display to open its window on says so in one line and fails.
#   programs_answer_without_a_display.sh BIN_FOLDER
set -euo pipefail
bin=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
fail() { echo "$1"; echo "stdout:"; cat "$out"; echo "stderr:"; cat "$err"; exit 1; }

for program in ljudora ljudora-egna-ljud ljudora-clips ljudora-render; do
    rc=0; LC_ALL=sv_SE.UTF-8 timeout 20 "$bin/$program" --help >"$out" 2>"$err" || rc=$?
    [ $rc = 0 ] || fail "$program --help: exit $rc"
    grep -q '^Användning' "$out" || fail "$program --help: no Swedish usage"
    rc=0; timeout 20 "$bin/$program" --version >"$out" 2>"$err" || rc=$?
    [ $rc = 0 ] || fail "$program --version: exit $rc"
    [[ $(cat "$out") =~ ^$program\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$program --version"
    [ ! -s "$err" ] || fail "$program --version wrote to stderr"
done

for program in ljudora ljudora-egna-ljud; do
    for display in "" ":987"; do
        rc=0; DISPLAY=$display timeout 20 "$bin/$program" >"$out" 2>"$err" || rc=$?
        # 1, not the toolkit's abort (134) or a hang (124).
        [ $rc = 1 ] || fail "$program with DISPLAY='$display': exit $rc"
        [ "$(wc -l <"$err")" = 1 ] || fail "$program with DISPLAY='$display': not one line"
        grep -q "^$program: .*skärm" "$err" || fail "$program with DISPLAY='$display'"
        echo "$program, DISPLAY='$display': $(cat "$err")"
    done
done
