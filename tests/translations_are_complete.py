"""Every tr() text of the sources has a finished translation in its catalogue, no catalogue holds
a text the sources no longer have, and each translation keeps its source's %1.. places and
Alt+letter mark.

    translations_are_complete.py SOURCE_DIR
"""

import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

root = Path(sys.argv[1])
catalogues = [root / "src/translations/ljudora_sv.ts", root / "src/ljudora-egna-ljud/egna-ljud_sv.ts"]


def messages(path):
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            found[(name, message.findtext("source"))] = translation
    return found


def places(text):
    return sorted(re.findall(r"%\d", text))


failures = []
with tempfile.TemporaryDirectory() as tmp:
    subprocess.run(["bash", str(root / "tools/update-translations"), "--into", tmp], check=True)
    for shipped in catalogues:
        have = messages(shipped)
        want = messages(Path(tmp) / shipped.name)
        for key in sorted(set(want) - set(have)):
            failures.append(f"{shipped.name}: no translation of {key[0]}: {key[1]!r}")
        for key in sorted(set(have) - set(want)):
            failures.append(f"{shipped.name}: left over, in no source: {key[0]}: {key[1]!r}")
        for (context, source), translation in have.items():
            if (context, source) not in want:
                continue
            text = translation.text or ""
            if translation.get("type") in ("unfinished", "vanished", "obsolete") or not text:
                failures.append(f"{shipped.name}: unfinished: {context}: {source!r}")
            elif places(text) != places(source):
                failures.append(f"{shipped.name}: places differ: {source!r} -> {text!r}")
            elif source.count("&") != text.count("&"):
                failures.append(f"{shipped.name}: Alt+letter mark lost: {source!r} -> {text!r}")
        print(f"{shipped.name}: {len(have)} texts")

for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
