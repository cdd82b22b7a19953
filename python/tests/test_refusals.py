"""Every refusal: its exception type, words that name the argument, and
nothing the caller gave written."""

import numpy as np
import pytest

import morvinta
from support import line_art

RGBA = line_art(20, 30, 4, 255)
RGBA16 = line_art(20, 30, 4, 65535)
Y, U, V = line_art(20, 30, 1, 255, seed=1), line_art(10, 15, 1, 255, seed=2), line_art(10, 15, 1, 255, seed=3)
# 16385 x 16385 pixels, past 2^28, without the memory: every pixel is one sample.
HUGE = np.lib.stride_tricks.as_strided(np.zeros(1, np.uint8), shape=(16385, 16385), strides=(0, 0))


def read_only(array):
    array = array.copy()
    array.flags.writeable = False
    return array


def one_array_twice(like):
    shared = np.zeros_like(like)
    return (None, shared, shared)


# label, function, its arguments (made fresh for each run), exception, words its message holds
CASES = [
    ("float samples", morvinta.filter, lambda: ((RGBA.astype(np.float32),), {}), TypeError, "image: samples of type float32"),
    ("signed samples", morvinta.filter, lambda: ((RGBA.astype(np.int16),), {}), TypeError, "image: samples of type int16"),
    ("true/false samples", morvinta.filter, lambda: ((RGBA > 9,), {}), TypeError, "convert('L')"),
    ("int32, as Pillow opens 16-bit gray", morvinta.filter, lambda: ((Y.astype(np.int32),), {}), TypeError, "astype(np.uint16)"),
    ("one dimension", morvinta.filter, lambda: ((RGBA.ravel(),), {}), ValueError, "image: an array of 1 dimensions"),
    ("four dimensions", morvinta.filter, lambda: ((RGBA[None],), {}), ValueError, "image: an array of 4 dimensions"),
    ("five channels", morvinta.filter, lambda: ((np.zeros((4, 4, 5), np.uint8),), {}), ValueError, "image: 5 channels"),
    ("no columns", morvinta.filter, lambda: ((RGBA[:, :0].copy(),), {}), ValueError, "image: the picture is 0x20"),
    ("past 2^28 pixels", morvinta.filter, lambda: ((HUGE,), {}), ValueError, "image: the picture is 16385x16385"),
    ("threshold_a too high", morvinta.filter, lambda: ((RGBA,), {"threshold_a": 257}), ValueError, "threshold_a: 257 is outside its range; give a whole number from 0 to 256"),
    ("passes 0", morvinta.filter, lambda: ((RGBA,), {"passes": 0}), ValueError, "passes: 0 is outside its range; give a whole number from 1 to 8"),
    ("angle_mask below 0", morvinta.filter, lambda: ((RGBA,), {"angle_mask": -1}), ValueError, "angle_mask: -1 is outside its range; give a whole number from 0 to 45"),
    ("strength not whole", morvinta.filter, lambda: ((RGBA,), {"strength": 1.5}), TypeError, "strength: give a whole number from 0 to 256"),
    ("show_edges 2", morvinta.filter, lambda: ((RGBA,), {"show_edges": 2}), ValueError, "show_edges: 2 is not a switch"),
    ("threads 257", morvinta.filter, lambda: ((RGBA,), {"threads": 257}), ValueError, "threads: 257"),
    ("bit_depth 9 in uint8", morvinta.filter, lambda: ((RGBA,), {"bit_depth": 9}), ValueError, "bit_depth: 9 bits in uint8"),
    ("bit_depth 8 in uint16", morvinta.filter, lambda: ((RGBA16,), {"bit_depth": 8}), ValueError, "bit_depth: 8 bits in uint16"),
    ("bit_depth 0", morvinta.filter, lambda: ((RGBA,), {"bit_depth": 0}), ValueError, "bit_depth: 0 bits"),
    ("out of another type", morvinta.filter, lambda: ((RGBA,), {"out": RGBA16.copy()}), TypeError, "out: samples of type uint16"),
    ("out of another shape", morvinta.filter, lambda: ((RGBA,), {"out": RGBA[:, :-1].copy()}), ValueError, "out: shape (20, 29, 4)"),
    ("out read-only", morvinta.filter, lambda: ((RGBA,), {"out": read_only(RGBA)}), ValueError, "out: the array is read-only"),
    ("out a list", morvinta.filter, lambda: ((RGBA,), {"out": RGBA.tolist()}), TypeError, "out: give a numpy array"),
    ("a bad setting with out given", morvinta.filter, lambda: ((RGBA.copy(),), {"passes": 9, "out": np.zeros_like(RGBA)}), ValueError, "passes: 9"),
    ("u without v", morvinta.filter_yuv, lambda: ((Y, U, None), {}), ValueError, "u, v: give both chroma planes"),
    ("chroma of no subsampling", morvinta.filter_yuv, lambda: ((Y, U[:, :-1].copy(), V[:, :-1].copy()), {}), ValueError, "u: chroma of shape (10, 14)"),
    ("chroma planes of two shapes", morvinta.filter_yuv, lambda: ((Y, U, np.zeros((20, 15), np.uint8)), {}), ValueError, "u, v: the chroma planes differ"),
    ("chroma of another type", morvinta.filter_yuv, lambda: ((Y, U.astype(np.uint16), V), {}), TypeError, "u: samples of type uint16"),
    ("luma of three dimensions", morvinta.filter_yuv, lambda: ((RGBA, None, None), {}), ValueError, "y: an array of 3 dimensions"),
    ("10 bits in uint8", morvinta.filter_yuv, lambda: ((Y, U, V), {"bit_depth": 10}), ValueError, "bit_depth: 10 bits in uint8"),
    ("7 bits in uint8", morvinta.filter_yuv, lambda: ((Y, U, V), {"bit_depth": 7}), ValueError, "uint8 YUV planes take 8 bits"),
    ("full_range a word", morvinta.filter_yuv, lambda: ((Y, U, V), {"full_range": "yes"}), TypeError, "full_range: give True or False"),
    ("full_range a float", morvinta.filter_yuv, lambda: ((Y, U, V), {"full_range": 1.0}), TypeError, "full_range: give True or False, not 1.0"),
    ("full_range an array", morvinta.filter_yuv, lambda: ((Y, U, V), {"full_range": np.array([1, 0])}), TypeError, "full_range: give True or False"),
    ("full_range 2", morvinta.filter_yuv, lambda: ((Y, U, V), {"full_range": 2}), ValueError, "full_range: 2 is not a switch"),
    ("show_edges a float", morvinta.filter, lambda: ((RGBA,), {"show_edges": 1.0}), TypeError, "show_edges: give True or False, not 1.0"),
    ("link_thresholds an array", morvinta.filter, lambda: ((RGBA,), {"link_thresholds": np.array([1, 0])}), TypeError, "link_thresholds: give True or False"),
    ("a setting that does not exist", morvinta.filter, lambda: ((RGBA,), {"threshold_c": 3}), TypeError, "threshold_c"),
    ("out planes sharing memory", morvinta.filter_yuv, lambda: ((Y, U, V), {"out": one_array_twice(U)}), ValueError, "out: two planes share memory"),
    ("out a single array", morvinta.filter_yuv, lambda: ((Y, U, V), {"out": Y.copy()}), TypeError, "out: give a tuple of three arrays"),
    ("out chroma for mono", morvinta.filter_yuv, lambda: ((Y, None, None), {"out": (None, U.copy(), None)}), ValueError, "out: a u plane for gray video"),
    ("unknown preset", morvinta.filter, lambda: ((RGBA.copy(),), {"preset": "sharp", "out": np.zeros_like(RGBA)}), ValueError, "preset: there is no preset 'sharp'; give default, balanced, lines, thin, pixel, photo, drawing, film or mixed"),
    ("preset in capitals", morvinta.filter_yuv, lambda: ((Y, U, V), {"preset": "Lines"}), ValueError, "preset: there is no preset 'Lines'"),
    ("preset a number", morvinta.filter, lambda: ((RGBA,), {"preset": 2}), TypeError, "preset: give a preset's name, default, balanced"),
    ("a preset with a bad setting", morvinta.filter, lambda: ((RGBA,), {"preset": "lines", "passes": 9}), ValueError, "passes: 9 is outside its range"),
]


