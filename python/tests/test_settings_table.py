"""The package's settings, as morvinta.defaults() and morvinta.ranges() give
them, against the settings table (the JSON the build writes from it)."""

import inspect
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


def test_keywords_and_docstrings_are_the_tables():
    """Each function that takes the settings has a keyword for each row, in
    the table's order after ``preset``, and help() gives each row's words."""
    rows = table()
    names = [row["cName"] for row in rows]
    for function in (morvinta.filter, morvinta.filter_yuv, morvinta.Filter, morvinta.command_line,
                     morvinta.filter_files, morvinta.filter_video):
        parameters = list(inspect.signature(function).parameters)
        at = parameters.index("preset") + 1
        assert parameters[at:at + len(names)] == names, function.__name__
        for row in rows:
            parameter = inspect.signature(function).parameters[row["cName"]]
            assert parameter.default == (bool(row["default"]) if row["kind"] == "switch" else None)
        # A keyword the table lacks is refused, naming it.
        if function is morvinta.command_line:
            try:
                function(colour=3)
            except TypeError as error:
                assert "'colour'" in str(error)
            else:
                raise AssertionError("command_line took a keyword the table lacks")
    flowing = " ".join(morvinta.filter.__doc__.split())
    for row in rows:
        assert f"\n    {row['cName']}\n" in morvinta.filter.__doc__
        assert " ".join(row["details"].split()) in flowing, row["cName"]
        assert row["label"] in flowing
    assert "{settings}" not in morvinta.filter.__doc__
