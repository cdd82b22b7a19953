"""Presets: the package's against the tool's --preset, byte for byte, with
settings given as well overriding the preset's as on the tool's command line."""

import subprocess

import numpy as np
import pytest

import morvinta
from support import TOOL, line_art, read_png, read_y4m, run_tool, write_png, write_y4m

NAMES = ["default", "balanced", "lines", "thin", "pixel", "photo", "drawing", "film", "mixed"]

# preset, the keywords given with it, the tool's options for the same result
OVERRIDES = [
    ("thin", {"threshold_a": 40}, ["--preset", "thin", "--threshold-a", "40"]),
    ("pixel", {"threshold_b": 20}, ["--preset", "pixel", "--threshold-a", "20"]),
    ("photo", {"threshold_a": 40, "threshold_b": 100}, ["--preset", "photo", "--threshold-a", "40", "--threshold-b", "100"]),
    ("thin", {"threshold_a": 120, "link_thresholds": False}, ["--preset", "thin", "--threshold-a", "120", "--threshold-b", "184"]),
    ("lines", {"passes": 2, "strength": 200, "angle_mask": 0}, ["--preset", "lines", "--angle-mask", "0", "--strength", "200", "--passes", "2"]),
    ("balanced", {"show_edges": True}, ["--preset", "balanced", "--show-edges"]),
    ("lines", {"threshold_a": 48, "threshold_b": 8, "passes": 7}, ["--preset", "lines"]),  # its own values: no option
]
ROWS = [(name, {}, ["--preset", name]) for name in NAMES] + OVERRIDES
ROW_IDS = [f"{name} {' '.join(f'{k}={v}' for k, v in keywords.items())}".strip() for name, keywords, _ in ROWS]


def test_the_presets_are_the_tools():
    # The tool's help lists each preset with its values and summary.
    assert TOOL.is_file(), f"the tool is not at {TOOL}: build the ci preset, or set MORVINTA_TOOL"
    helped = subprocess.run([str(TOOL), "--help"], capture_output=True, text=True, check=True).stdout
    listed = helped[helped.index("Presets (--preset NAME)"):].splitlines()[1:len(NAMES) + 1]
    tool = {}
    for line in listed:
        name, a, b, angle, strength, passes, method, edge, reach, detail, summary = line.split(maxsplit=10)
        values = dict(zip(("threshold_a", "threshold_b", "angle_mask", "strength", "passes", "edge_threshold", "reach",
                           "detail"), map(int, (a, b, angle, strength, passes, edge, reach, detail))))
        values["method"] = ["smooth", "reconstruct"].index(method)
        tool[name] = {"summary": summary, "values": values}
    presets = morvinta.presets()
    assert list(presets) == NAMES == list(tool)
    assert presets == tool
    assert presets["default"]["values"] == {key: value for key, value in morvinta.defaults().items()
                                            if key not in ("show_edges", "link_thresholds")}


@pytest.mark.parametrize("preset, keywords, options", ROWS, ids=ROW_IDS)
def test_a_preset_equals_the_tools(tmp_path, preset, keywords, options):
    picture = line_art(47, 61, 3, 255)
    write_png(tmp_path / "in.png", picture)
    run_tool(tmp_path / "in.png", tmp_path / "out.png", options)
    expected = read_png(tmp_path / "out.png")

    assert np.array_equal(morvinta.filter(picture, preset=preset, **keywords), expected)
    with morvinta.Filter(preset=preset, **keywords) as smoother:
        assert np.array_equal(smoother.process(picture), expected)
    assert morvinta.command_line(preset=preset, **keywords) == options


@pytest.mark.parametrize("preset, keywords, options", [ROWS[2], OVERRIDES[0]], ids=["lines", "thin, lone threshold"])
def test_a_preset_equals_the_tools_y4m_output(tmp_path, preset, keywords, options):
    planes = [line_art(47, 61, 1, 1023, seed=3).astype(np.uint16)]
    planes += [line_art(24, 31, 1, 1023, seed=seed).astype(np.uint16) for seed in (4, 5)]
    write_y4m(tmp_path / "in.y4m", planes, "420", 10, False)
    run_tool(tmp_path / "in.y4m", tmp_path / "out.y4m", options)
    expected = read_y4m(tmp_path / "out.y4m", [p.shape for p in planes], 10)

    result = morvinta.filter_yuv(*planes, bit_depth=10, preset=preset, **keywords)

    for name, got, want in zip("yuv", result, expected):
        assert np.array_equal(got, want), f"plane {name} differs from the tool"


def test_the_table_tells_its_rows_apart():
    # A preset or an override lost on its way would otherwise pass unnoticed.
    picture = line_art(47, 61, 3, 255)
    outputs = {label: morvinta.filter(picture, preset=preset, **keywords).tobytes()
               for label, (preset, keywords, _) in zip(ROW_IDS, ROWS[:-1])}
    assert len(set(outputs.values())) == len(outputs)


# preset, keywords, the thresholds and the other three settled on
SETTLED = [
    ("thin", {}, (0, 184), (0, 48, 4)),
    ("thin", {"threshold_a": 40}, (40, 40), (0, 48, 4)),
    ("thin", {"threshold_b": 40}, (40, 40), (0, 48, 4)),
    ("thin", {"threshold_a": 40, "link_thresholds": False}, (40, 184), (0, 48, 4)),
    ("thin", {"threshold_a": 40, "threshold_b": 50}, (40, 50), (0, 48, 4)),
    ("photo", {"strength": 0, "passes": 1}, (8, 144), (6, 0, 1)),
    ("default", {"angle_mask": 30}, (96, 96), (30, 128, 1)),
]


@pytest.mark.parametrize("preset, keywords, thresholds, others", SETTLED)
def test_given_settings_override_the_preset(preset, keywords, thresholds, others):
    with morvinta.Filter(preset=preset, **keywords) as smoother:
        settings = smoother.settings
        assert (settings["threshold_a"], settings["threshold_b"]) == thresholds
        assert (settings["angle_mask"], settings["strength"], settings["passes"]) == others
        assert settings["link_thresholds"] == keywords.get("link_thresholds", True)
        assert settings["show_edges"] is False


def test_an_unknown_preset_names_the_known_ones():
    for call in (lambda: morvinta.Filter(preset="sharp"), lambda: morvinta.command_line(preset="sharp")):
        with pytest.raises(ValueError, match="give default, balanced, lines, thin, pixel, photo, drawing, film or mixed"):
            call()
