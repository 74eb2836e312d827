#!/usr/bin/python3
"""Copies the shipped clips and their lossless copies into the site, writes their keys and
lengths (as the desktop decodes them) to clips.json and writes the service worker with the
list of every file it keeps, each with its SHA-256, and a version made from all of them.
   make-site.py CLIPS LOSSLESS SITE SW_TEMPLATE"""
import hashlib
import json
import pathlib
import shutil
import sys
import urllib.parse

clips, lossless, site, template = (pathlib.Path(a) for a in sys.argv[1:5])
for needed in (clips / 'a.mp3', lossless / 'frames.json'):
    if not needed.exists():
        sys.exit(f'No {needed}: build the desktop first (cmake --build --preset default)')
target = site / 'bokstäver'
shutil.rmtree(target, ignore_errors=True)
target.mkdir(parents=True)
mp3s = sorted(clips.glob('*.mp3'))
for mp3 in mp3s:
    shutil.copyfile(mp3, target / mp3.name)
flacs = site / 'lossless'
shutil.rmtree(flacs, ignore_errors=True)
flacs.mkdir()
frames = json.loads((lossless / 'frames.json').read_text(encoding='utf-8'))
for mp3 in mp3s:
    shutil.copyfile(lossless / f'{mp3.stem}.flac', flacs / f'{mp3.stem}.flac')
listed = [{'key': mp3.stem, 'frames': frames[mp3.stem]} for mp3 in mp3s]
(site / 'clips.json').write_text(json.dumps(listed, ensure_ascii=False, indent=1) + '\n',
                                 encoding='utf-8')

# The page itself is kept as './' (its address and start_url), not as index.html, which no
# visit asks for. Clip names are written as the page's encodeURIComponent() writes them, so
# the worker asks for the very addresses the page fetched. The icons are not kept: Chromium
# fetches them itself (favicon, installing), past any service worker, and its favicon fetch
# could still be under way when the worker looked for it, so the icon came twice.
files = {'./': site / 'index.html'}
for name in ['style.css', 'ljudora.js', 'player-worklet.js', 'reader.mjs', 'reader.wasm',
             'manifest.webmanifest', 'clips.json']:
    files[f'./{name}'] = site / name
for mp3 in mp3s:
    files[f'./bokstäver/{urllib.parse.quote(mp3.stem, safe="-_.!~*()")}.mp3'] = target / mp3.name
version = hashlib.sha256()
kept = []
for url, path in files.items():
    sha256 = hashlib.sha256(path.read_bytes()).hexdigest()
    version.update(sha256.encode())
    kept.append(f"  ['{url}', '{sha256}'],\n")
worker = template.read_text(encoding='utf-8')
worker = worker.replace('@VERSION@', version.hexdigest()[:16])
worker = worker.replace('@FILES@', ''.join(kept))
(site / 'sw.js').write_text(worker, encoding='utf-8')
