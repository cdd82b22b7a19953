"""Any memory layout gives the bytes a packed copy gives, and out= and
in-place filtering write exactly the result and nothing else."""

import numpy as np
import pytest

import morvinta
from support import line_art

SETTINGS = {"threshold_a": 48, "angle_mask": 0, "passes": 2}

VIEWS = {
    "every other row, every third column": lambda a: a[::2, ::3],
    "a window of a larger picture": lambda a: a[5:40, 7:60],
    "Fortran order": np.asfortranarray,
    "channels reversed, as OpenCV's BGR": lambda a: a[..., ::-1],
    "rows upside down": lambda a: a[::-1],
    "columns mirrored": lambda a: a[:, ::-1],
    "one channel as gray": lambda a: a[..., 1],
    "transposed": lambda a: a.transpose(1, 0, 2),
    "one row": lambda a: a[3:4],
    "one column": lambda a: a[:, 3:4],
    "big-endian words": lambda a: a.astype(a.dtype.newbyteorder(">")),
}


@pytest.fixture(params=[255, 65535], ids=["uint8", "uint16"])
def picture(request):
    return line_art(53, 71, 4, request.param)


def packed_result(array):
    return morvinta.filter(np.ascontiguousarray(array, dtype=array.dtype.newbyteorder("=")), **SETTINGS)


@pytest.mark.parametrize("view", VIEWS)
def test_views_give_the_bytes_of_a_packed_copy(picture, view):
    array = VIEWS[view](picture)
    before = array.copy()

    result = morvinta.filter(array, **SETTINGS)

    assert result.dtype == array.dtype and result.shape == array.shape and result.flags.c_contiguous
    assert np.array_equal(result, packed_result(array))
    assert np.array_equal(array, before), "the input was written"


def test_the_views_change_what_they_show(picture):
    # A view whose samples reached the library in its base's layout would give
    # the base's result seen through the view: these differ, so the table
    # above tells a right reading from a wrong one. (The filter treats rows
    # and columns alike, so mirrored and transposed views cannot differ.)
    stepped = picture[::2, ::3]
    assert not np.array_equal(packed_result(stepped), packed_result(picture)[::2, ::3])
    reversed_channels = picture[..., ::-1]
    assert not np.array_equal(packed_result(reversed_channels), packed_result(picture)[..., ::-1])


# Each makes an out array inside a base filled with 7s, and returns both.
def _inside(shape, dtype, index):
    base = np.full(shape, 7, dtype=dtype)
    return base[index], base


OUTS = {
    "packed": lambda a: _inside(a.shape, a.dtype, ...),
    "Fortran order": lambda a: (lambda base: (base, base))(np.asfortranarray(np.full(a.shape, 7, a.dtype))),
    "a window with padded rows": lambda a: _inside((a.shape[0] + 4, a.shape[1] + 6, a.shape[2]), a.dtype,
                                                   np.s_[2:-2, 3:-3]),
    "every other column": lambda a: _inside((a.shape[0], 2 * a.shape[1], a.shape[2]), a.dtype, np.s_[:, ::2]),
}


@pytest.mark.parametrize("kind", OUTS)
def test_out_is_filled_and_returned_and_nothing_around_it_is_written(picture, kind):
    out, base = OUTS[kind](picture)

    returned = morvinta.filter(picture, out=out, **SETTINGS)

    assert returned is out
    assert np.array_equal(out, packed_result(picture))
    out[...] = 7
    assert (base == 7).all(), "samples outside out were written"


IN_PLACE = {
    "packed": lambda a: a.copy(),
    "a window of a larger picture": lambda a: np.pad(a, ((3, 3), (5, 5), (0, 0)))[3:-3, 5:-5],
    "Fortran order": np.asfortranarray,
    "rows upside down": lambda a: a[::-1].copy()[::-1],
}


@pytest.mark.parametrize("kind", IN_PLACE)
def test_in_place_gives_the_packed_result(picture, kind):
    image = IN_PLACE[kind](picture)
    expected = packed_result(image)

    returned = morvinta.filter(image, out=image, **SETTINGS)

    assert returned is image
    assert np.array_equal(image, expected)


