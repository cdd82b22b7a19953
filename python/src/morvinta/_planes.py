"""Pictures as numpy arrays: their checks, and the planes handed to libmorvinta.

The library reads and writes rows of packed samples in native byte order, each
row anywhere in memory (a stride per plane, negative for rows running
upwards). Arrays laid out so are handed over as they are; any other layout (a
Fortran-ordered array, a view with a step along a row, reversed channels,
big-endian words) goes through a packed copy.
"""

from __future__ import annotations

import operator
from typing import Any, List, Optional, Sequence, Tuple

import numpy as np

from . import _core

#: The most pixels a picture may have, as in the tool.
MAX_PIXELS = 1 << 28

INTERLEAVED_LAYOUTS = {1: _core.GRAY, 2: _core.GRAY_ALPHA, 3: _core.RGB, 4: _core.RGBA}
SHAPES_TAKEN = "(H, W) gray, (H, W, 2) gray+alpha, (H, W, 3) RGB or (H, W, 4) RGBA"


def as_samples(picture: Any, name: str) -> np.ndarray:
    """The picture as an array of uint8 or uint16 samples, or TypeError naming `name`."""
    array = picture if isinstance(picture, np.ndarray) else np.asarray(picture)
    dtype = array.dtype
    if dtype == np.bool_:
        raise TypeError(f"{name}: true/false samples are not taken (Pillow opens 1-bit pictures so); "
                        "give uint8 or uint16 samples, e.g. picture.convert('L') for Pillow")
    if dtype.kind != "u" or dtype.itemsize not in (1, 2):
        hint = ""
        if dtype.kind == "i" and dtype.itemsize == 4:
            hint = " (Pillow opens 16-bit gray PNG pictures as int32: np.asarray(picture).astype(np.uint16))"
        elif dtype.kind == "f":
            hint = " (for values from 0 to 1: (array * 255).round().astype(np.uint8))"
        raise TypeError(f"{name}: samples of type {dtype} are not taken; give uint8 or uint16{hint}")
    return array


def check_size(height: int, width: int, name: str) -> None:
    if height == 0 or width == 0:
        raise ValueError(f"{name}: the picture is {width}x{height} pixels; give at least 1x1")
    if height * width > MAX_PIXELS:
        raise ValueError(f"{name}: the picture is {width}x{height} pixels, more than the filter takes "
                         f"({MAX_PIXELS} pixels, 2^28); filter it in parts")


def interleaved_layout(array: np.ndarray, name: str) -> int:
    """The library's layout for an interleaved picture, or ValueError naming `name`."""
    if array.ndim == 2:
        channels = 1
    elif array.ndim == 3:
        channels = array.shape[2]
    else:
        raise ValueError(f"{name}: an array of {array.ndim} dimensions {array.shape}; give {SHAPES_TAKEN}")
    if channels not in INTERLEAVED_LAYOUTS:
        raise ValueError(f"{name}: {channels} channels in shape {array.shape}; give {SHAPES_TAKEN}")
    check_size(array.shape[0], array.shape[1], name)
    return INTERLEAVED_LAYOUTS[channels]


def bit_depth_for(dtype: np.dtype, bit_depth: Any, smallest: int, what: str) -> int:
    """The significant bits of samples of `dtype`: uint8 holds `smallest` to 8, uint16 9 to 16.
    `what` names the samples in a message: "pictures", "YUV planes"."""
    if bit_depth is None:
        return 8 * dtype.itemsize
    if isinstance(bit_depth, (bool, np.bool_)):
        raise TypeError(f"bit_depth: give a whole number of bits, not {bit_depth!r}")
    try:
        bits = operator.index(bit_depth)
    except TypeError:
        raise TypeError(f"bit_depth: give a whole number of bits, not {bit_depth!r}") from None
    low, high = (smallest, 8) if dtype.itemsize == 1 else (9, 16)
    if not low <= bits <= high:
        kind = "uint8" if dtype.itemsize == 1 else "uint16"
        taken = f"{low} bits" if low == high else f"{low} to {high} bits"
        other = "hold deeper samples in uint16" if dtype.itemsize == 1 else "hold 8 bits or fewer in uint8"
        raise ValueError(f"bit_depth: {bits} bits in {kind} samples; {kind} {what} take {taken} ({other})")
    return bits


def check_out(out: Any, like: np.ndarray, name: str = "out") -> np.ndarray:
    """`out` checked against the array it is to receive, or TypeError / ValueError naming it."""
    if not isinstance(out, np.ndarray):
        raise TypeError(f"{name}: give a numpy array (or None for a new one), not {type(out).__name__}")
    if out.dtype != like.dtype:
        raise TypeError(f"{name}: samples of type {out.dtype}; give the input's type, {like.dtype}")
    if out.shape != like.shape:
        raise ValueError(f"{name}: shape {out.shape}; give the input's shape, {like.shape}")
    if not out.flags.writeable:
        raise ValueError(f"{name}: the array is read-only; give a writable one")
    return out


def _rows_packed(array: np.ndarray) -> bool:
    """Whether the library can take the array as it is: native, aligned samples
    packed within each row, rows apart from each other (running down or up)."""
    if not (array.dtype.isnative and array.flags.aligned):
        return False
    packed = array.itemsize
    for axis in range(array.ndim - 1, 0, -1):
        if array.shape[axis] > 1 and array.strides[axis] != packed:
            return False
        packed *= array.shape[axis]
    return array.shape[0] == 1 or abs(array.strides[0]) >= packed


def _same_view(a: np.ndarray, b: np.ndarray) -> bool:
    return (a.__array_interface__["data"][0] == b.__array_interface__["data"][0]
            and a.strides == b.strides and a.shape == b.shape and a.dtype == b.dtype)


def filter_planes(core: Any, settings: Tuple[int, ...], planes: Sequence[np.ndarray],
                  outs: Sequence[Optional[np.ndarray]], link: Any = None) -> Tuple[List[np.ndarray], Tuple[int, ...]]:
    """Filters checked planes with `core` (a _core.CoreFilter) into `outs` (None:
    new C-ordered arrays). Returns the result arrays and the settings used:
    after `link` (a _core.CoreLink) when given, else after the core's own link.

    Nothing the caller gave is written unless the filter succeeds: an `out` the
    library cannot write in place, or one that shares memory with an input
    other than as that very input, is filled from a packed result afterwards.
    """
    sources = [plane if _rows_packed(plane) else np.ascontiguousarray(plane, dtype=plane.dtype.newbyteorder("="))
               for plane in planes]
    targets: List[np.ndarray] = []
    afterwards: List[Tuple[np.ndarray, np.ndarray]] = []
    results: List[np.ndarray] = []
    for index, (plane, out) in enumerate(zip(planes, outs)):
        if out is None:
            target = np.empty(plane.shape, dtype=plane.dtype.newbyteorder("="))
            if plane.dtype.isnative:
                results.append(target)
            else:
                results.append(np.empty(plane.shape, dtype=plane.dtype))
                afterwards.append((target, results[-1]))
        else:
            results.append(out)
            overlaps = any(np.may_share_memory(out, source) and not (i == index and _same_view(out, source))
                           for i, source in enumerate(sources))
            if _rows_packed(out) and not overlaps:
                target = out
            else:
                target = np.empty(plane.shape, dtype=plane.dtype.newbyteorder("="))
                afterwards.append((target, out))
        targets.append(target)
    used = core.process(settings, sources, targets, link)
    for target, out in afterwards:
        np.copyto(out, target)
    return results, tuple(used)
