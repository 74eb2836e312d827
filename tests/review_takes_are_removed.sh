#!/usr/bin/env bash
# The recorder's review folder ($TMPDIR/ljudora-egna-ljud-XXXXXX) goes when the recorder ends by
# a signal to end (SIGTERM, SIGINT, SIGHUP), stays while it lives, and one left by a recorder
# killed outright (SIGKILL) is removed at the next start.
#   review_takes_are_removed.sh PROGRAM
set -euo pipefail
program=$1
export TMPDIR=${TMPDIR:-/tmp}/review-test.$$
mkdir -p "$TMPDIR"
trap 'rm -rf "$TMPDIR"' EXIT
failed=0
fail() { echo "FAIL $1"; failed=1; }

folders() { find "$TMPDIR" -maxdepth 1 -name 'ljudora-egna-ljud-*' -type d | sort; }

# Starts the recorder; its pid in $pid, its review folder in $folder.
start() {
  local before; before=$(folders)
  "$program" 2>>"$TMPDIR/stderr" &
  pid=$!
  folder=
  for _ in $(seq 100); do
    folder=$(comm -13 <(echo "$before") <(folders) | head -1)
    [ -n "$folder" ] && [ -e "$folder/.lock" ] && return 0
    sleep 0.1
  done
  fail "no review folder after starting"; return 1
}

for signal in TERM INT HUP; do
  start
  kill -"$signal" "$pid"
  rc=0; timeout 10 tail --pid="$pid" -f /dev/null || rc=$?
  [ $rc = 0 ] || fail "SIG$signal: still running after 10 s"
  wait "$pid" || true
  [ ! -e "$folder" ] && echo "ok   SIG$signal: review folder removed" ||
    fail "SIG$signal: $folder left behind"
done

start; killed=$folder
kill -KILL "$pid"; wait "$pid" 2>/dev/null || true
[ -d "$killed" ] || fail "SIGKILL: the folder should still be there to test the next start"
start; first=$pid firstFolder=$folder
[ ! -e "$killed" ] && echo "ok   SIGKILL: the next start removed $killed" ||
  fail "SIGKILL: the next start left $killed"
# A second recorder leaves the first one's folder alone.
start
[ -d "$firstFolder" ] && echo "ok   a live recorder's folder stays" ||
  fail "a second start removed the folder of a live recorder"
kill -TERM "$pid" "$first"; wait "$pid" "$first" || true
[ -z "$(folders)" ] || fail "left behind: $(folders)"
if [ -s "$TMPDIR/stderr" ]; then echo "the recorder said:"; cat "$TMPDIR/stderr"; fi
exit $failed