def test_out_overlapping_the_input_otherwise_gets_the_result_of_the_input_as_it_was(picture):
    image = picture.copy()
    # out is the input upside down: filtering row by row straight into it
    # would read rows already overwritten.
    morvinta.filter(image, out=image[::-1], **SETTINGS)
    assert np.array_equal(image[::-1], packed_result(picture))


def test_yuv_views_and_in_place_give_the_packed_result():
    y = line_art(47, 61, 1, 1023, seed=3).astype(np.uint16)
    u = line_art(24, 31, 1, 1023, seed=4).astype(np.uint16)
    v = line_art(24, 31, 1, 1023, seed=5).astype(np.uint16)
    expected = morvinta.filter_yuv(y, u, v, bit_depth=10, **SETTINGS)

    fortran = morvinta.filter_yuv(np.asfortranarray(y), u[::-1].copy()[::-1], np.pad(v, 2)[2:-2, 2:-2],
                                  bit_depth=10, **SETTINGS)
    planes = [np.asfortranarray(y), u.copy(), np.pad(v, 2)[2:-2, 2:-2]]
    returned = morvinta.filter_yuv(*planes, bit_depth=10, out=tuple(planes), **SETTINGS)

    for got, placed, back, want in zip(fortran, planes, returned, expected):
        assert np.array_equal(got, want)
        assert np.array_equal(placed, want)
        assert back is placed


def over_range(picture, maximum, stored, seed=5):
    """The picture with a sample in every few set above the depth's maximum,
    up to what the dtype stores."""
    rng = np.random.default_rng(seed)
    over = picture.copy()
    chosen = rng.random(picture.shape) < 0.2
    over[chosen] = rng.integers(maximum + 1, stored + 1, size=int(chosen.sum()))
    return over


def read_as_maximum(over, clamped, filtered_clamped):
    """What a picture with samples above the maximum must give: the result of
    the clamped picture, and each sample above the maximum that the filter
    left as it read it back as it was."""
    expected = filtered_clamped.copy()
    kept = (over != clamped) & (filtered_clamped == clamped)
    expected[kept] = over[kept]
    return expected


# bit depth, dtype, channels (the YUV rows: planes)
DEPTHS = [(4, np.uint8, 1), (4, np.uint8, 4), (1, np.uint8, 3), (7, np.uint8, 2), (10, np.uint16, 3),
          (12, np.uint16, 4)]


@pytest.mark.parametrize("bits, dtype, channels", DEPTHS, ids=[f"{b}-bit-{c}" for b, _, c in DEPTHS])
def test_samples_above_the_depth_are_read_as_its_maximum(bits, dtype, channels):
    maximum, stored = (1 << bits) - 1, np.iinfo(dtype).max
    picture = line_art(37, 45, channels, maximum, seed=bits).astype(dtype)
    over = over_range(picture, maximum, stored)
    clamped = np.minimum(over, maximum)
    settings = {"threshold_a": 32, "angle_mask": 0}
    expected = read_as_maximum(over, clamped, morvinta.filter(clamped, bit_depth=bits, **settings))
    assert np.array_equal(morvinta.filter(over, bit_depth=bits, **settings), expected)
    # The same through a Filter, and in place.
    in_place = over.copy()
    with morvinta.Filter(**settings) as smoother:
        assert smoother.process(in_place, out=in_place, bit_depth=bits) is in_place
    assert np.array_equal(in_place, expected)


def test_yuv_samples_above_the_depth_are_read_as_its_maximum():
    planes = [line_art(h, w, 1, 1023, seed=s).astype(np.uint16) for h, w, s in [(37, 45, 1), (19, 23, 2), (19, 23, 3)]]
    over = [over_range(plane, 1023, 65535, seed=index) for index, plane in enumerate(planes)]
    clamped = [np.minimum(plane, 1023) for plane in over]
    got = morvinta.filter_yuv(*over, bit_depth=10, threshold_a=32, angle_mask=0)
    from_clamped = morvinta.filter_yuv(*clamped, bit_depth=10, threshold_a=32, angle_mask=0)
    for plane, o, c, f in zip(got, over, clamped, from_clamped):
        # The library writes every sample of a pixel it smooths, so one whose
        # result is the maximum comes back as the maximum, read the same.
        either = (o != c) & (f == c) & (plane == c)
        assert np.array_equal(np.where(either, o, plane), read_as_maximum(o, c, f))
