#!/usr/bin/env bash
# Installs into a scratch prefix and sounds out a word from an unrelated directory: the
# installed program must find its installed clips.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/ljudora bin/ljudora-render bin/ljudora-clips bin/ljudora-egna-ljud \
         "share/ljudora/bokstäver/a.mp3" \
         share/applications/org.example.ljudora.desktop \
         share/metainfo/org.example.ljudora.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.example.ljudora.svg \
         share/icons/hicolor/16x16/apps/org.example.ljudora.png \
         share/icons/hicolor/16x16/apps/org.example.ljudora.egnaljud.png \
         share/icons/hicolor/48x48/apps/org.example.ljudora.egnaljud.png \
         share/icons/hicolor/128x128/apps/org.example.ljudora.egnaljud.png \
         share/man/man1/ljudora.1 share/man/man1/ljudora-render.1 \
         share/man/man1/ljudora-clips.1 share/man/man1/ljudora-egna-ljud.1 \
         share/man/sv/man1/ljudora.1 share/man/sv/man1/ljudora-render.1 \
         share/man/sv/man1/ljudora-clips.1 share/man/sv/man1/ljudora-egna-ljud.1; do
    [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
cd /
out=$("$prefix/bin/ljudora-render" --out "$prefix/back.wav" back 2>&1)
[ "$out" = $'b a k\nback' ] || { echo "unexpected output: $out"; exit 1; }
[ "$(stat -c %s "$prefix/back.wav")" -gt 10000 ] || { echo "nothing was played"; exit 1; }
echo "installed program found its clips"
