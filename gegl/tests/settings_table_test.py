#!/usr/bin/python3
"""The operation's properties, as GEGL gives their specs (through its
introspection data), against the settings table (the JSON the build writes
from it): every setting under its key, of its kind, with its label and unit,
its words, range and default.

usage: settings_table_test.py SETTINGS_JSON
(GEGL_PATH leads GEGL to the operation under test.)
"""
import json
import sys

import gi

gi.require_version("Gegl", "0.4")
from gi.repository import Gegl  # noqa: E402

OPERATION = "morvinta:smooth-edges"


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        table = json.load(file)["settings"]
    Gegl.init(None)
    try:
        if not Gegl.has_operation(OPERATION):
            print(f"gegl settings: GEGL finds no {OPERATION} (GEGL_PATH?)", file=sys.stderr)
            return 1
        specs = {spec.name: spec for spec in Gegl.Operation.list_properties(OPERATION)}
    finally:
        Gegl.exit()
    failures = []
    if list(specs) != [row["key"] for row in table]:
        failures.append(f"the properties are {list(specs)}, the table's settings {[row['key'] for row in table]}")
    for row in table:
        spec = specs.get(row["key"])
        if spec is None:
            continue
        switch = row["kind"] == "switch"
        shown = {"type": spec.value_type.name, "label": spec.nick, "description": spec.blurb,
                 "default": int(spec.default_value)}
        wanted = {"type": "gboolean" if switch else "gint", "label": row["labelWithUnit"],
                  "description": row["details"], "default": row["default"]}
        if not switch:
            shown["range"] = (spec.minimum, spec.maximum)
            wanted["range"] = (row["minimum"], row["maximum"])
        for field, want in wanted.items():
            if shown[field] != want:
                failures.append(f"{row['key']}: its {field} is {shown[field]!r}, the table's {want!r}")
    for failure in failures:
        print(f"gegl settings: FAILED: {failure}", file=sys.stderr)
    print(f"gegl settings: {len(table)} settings, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
