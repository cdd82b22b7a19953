#!/usr/bin/python3
"""The element's properties, as gst-inspect-1.0 shows them, against the
settings table (the JSON the build writes from it): every setting under its
key, of its kind, with its range, default and one-line description.

usage: settings_table_test.py GST_INSPECT SETTINGS_JSON
(GST_PLUGIN_PATH_1_0 leads GStreamer to the element under test.)
"""
import json
import re
import subprocess
import sys


def properties(text):
    """name -> (blurb, the lines that follow it) of gst-inspect's list."""
    found = {}
    section = text.split("Element Properties:", 1)[-1]
    name = None
    for line in section.splitlines():
        match = re.match(r"^  ([a-z][a-z0-9-]*)\s*: (.*)$", line)
        if match:
            name = match.group(1)
            found[name] = [match.group(2).strip(), ""]
        elif name and line.startswith("    "):
            found[name][1] += line.strip() + "\n"
        elif line.strip() == "" and name:
            name = None
    return found


def sentence(text):
    return text[:1].upper() + text[1:]


def main():
    inspect, table_path = sys.argv[1:3]
    with open(table_path, encoding="utf-8") as file:
        table = json.load(file)["settings"]
    text = subprocess.run([inspect, "morvinta"], check=True, capture_output=True, text=True).stdout
    shown = properties(text)
    failures = []
    for row in table:
        key = row["key"]
        if key not in shown:
            failures.append(f"{key}: gst-inspect shows no such property (it shows {sorted(shown)})")
            continue
        blurb, details = shown[key]
        if blurb != sentence(row["description"]):
            failures.append(f"{key}: described as {blurb!r}, the table says {sentence(row['description'])!r}")
        if row["kind"] == "switch":
            want = f"Boolean. Default: {'true' if row['default'] else 'false'}"
        else:
            want = f"Integer. Range: {row['minimum']} - {row['maximum']} Default: {row['default']}"
        if want not in details:
            failures.append(f"{key}: gst-inspect shows {details.strip().splitlines()[-1]!r}, the table {want!r}")
    for failure in failures:
        print(f"gst settings: FAILED: {failure}", file=sys.stderr)
    print(f"gst settings: {len(table)} settings, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
