#!/usr/bin/python3
"""Copies the shipped clips into the site, writes their keys to clips.json and writes the
service worker with the list of every file and a version made from their contents.
   make-site.py CLIPS SITE SW_TEMPLATE"""
import hashlib
import json
import pathlib
import shutil
import sys

clips, site, template = (pathlib.Path(a) for a in sys.argv[1:4])
if not (clips / 'a.mp3').exists():
    sys.exit(f'No clip set in {clips}: build the desktop first (cmake --build --preset default)')
target = site / 'bokstäver'
shutil.rmtree(target, ignore_errors=True)
target.mkdir(parents=True)
mp3s = sorted(clips.glob('*.mp3'))
for mp3 in mp3s:
    shutil.copyfile(mp3, target / mp3.name)
keys = [mp3.stem for mp3 in mp3s]
(site / 'clips.json').write_text(json.dumps(keys, ensure_ascii=False, indent=1) + '\n',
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
