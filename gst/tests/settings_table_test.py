#!/usr/bin/python3
"""The element's properties, as gst-inspect-1.0 shows them, against the
settings table (the JSON the build writes from it): every setting under its
key, of its kind, with its range (or, for named values, its words), default
and one-line description.

usage: settings_table_test.py GST_INSPECT SETTINGS_JSON
(GST_PLUGIN_PATH_1_0 leads GStreamer to the element under test.)
"""
import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "schema" / "tests"))
import settings_table  # noqa: E402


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


def main():
    inspect, table_path = sys.argv[1:3]
    table = settings_table.load(table_path)
    text = subprocess.run([inspect, "morvinta"], check=True, capture_output=True, text=True).stdout
    shown = properties(text)
    failures = []
    for row in table:
        key = row["key"]
        if key not in shown:
            failures.append(f"{key}: gst-inspect shows no such property (it shows {sorted(shown)})")
            continue
        blurb, details = shown[key]
        want = settings_table.sentence(row["description"])
        if blurb != want:
            failures.append(f"{key}: described as {blurb!r}, the table says {want!r}")
        if row["kind"] == "switch":
            want = f"Boolean. Default: {'true' if row['default'] else 'false'}"
        elif row["choices"]:
            # An enum of the words, value 0 the first, each its own nick.
            words = row["choices"]
            want = f"Default: {row['default']}, \"{words[row['default']]}\""
            for value, word in enumerate(words):
                listed = re.search(rf"^\({value}\): (\S+)\s+- ", details, re.M)
                if not listed or listed.group(1) != word:
                    failures.append(f"{key}: gst-inspect lists {listed and listed.group(1)!r} as {value}, the table {word!r}")
            if re.search(rf"^\({len(words)}\): ", details, re.M):
                failures.append(f"{key}: gst-inspect lists more values than the table's {len(words)} words")
        else:
            want = f"Integer. Range: {row['minimum']} - {row['maximum']} Default: {row['default']}"
        if want not in details:
            failures.append(f"{key}: gst-inspect shows {details.strip().splitlines()[-1]!r}, the table {want!r}")
    return settings_table.report("gst settings", table, failures)


if __name__ == "__main__":
    sys.exit(main())
