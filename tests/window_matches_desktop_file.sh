#!/usr/bin/env bash
# The running window names itself as its desktop file says, so a taskbar matches the two,
# and carries an icon of its own.
#   window_matches_desktop_file.sh LJUDORA DESKTOP_FILE      (under an X server)
set -euo pipefail
program=$1
desktop=$2
PULSE_SERVER=unix:/nonexistent/ljudora-test-socket "$program" &
app=$!
trap 'kill $app 2>/dev/null || true' EXIT
win=
for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name '^Ljudora$' 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || { echo "no window appeared"; exit 1; }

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
[ "$class" = "$wanted" ] || { echo "window class '$class', desktop file says '$wanted'"; exit 1; }
[[ $icon == *"_NET_WM_ICON"*"="* ]] || { echo "the window has no icon: $icon"; exit 1; }
echo "window class $class, with an icon"
