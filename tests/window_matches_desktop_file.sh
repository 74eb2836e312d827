#!/usr/bin/env bash
# The running window names itself as its desktop file says, so a taskbar matches the two,
# and carries an icon of its own.
#   window_matches_desktop_file.sh PROGRAM DESKTOP_FILE [TITLE_PATTERN]   (under an X server)
set -euo pipefail
program=$1
desktop=$2
title=${3:-^Ljudora$}
log=$(mktemp)
PULSE_SERVER=unix:/nonexistent/ljudora-test-socket "$program" 2>"$log" &
app=$!
trap 'kill $app 2>/dev/null || true; rm -f "$log"' EXIT

# What a failure needs to be understood: whether the program still runs and where it waits,
# what it said, and which windows the server has.
explain() {
    echo "$1"
    if kill -0 $app 2>/dev/null; then
        echo "the program still runs: $(ps -o stat=,wchan:32= -p $app 2>/dev/null || true)"
        if command -v gdb >/dev/null; then
            timeout 30 gdb -p $app -batch -ex 'thread apply all bt 12' 2>/dev/null |
                grep -E '^(Thread|#)' || true
        fi
    else
        wait $app && echo "the program has ended" || echo "the program has ended, status $?"
    fi
    echo "its output:"
    cat "$log"
    echo "the server's windows:"
    xwininfo -root -tree 2>&1 | grep -v 'has no name' | head -40 || true
    exit 1
}

# A window shows within a fraction of a second; the wait is long for a loaded machine and
# sanitizer builds, and ends at once if the program dies.
win=
for _ in $(seq 300); do
    win=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -1) && [ -n "$win" ] && break
    kill -0 $app 2>/dev/null || explain "the program ended before its window appeared"
    sleep 0.1
done
[ -n "$win" ] || explain "no window appeared"

wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wanted" ] || { echo "no StartupWMClass in $desktop"; exit 1; }
# WM_CLASS(STRING) = "ljudora", "Ljudora": instance, then class. Read until both are there:
# a busy machine may show the window before the server has every property.
class= icon=
for _ in $(seq 50); do
    class=$(xprop -id "$win" WM_CLASS 2>/dev/null | sed -n 's/.*= ".*", "\(.*\)"$/\1/p' || true)
    icon=$(xprop -id "$win" -notype _NET_WM_ICON 2>/dev/null | head -c 200 || true)
    [ "$class" = "$wanted" ] && [[ $icon == *"_NET_WM_ICON"*"="* ]] && break
    sleep 0.1
done
[ "$class" = "$wanted" ] || explain "window class '$class', desktop file says '$wanted'"
[[ $icon == *"_NET_WM_ICON"*"="* ]] || explain "the window has no icon: $icon"
echo "window class $class, with an icon"
