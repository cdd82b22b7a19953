"""The package's output against the tool's, byte for byte, over one table of
pictures and settings, and against the C library at depths PNG cannot hold."""

import numpy as np
import pytest

import morvinta
from support import (library_filter, line_art, read_png, read_y4m, run_tool, write_png, write_y4m)

# label, the package's keywords, the tool's options for the same result;
# the tool's options in the order command_line gives them.
RECONSTRUCT = [
    ("reconstruct", {"method": "reconstruct"}, ["--method", "reconstruct"]),
    ("reconstruct, edge threshold and reach", {"method": "reconstruct", "edge_threshold": 40, "reach": 5},
     ["--method", "reconstruct", "--edge-threshold", "40", "--reach", "5"]),
    ("reconstruct, detail off", {"method": "reconstruct", "detail": 0}, ["--method", "reconstruct", "--detail", "0"]),
    ("reconstruct, detail 40", {"method": "reconstruct", "reach": 30, "detail": 40},
     ["--method", "reconstruct", "--reach", "30", "--detail", "40"]),
    ("reconstruct, edge map", {"method": "reconstruct", "show_edges": True, "edge_threshold": 120},
     ["--show-edges", "--method", "reconstruct", "--edge-threshold", "120"]),
]
SETTINGS = [
    ("defaults", {}, []),
    ("lone threshold, linked", {"threshold_a": 48}, ["--threshold-a", "48"]),
    ("both thresholds", {"threshold_a": 64, "threshold_b": 160}, ["--threshold-a", "64", "--threshold-b", "160"]),
    ("lone threshold, link off", {"threshold_a": 40, "link_thresholds": False},
     ["--threshold-a", "40", "--threshold-b", "96"]),
    ("mixed", {"threshold_a": 32, "angle_mask": 0, "strength": 192, "passes": 3},
     ["--threshold-a", "32", "--angle-mask", "0", "--strength", "192", "--passes", "3"]),
    ("edge map", {"angle_mask": 20, "show_edges": True}, ["--angle-mask", "20", "--show-edges"]),
] + RECONSTRUCT
SETTING_IDS = [row[0] for row in SETTINGS]
SHAPES = {"gray": 1, "gray+alpha": 2, "rgb": 3, "rgba": 4}


@pytest.mark.parametrize("label, keywords, options", SETTINGS, ids=SETTING_IDS)
@pytest.mark.parametrize("bits", [8, 16])
@pytest.mark.parametrize("shape", SHAPES)
def test_pictures_equal_the_tools_png_output(tmp_path, shape, bits, label, keywords, options):
    picture = line_art(47, 61, SHAPES[shape], (1 << bits) - 1)
    write_png(tmp_path / "in.png", picture)
    run_tool(tmp_path / "in.png", tmp_path / "out.png", options)
    expected = read_png(tmp_path / "out.png")

    result = morvinta.filter(picture, **keywords)

    assert result.dtype == picture.dtype and result.shape == picture.shape
    assert np.array_equal(result, expected), f"{shape} {bits}-bit, {label}: differs from the tool"
    assert morvinta.command_line(**keywords) == options


def test_the_table_tells_its_settings_apart():
    # Each row must filter the test picture differently from the others, or a
    # setting lost on its way to the library would pass unnoticed.
    picture = line_art(47, 61, 3, 255)
    outputs = {label: morvinta.filter(picture, **keywords).tobytes() for label, keywords, _ in SETTINGS}
    assert len(set(outputs.values())) == len(SETTINGS)
    assert outputs["defaults"] != picture.tobytes()


@pytest.mark.parametrize("keywords", [{}, {"threshold_a": 40, "angle_mask": 0, "strength": 192, "passes": 2}], ids=["defaults", "mixed"])
@pytest.mark.parametrize("bits", [1, 4, 10, 12])
@pytest.mark.parametrize("shape", SHAPES)
def test_other_depths_equal_the_library(shape, bits, keywords):
    picture = line_art(47, 61, SHAPES[shape], (1 << bits) - 1)
    if bits <= 8:
        picture = picture.astype(np.uint8)
    else:
        picture = picture.astype(np.uint16)
    linked = dict(keywords)
    if "threshold_a" in linked:
        linked["threshold_b"] = linked["threshold_a"]

    result = morvinta.filter(picture, bit_depth=bits, **keywords)

    expected = library_filter(picture, bits, **linked)
    assert np.array_equal(result, expected)
    if keywords:  # at 1 bit the default blend rounds back to the samples it started from
        assert not np.array_equal(result, picture), "the test picture has no edge at this depth"
    assert result.max() < (1 << bits)


YUV_SETTINGS = [("defaults", {}, []), ("mixed", {"threshold_a": 40, "strength": 200, "passes": 2},
                                       ["--threshold-a", "40", "--strength", "200", "--passes", "2"])] + RECONSTRUCT


def chroma_shape(chroma, height, width):
    return {"444": (height, width), "422": (height, (width + 1) // 2), "420": ((height + 1) // 2, (width + 1) // 2)}[chroma]


@pytest.mark.parametrize("label, keywords, options", YUV_SETTINGS, ids=[row[0] for row in YUV_SETTINGS])
@pytest.mark.parametrize("full_range", [False, True], ids=["limited", "full"])
@pytest.mark.parametrize("bits", [8, 10, 16])
@pytest.mark.parametrize("chroma", ["420", "422", "444", None], ids=["420", "422", "444", "mono"])
def test_yuv_equals_the_tools_y4m_output(tmp_path, chroma, bits, full_range, label, keywords, options):
    height, width = 47, 61
    maximum = (1 << bits) - 1
    y = line_art(height, width, 1, maximum, seed=3)
    planes = [y]
    if chroma is not None:
        ch, cw = chroma_shape(chroma, height, width)
        planes += [line_art(ch, cw, 1, maximum, seed=4), line_art(ch, cw, 1, maximum, seed=5)]
    if bits == 16 or bits == 10:
        planes = [p.astype(np.uint16) for p in planes]
    write_y4m(tmp_path / "in.y4m", planes, chroma, bits, full_range)
    run_tool(tmp_path / "in.y4m", tmp_path / "out.y4m", options)
    expected = read_y4m(tmp_path / "out.y4m", [p.shape for p in planes], bits)

    given = planes + [None, None] if chroma is None else planes
    result = morvinta.filter_yuv(*given, full_range=full_range, bit_depth=bits, **keywords)

    assert [p is None for p in result] == [False, chroma is None, chroma is None]
    for name, got, want in zip("yuv", result, expected):
        assert got.dtype == want.dtype
        assert np.array_equal(got, want), f"plane {name} differs from the tool ({label})"
    assert not np.array_equal(result[0], planes[0]), "the test frame has no edge"
