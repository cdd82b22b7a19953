"""The package's settings, as morvinta.defaults() and morvinta.ranges() give
them, against the settings table (the JSON the build writes from it)."""

import json

import morvinta
from support import SETTINGS_TABLE


def table():
    assert SETTINGS_TABLE.is_file(), (f"the settings table is not at {SETTINGS_TABLE}: build the ci preset, "
                                      "or set MORVINTA_SETTINGS_TABLE")
    return json.loads(SETTINGS_TABLE.read_text(encoding="utf-8"))["settings"]


def test_names_defaults_and_ranges_are_the_tables():
    rows = table()
    switch = {row["cName"]: row["kind"] == "switch" for row in rows}
    assert list(morvinta.defaults()) == [row["cName"] for row in rows]
    assert list(morvinta.ranges()) == [row["cName"] for row in rows]
    assert morvinta.defaults() == {row["cName"]: (bool(row["default"]) if switch[row["cName"]] else row["default"])
                                   for row in rows}
    assert morvinta.ranges() == {row["cName"]: ((False, True) if switch[row["cName"]] else (row["minimum"], row["maximum"]))
                                 for row in rows}
    # A switch's default is a bool, a slider's a plain int.
    assert all(type(value) is (bool if switch[name] else int) for name, value in morvinta.defaults().items())
