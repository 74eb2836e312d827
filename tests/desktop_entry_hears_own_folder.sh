#!/usr/bin/env bash
# Started as its desktop entry says, from a home folder that holds a stray "bokstäver" (raw
# recordings, say), the window plays the own folder's recording; started from a shell in that
# home folder, the relative folder comes first, as it always has.
#   desktop_entry_hears_own_folder.sh LJUDORA DESKTOP_FILE   (X server and sound server given)
set -euo pipefail
program=$1
desktop=$2
home=$(mktemp -d)
app= recorder=
trap 'kill $app $recorder 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config
own=$XDG_DATA_HOME/ljudora/bokstäver
mkdir -p "$own" "$home/bokstäver"
tone() { # FREQUENCY MP3
    /usr/bin/python3 - "$1" "$home/tone.wav" <<'PY'
import math, struct, sys, wave
frequency, path = float(sys.argv[1]), sys.argv[2]
with wave.open(path, "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(44100)
    w.writeframes(b"".join(struct.pack("<h", int(16000 * math.sin(2 * math.pi * frequency * i / 44100)))
                           for i in range(int(44100 * 0.8))))
PY
    lame --quiet "$home/tone.wav" "$2"
}
tone 440 "$own/a.mp3"
tone 1500 "$home/bokstäver/a.mp3"

exec_line=$(sed -n 's/^Exec=//p' "$desktop")
path=$(sed -n 's/^Path=//p' "$desktop")
[ "${exec_line%% *}" = ljudora ] || { echo "unexpected Exec: $exec_line"; exit 1; }

# The pitch heard when "a" is typed at the window started by COMMAND in FOLDER.
heard_pitch() { # FOLDER
    (cd "$1" && exec "$program" ${exec_line#ljudora}) 2>"$home/log" &
    app=$!
    win=
    for _ in $(seq 300); do
        win=$(xdotool search --onlyvisible --name '^Ljudora$' 2>/dev/null | head -1) && [ -n "$win" ] && break
        kill -0 $app 2>/dev/null || { echo "the program ended:"; cat "$home/log"; exit 1; }
        sleep 0.1
    done
    [ -n "$win" ] || { echo "no window"; exit 1; }
    parec -d private.monitor --raw --format=s16le --rate=44100 --channels=1 >"$home/heard.raw" &
    recorder=$!
    sleep 0.5
    xdotool windowfocus --sync "$win"
    xdotool type --delay 50 a
    xdotool key Return
    sleep 2.5
    kill $recorder $app
    wait $recorder $app 2>/dev/null || true
    recorder= app=
    # Zero crossings of the loud part: twice the pitch.
    /usr/bin/python3 - "$home/heard.raw" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
s = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
peak = max((abs(v) for v in s), default=0)
loud = [i for i, v in enumerate(s) if abs(v) > peak / 2]
if peak < 100 or not loud:
    print(0)
    sys.exit()
part = s[loud[0] : loud[-1]]
crossings = sum(1 for a, b in zip(part, part[1:]) if (a < 0) != (b < 0))
print(round(crossings / 2 / (len(part) / 44100)))
PY
}

from_entry=$(heard_pitch "${path:-$home}")
from_shell=$(heard_pitch "$home")
echo "started as the desktop entry: ${from_entry} Hz; from a shell in the home folder: ${from_shell} Hz"
[ -n "$path" ] || { echo "the desktop entry names no folder to start in"; exit 1; }
(( from_entry > 400 && from_entry < 480 )) || { echo "not the own recording (440 Hz)"; exit 1; }
(( from_shell > 1400 && from_shell < 1600 )) || { echo "not the relative folder (1500 Hz)"; exit 1; }
