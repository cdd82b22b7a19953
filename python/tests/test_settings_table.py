"""The package's settings, as morvinta.defaults() and morvinta.ranges() give
them, against the settings table (the JSON the build writes from it)."""

import inspect
import json
import subprocess
import sys
import textwrap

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


def test_method_words_are_the_tables():
    """The package keeps the method's words itself (the library gives no
    words of a named setting): they must be the table's, in its order."""
    from morvinta._settings import METHODS

    (row,) = [row for row in table() if row["cName"] == "method"]
    assert list(METHODS) == row["choices"]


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


# A library whose table has one row more: the package is imported over the
# real extension with its two describe calls giving an extra slider.
ANOTHER_ROW = textwrap.dedent("""
    import importlib.machinery, importlib.util, inspect, sys, types
    found = importlib.util.find_spec("morvinta")
    folder = found.submodule_search_locations[0]
    name = next(n for n in __import__("os").listdir(folder) if n.startswith("_core") and n.endswith(".so"))
    loader = importlib.machinery.ExtensionFileLoader("morvinta._core", folder + "/" + name)
    real = importlib.util.module_from_spec(importlib.util.spec_from_loader("morvinta._core", loader))
    loader.exec_module(real)
    core = types.ModuleType("morvinta._core")
    core.__dict__.update({key: getattr(real, key) for key in dir(real) if not key.startswith("__")})
    row = ("grain-size", "grain_size", "Grain size", "pixels", "size of the grain added", "How large the grain is.",
           False, 0, 10, 3)
    core.describe_settings = lambda: real.describe_settings() + [row]
    core.describe_presets = lambda: [(n, s, v + [3]) for n, s, v in real.describe_presets()]
    # The real library's record has no such field: its link sees the rest.
    core.link_given = lambda values, a, b: real.link_given(values[:-1], a, b) + [values[-1]]
    sys.modules["morvinta._core"] = core
    import morvinta
    assert "grain_size" in inspect.signature(morvinta.filter).parameters
    assert "grain_size" in inspect.signature(morvinta.Filter).parameters
    assert "Grain size (pixels): 0 to 10 (default 3). How large the grain is." in morvinta.filter.__doc__
    assert morvinta.defaults()["grain_size"] == 3 and morvinta.ranges()["grain_size"] == (0, 10)
    assert morvinta.command_line(grain_size=5) == ["--grain-size", "5"]
    try:
        morvinta.command_line(grain_size=11)
    except ValueError as error:
        assert "grain_size: 11 is outside its range" in str(error)
    else:
        raise AssertionError("grain_size=11 was taken")
    print("taken up")
""")


def test_a_row_the_library_gains_reaches_the_package():
    done = subprocess.run([sys.executable, "-c", ANOTHER_ROW], capture_output=True, text=True, timeout=60)
    assert done.returncode == 0 and done.stdout.strip() == "taken up", done.stderr
