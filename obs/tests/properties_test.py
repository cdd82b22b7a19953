#!/usr/bin/python3
"""The filter's properties and defaults as OBS reports them (properties.json,
written by the OBS driver) against the settings table: every setting under its
key, in the table's order after "preset", of its kind (a setting with named
values a list of its words holding their numbers), with the table's label,
range and default, its words (and unit) as the tooltip; the presets' list holds
every preset and "custom", "default" first and the default; and a scene
collection saved by OBS and loaded again holds the same settings.

usage: properties_test.py SETTINGS_JSON WORK
"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "schema" / "tests"))
import settings_table  # noqa: E402

PRESETS = ["default", "balanced", "lines", "thin", "pixel", "photo", "drawing", "film", "mixed", "custom"]


def main():
    table = settings_table.load(sys.argv[1])
    work = Path(sys.argv[2])
    shown = json.loads((work / "properties.json").read_text(encoding="utf-8"))
    props = shown["properties"]
    failures = []
    keys = [p["key"] for p in props]
    if keys != ["preset"] + [row["key"] for row in table]:
        failures.append(f"the properties are {keys}, not preset and the table's {[row['key'] for row in table]}")
    by_key = {p["key"]: p for p in props}
    for row in table:
        p = by_key.get(row["key"])
        if p is None:
            continue
        want = {"kind": row["kind"], "label": row["label"], "default": row["default"]}
        if row["choices"]:
            # A list of the words, each holding its number, value 0 the first.
            want.update(kind="list", items=row["choices"], values=list(range(len(row["choices"]))))
        elif row["kind"] == "slider":
            want.update(minimum=row["minimum"], maximum=row["maximum"])
        for field, value in want.items():
            if p.get(field) != value:
                failures.append(f"{row['key']}: {field} is {p.get(field)!r}, the table's {value!r}")
        tip = f"({row['unit']}) {row['details']}" if row["unit"] else row["details"]
        if p["details"] != tip:
            failures.append(f"{row['key']}: the tooltip is {p['details']!r}, not the table's words {tip!r}")
    preset = by_key.get("preset", {})
    if preset.get("kind") != "list" or preset.get("items") != PRESETS or preset.get("default") != "default":
        failures.append(f"the presets' list is {preset}, not {PRESETS} with 'default' its default")
    if shown["name"] != "Morvinta edge smoothing":
        failures.append(f"the filter is named {shown['name']!r} (the locale file's Morvinta)")

    saved = json.loads((work / "settings-saved.json").read_text())
    loaded = json.loads((work / "settings-loaded.json").read_text())
    if saved != loaded:
        failures.append(f"the scene collection saved {saved} and loaded {loaded}")
    # Set by the driver: the preset "lines", then threshold B and the passes, with the link off.
    lines = {"threshold-a": 48, "threshold-b": 77, "angle-mask": 5, "strength": 32, "passes": 3,
             "link-thresholds": False, "preset": "custom", "method": 1}
    for key, value in lines.items():
        if saved.get(key) != value:
            failures.append(f"the collection saved {key} = {saved.get(key)!r}, where the driver set {value!r}")
    return settings_table.report("obs properties", table, failures)


if __name__ == "__main__":
    sys.exit(main())
