#!/usr/bin/python3
"""Copies the shipped clips and their lossless copies into the site, writes their keys and
lengths (as the desktop decodes them) to clips.json and writes the service worker with the
list of every file and a version made from their contents.
   make-site.py CLIPS LOSSLESS SITE SW_TEMPLATE"""
import hashlib
import json
import pathlib
import shutil
import sys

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

files = ['index.html', 'style.css', 'ljudora.js', 'player-worklet.js', 'reader.mjs',
         'reader.wasm', 'manifest.webmanifest', 'clips.json', 'icon-128.png', 'icon-192.png',
         'icon-512.png']
digest = hashlib.sha256()
for path in [site / f for f in files] + [target / m.name for m in mp3s]:
    digest.update(path.read_bytes())
worker = template.read_text(encoding='utf-8')
worker = worker.replace('@VERSION@', digest.hexdigest()[:16])
worker = worker.replace('@FILES@', ''.join(f"  './{f}',\n" for f in files))
(site / 'sw.js').write_text(worker, encoding='utf-8')
