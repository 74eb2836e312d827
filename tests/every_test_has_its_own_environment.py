#!/usr/bin/python3
"""Every test of the build starts through tools/with-test-env, so none of them can see the home,
settings, recordings or fonts of whoever runs the suite."""
import json
import subprocess
import sys

listing = json.loads(
    subprocess.run(["ctest", "--show-only=json-v1"], check=True, capture_output=True,
                   text=True).stdout)
bare = [t["name"] for t in listing["tests"]
        if not any(arg.endswith("/tools/with-test-env") for arg in t.get("command", [])[:2])]
if bare:
    print("tests that run in the tester's own environment:", ", ".join(bare))
    sys.exit(1)
print(f"{len(listing['tests'])} tests, each in an environment of its own")