def arrays_in(value):
    if isinstance(value, np.ndarray):
        yield value
    elif isinstance(value, (tuple, list)):
        for item in value:
            yield from arrays_in(item)
    elif isinstance(value, dict):
        for item in value.values():
            yield from arrays_in(item)


@pytest.mark.parametrize("label, function, arguments, exception, words", CASES, ids=[case[0] for case in CASES])
def test_refusal(label, function, arguments, exception, words):
    args, kwargs = arguments()
    given = [array for array in arrays_in((args, kwargs)) if array is not HUGE]
    before = [array.copy() for array in given]

    with pytest.raises(exception) as raised:
        function(*args, **kwargs)

    assert words in str(raised.value)
    for array, copy in zip(given, before):
        assert np.array_equal(array, copy), f"{label}: an argument was written"


def test_a_filter_refuses_bad_settings_and_frames_and_keeps_its_state():
    with pytest.raises(ValueError, match="passes: 9 is outside its range"):
        morvinta.Filter(passes=9)
    smoother = morvinta.Filter(threshold_a=64)
    first = smoother.process(RGBA)
    settings = dict(smoother.settings)

    with pytest.raises(ValueError, match="strength: 300 is outside its range; give a whole number from 0 to 256"):
        smoother.settings["strength"] = 300
    with pytest.raises(ValueError, match="angle_mask: 46"):
        smoother.settings.update(passes=2, angle_mask=46)
    with pytest.raises(KeyError, match="'colour' is not a setting"):
        smoother.settings["colour"] = 1
    with pytest.raises(TypeError, match=f"keep all {len(morvinta.defaults())} keys"):
        del smoother.settings["passes"]
    with pytest.raises(TypeError, match="image: samples of type float32"):
        smoother.process(RGBA.astype(np.float32))
    assert dict(smoother.settings) == settings
    assert np.array_equal(smoother.process(RGBA), first)

    smoother.close()
    with pytest.raises(ValueError, match="this Filter is closed"):
        smoother.process(RGBA)
