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
