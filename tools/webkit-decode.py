#!/usr/bin/python3
"""Decodes every clip of the site served at SITE_URL in WebKitGTK (Web Audio's own
decodeAudioData, at 44.1 kHz) and prints the clips whose length differs from clips.json and
the largest difference from the lossless copies; exit 1 when a length differs or a
difference exceeds half a 16-bit step. Run by tools/webkit-decode-check.
   webkit-decode.py SITE_URL"""
import json
import sys

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('WebKit2', '4.1')
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402

DECODE_ALL = """
const context = new OfflineAudioContext(1, 1, 44100);
const decode = async (url) => {
  try {
    const bytes = await (await fetch(url)).arrayBuffer();
    return (await context.decodeAudioData(bytes)).getChannelData(0);
  } catch {
    return null;
  }
};
const found = { clips: 0, lengthsDiffer: [], losslessUndecoded: [], largest: 0 };
for (const { key, frames } of await (await fetch('clips.json')).json()) {
  const name = encodeURIComponent(key);
  const mp3 = await decode(`bokstäver/${name}.mp3`);
  const flac = await decode(`lossless/${name}.flac`);
  ++found.clips;
  if (mp3?.length !== frames)
    found.lengthsDiffer.push({ key, decoded: mp3?.length ?? null, built: frames });
  if (!flac)
    found.losslessUndecoded.push(key);
  else if (mp3)
    for (let i = 0; i < Math.min(mp3.length, flac.length); ++i)
      found.largest = Math.max(found.largest, Math.abs(mp3[i] - flac[i]));
}
return JSON.stringify(found);
"""

site = sys.argv[1]
outcome = {'found': None}
view = WebKit2.WebView()
window = Gtk.OffscreenWindow()
window.add(view)
window.show_all()


def decoded(source, result):
    try:
        outcome['found'] = json.loads(source.call_async_javascript_function_finish(result)
                                      .to_string())
    finally:
        Gtk.main_quit()


def load_changed(source, event):
    if event == WebKit2.LoadEvent.FINISHED:
        source.call_async_javascript_function(DECODE_ALL, -1, None, None, None, None, decoded)


view.connect('load-changed', load_changed)
view.load_uri(site + 'clips.json')  # any page of the site's origin; the page itself would play
GLib.timeout_add_seconds(300, Gtk.main_quit)
Gtk.main()
found = outcome['found']
if found is None:
    sys.exit('webkit-decode: no answer from WebKit')
version = '.'.join(str(part()) for part in (WebKit2.get_major_version,
                                            WebKit2.get_minor_version,
                                            WebKit2.get_micro_version))
print(f"WebKitGTK {version}: {found['clips']} clips, "
      f"{found['clips'] - len(found['lengthsDiffer'])} the built length, largest difference from "
      f"the lossless copy {found['largest'] * 32768:.2f} of a 16-bit step")
for differ in found['lengthsDiffer']:
    print(f"  {differ['key']}: {differ['decoded']} samples, built {differ['built']}")
if found['losslessUndecoded']:
    print(f"  lossless copies WebKit cannot decode: {' '.join(found['losslessUndecoded'])}")
sys.exit(1 if found['lengthsDiffer'] or found['largest'] > 0.5 / 32768 else 0)
