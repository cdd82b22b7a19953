#!/usr/bin/python3
"""The operation's properties, as GEGL describes them (through its
introspection data), against the settings table (the JSON the build writes
from it): every setting under its key, of its kind, with its label and unit,
its words, range (or, for named values, an enum of their words) and default.

usage: settings_table_test.py SETTINGS_JSON
(GEGL_PATH leads GEGL to the operation under test.)
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "schema" / "tests"))
import settings_table  # noqa: E402

import gi  # noqa: E402

gi.require_version("Gegl", "0.4")
from gi.repository import Gegl  # noqa: E402

OPERATION = "morvinta:smooth-edges"


def main():
    table = settings_table.load(sys.argv[1])
    Gegl.init(None)
    try:
        if not Gegl.has_operation(OPERATION):
            print(f"gegl settings: GEGL finds no {OPERATION} (GEGL_PATH?)", file=sys.stderr)
            return 1
        properties = {prop.name: prop for prop in Gegl.Operation.list_properties(OPERATION)}
    finally:
        Gegl.exit()
    failures = []
    if list(properties) != [row["key"] for row in table]:
        failures.append(f"the properties are {list(properties)}, the table's settings {[row['key'] for row in table]}")
    for row in table:
        prop = properties.get(row["key"])
        if prop is None:
            continue
        switch = row["kind"] == "switch"
        shown = {"type": prop.value_type.name, "label": prop.nick, "description": prop.blurb,
                 "default": int(prop.default_value)}
        wanted = {"type": "gboolean" if switch else "gint", "label": row["labelWithUnit"],
                  "description": row["details"], "default": row["default"]}
        if row["choices"]:
            # An enum of the words, value 0 the first, each its own nick.
            wanted["type"] = "MorvintaSmoothEdges" + "".join(w.capitalize() for w in row["cName"].split("_"))
            wanted["words"] = dict(enumerate(row["choices"]))
            values = getattr(prop, "enum_class", None)
            values = getattr(values, "__enum_values__", {})
            shown["words"] = {int(value): member.value_nick for value, member in values.items()}
        elif not switch:
            shown["range"] = (prop.minimum, prop.maximum)
            wanted["range"] = (row["minimum"], row["maximum"])
        for field, want in wanted.items():
            if shown[field] != want:
                failures.append(f"{row['key']}: its {field} is {shown[field]!r}, the table's {want!r}")
    return settings_table.report("gegl settings", table, failures)


if __name__ == "__main__":
    sys.exit(main())
