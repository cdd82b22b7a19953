"""filter, filter_yuv and Filter: pictures and frames through libmorvinta."""

from __future__ import annotations

import threading
from typing import Any, Callable, Dict, List, Optional, Sequence, Tuple

import numpy as np

from . import _core
from ._planes import (as_samples, bit_depth_for, check_out, check_size, filter_planes, interleaved_layout)
from ._settings import NAMES, SWITCHES, Settings, SettingsTuple, check_switch, check_threads, given_settings, takes_settings

YuvPlanes = Tuple[np.ndarray, Optional[np.ndarray], Optional[np.ndarray]]


# ---------------------------------------------------------------------------
# Interleaved pictures


def _picture(image: Any, bit_depth: Any, out: Any) -> Tuple[np.ndarray, Tuple[int, int, int, int, bool], Any]:
    array = as_samples(image, "image")
    layout = interleaved_layout(array, "image")
    depth = bit_depth_for(array.dtype, bit_depth, smallest=1, what="pictures")
    if out is not None:
        check_out(out, array)
    return array, (layout, array.shape[1], array.shape[0], depth, False), out


def _filter_picture(core: Any, settings: SettingsTuple, array: np.ndarray, depth: int, out: Optional[np.ndarray],
                    link: Any) -> Tuple[np.ndarray, Tuple[int, ...]]:
    """Filters an interleaved picture; returns the result and the settings used.

    Samples above the depth's maximum are read as that maximum, as the library
    reads YUV samples: it is handed a clamped copy, and each such sample that
    comes back as it was handed (one the filter left alone) is put back.
    """
    maximum = (1 << depth) - 1
    if depth == 8 * array.itemsize or not (array > maximum).any():
        results, used = filter_planes(core, settings, [array], [out], link)
        return results[0], used
    clamped = np.minimum(array, maximum)
    over = np.nonzero(array > maximum)
    was = array[over]
    results, used = filter_planes(core, settings, [clamped], [out], link)
    result = results[0]
    left = result[over] == clamped[over]
    if used[_core.SHOW_EDGES] and array.ndim == 3 and array.shape[2] in (2, 4):
        # The edge map writes every colour sample; only alpha passes through.
        left &= over[2] == array.shape[2] - 1
    elif used[_core.SHOW_EDGES]:
        left[:] = False
    result[tuple(axis[left] for axis in over)] = was[left]
    return result, used


@takes_settings
def filter(image: Any, *, preset: Optional[str] = None, threads: int = 0, bit_depth: Optional[int] = None,
           out: Optional[np.ndarray] = None, **settings: Any) -> np.ndarray:
    """Smooths the jagged edges of one picture; returns the result.

    image
        A numpy array (or anything numpy turns into one, such as a Pillow
        picture) of uint8 or uint16 samples, shaped (H, W) gray,
        (H, W, 2) gray+alpha, (H, W, 3) RGB or (H, W, 4) RGBA, in any memory
        layout (views, slices, Fortran order). Alpha passes through unchanged.
        OpenCV holds colour as BGR or BGRA: pass ``image[..., [2, 1, 0]]``
        (or ``[2, 1, 0, 3]``) and put the result back the same way, or the
        luma weights fall on the wrong channels.
    preset
        The name of one of the tool's presets (``morvinta.presets()`` lists
        them: "default", "balanced", "lines", "thin", "pixel", "photo"),
        whose values the sliders below start from; each one given as
        well overrides its value, and a lone threshold still sets both with
        the link on, as with the tool's ``--preset``. None (default): the
        defaults.
    {settings}

    A slider left as None takes the preset's value, or its default; with
    ``link_thresholds`` on, a threshold given alone sets both, as in the tool.
    threads
        Threads that filter the picture: 0 (default) one per core, or 1 to
        256; the result is the same with any number.
    bit_depth
        Significant bits of the samples: 8 for uint8 and 16 for uint16 by
        default; 1 to 8 in uint8, 9 to 16 in uint16 (10 or 12 for data held
        in uint16). Samples above the depth's maximum are read as that
        maximum, and one the filter leaves as it read it comes back as it
        was (as in YUV frames).
    out
        None for a new C-ordered array, or an array of the same shape and
        dtype to fill and return; it may be ``image`` itself.

    Returns an array of the input's shape and dtype. Raises TypeError for
    samples of another type, ValueError for another shape, a size of 0 or
    over 2^28 pixels, a setting outside its range or a preset that does not
    exist; a failed call writes nothing. The GIL is released while filtering, so Python threads can
    filter different pictures at once.
    """
    values = given_settings(settings, preset)
    threads = check_threads(threads)
    array, form, out = _picture(image, bit_depth, out)
    core = _core.CoreFilter(*form, threads)
    try:
        return _filter_picture(core, values, array, form[3], out, None)[0]
    finally:
        core.close()


# ---------------------------------------------------------------------------
# Planar YUV


def _yuv_layout(y: np.ndarray, u: Optional[np.ndarray], v: Optional[np.ndarray]) -> int:
    if u is None and v is None:
        return _core.MONO
    if u is None or v is None:
        raise ValueError("u, v: give both chroma planes, or neither (u=None, v=None) for gray video")
    height, width = y.shape
    half_w, half_h = (width + 1) // 2, (height + 1) // 2
    for name, plane in (("u", u), ("v", v)):
        if plane.shape == (height, width):
            continue
        if plane.shape not in ((height, half_w), (half_h, half_w)):
            raise ValueError(f"{name}: chroma of shape {plane.shape} beside luma of {y.shape}; give "
                             f"{(height, width)} for 4:4:4, {(height, half_w)} for 4:2:2 or "
                             f"{(half_h, half_w)} for 4:2:0")
    if u.shape != v.shape:
        raise ValueError(f"u, v: the chroma planes differ in shape, {u.shape} and {v.shape}; give both the same")
    if u.shape == (height, width):
        return _core.YUV444
    return _core.YUV422 if u.shape == (height, half_w) else _core.YUV420


def _yuv(y: Any, u: Any, v: Any, full_range: Any, bit_depth: Any, out: Any) \
        -> Tuple[List[np.ndarray], Tuple[int, int, int, int, bool], List[Optional[np.ndarray]]]:
    luma = as_samples(y, "y")
    if luma.ndim != 2:
        raise ValueError(f"y: an array of {luma.ndim} dimensions {luma.shape}; give a 2-D (H, W) plane")
    check_size(luma.shape[0], luma.shape[1], "y")
    chroma: List[Optional[np.ndarray]] = []
    for name, plane in (("u", u), ("v", v)):
        if plane is None:
            chroma.append(None)
            continue
        array = as_samples(plane, name)
        if array.dtype != luma.dtype:
            raise TypeError(f"{name}: samples of type {array.dtype}; give y's type, {luma.dtype}")
        if array.ndim != 2:
            raise ValueError(f"{name}: an array of {array.ndim} dimensions {array.shape}; give a 2-D plane")
        chroma.append(array)
    layout = _yuv_layout(luma, chroma[0], chroma[1])
    depth = bit_depth_for(luma.dtype, bit_depth, smallest=8, what="YUV planes")
    full = bool(check_switch("full_range", full_range))
    planes = [luma] + [plane for plane in chroma if plane is not None]
    outs: List[Optional[np.ndarray]] = [None] * len(planes)
    if out is not None:
        if isinstance(out, np.ndarray) or not isinstance(out, (tuple, list)) or len(out) != 3:
            raise TypeError("out: give a tuple of three arrays (y, u, v), each None for a new one")
        for index, (name, target) in enumerate(zip("yuv", out)):
            if target is None:
                continue
            if index >= len(planes):
                raise ValueError(f"out: a {name} plane for gray video, which has none; give None")
            outs[index] = check_out(target, planes[index], f"out {name}")
        given = [target for target in outs if target is not None]
        for i, first in enumerate(given):
            for second in given[i + 1:]:
                if np.may_share_memory(first, second):
                    raise ValueError("out: two planes share memory; give each plane its own array")
    return planes, (layout, luma.shape[1], luma.shape[0], depth, full), outs


def _as_yuv(results: List[np.ndarray]) -> YuvPlanes:
    return (results[0], results[1], results[2]) if len(results) == 3 else (results[0], None, None)


@takes_settings
def filter_yuv(y: Any, u: Any, v: Any, *, full_range: bool = False, bit_depth: Optional[int] = None,
               preset: Optional[str] = None, threads: int = 0, out: Optional[Sequence[Optional[np.ndarray]]] = None,
               **settings: Any) -> YuvPlanes:
    """Smooths the jagged edges of one planar YUV frame; returns (y, u, v).

    y, u, v
        2-D arrays of uint8 or uint16 samples, all of one type: the luma plane
        (H, W) and the two chroma planes, whose shape says the subsampling:
        (H, W) 4:4:4, (H, ceil(W/2)) 4:2:2, (ceil(H/2), ceil(W/2)) 4:2:0.
        ``u`` and ``v`` both None for gray (mono) video, which returns
        (y, None, None).
    full_range
        Full-range samples (0 to 2^n - 1) rather than limited (16-235 and
        16-240 at 8 bits), as the y4m tag XCOLORRANGE says for the tool.
    bit_depth
        8 for uint8 (the only depth it takes), 9 to 16 for uint16 (default 16;
        10 or 12 for most deep video).
    out
        None for new arrays, or a tuple (y, u, v) of arrays to fill, each None
        for a new one; they may be the inputs themselves.

    The settings, ``preset`` among them, are those of
    :func:`morvinta.filter`. For the same frame the
    result equals the tool's y4m output byte for byte.
    """
    values = given_settings(settings, preset)
    threads = check_threads(threads)
    planes, form, outs = _yuv(y, u, v, full_range, bit_depth, out)
    core = _core.CoreFilter(*form, threads)
    try:
        results, _ = filter_planes(core, values, planes, outs)
    finally:
        core.close()
    return _as_yuv(results)


# ---------------------------------------------------------------------------
# Streams


class Filter:
    """A filter for a stream of frames: it keeps its threads and buffers.

    ``morvinta.Filter(threshold_a=64, passes=2)`` takes the settings of
    :func:`morvinta.filter` (given at once: a lone threshold sets both with
    the link on), ``preset`` (``Filter(preset="lines", passes=4)``: the
    preset's values, the ones given overriding them) and ``threads``.
    ``settings`` is a dict of the settings, writable per key between
    frames, as a host's sliders are; it holds what you set. The values are
    handed to libmorvinta's threshold link at each frame: with
    ``link_thresholds`` on, a threshold changed alone since the frame before
    (or since the Filter was made) carries the other with it, and
    ``used_settings`` holds what the last frame was filtered with. A caller
    that resolves the link itself sets ``link_thresholds`` to False.

    Use it as a context manager, or call ``close()``, to stop its threads
    at once. One frame is filtered at a time; a second thread calling
    ``process`` waits for the first. A frame of another format (shape,
    dtype, depth or range) makes a new library filter, and the link goes on
    from the frames before.

        with morvinta.Filter(threshold_a=64) as smoother:
            for frame in frames:
                write(smoother.process(frame))
    """

    @takes_settings
    def __init__(self, *, preset: Optional[str] = None, threads: int = 0, **settings: Any) -> None:
        resolved = given_settings(settings, preset)
        self._threads = check_threads(threads)
        self._settings = Settings(resolved)
        # The link outlives the library filters of a stream's formats; the
        # values given here are the first it sees.
        self._link = _core.CoreLink()
        self._used: SettingsTuple = tuple(self._link.next(resolved))
        self._core: Any = None
        self._form: Optional[Tuple[int, int, int, int, bool]] = None
        self._lock = threading.Lock()
        self._closed = False

    @property
    def settings(self) -> Settings:
        """The settings as handed, a dict writable per key (each value checked as it is set)."""
        return self._settings

    @settings.setter
    def settings(self, values: Any) -> None:
        self._settings.update(values)

    @property
    def used_settings(self) -> Dict[str, Any]:
        """What the last frame was filtered with, after the threshold link (before
        the first frame, what the settings given to the Filter came to)."""
        with self._lock:
            used = self._used
        return {key: (bool(value) if key in SWITCHES else value) for key, value in zip(NAMES, used)}

    @property
    def threads(self) -> int:
        """Threads the filter runs on once it has a frame; before that, the number asked for (0: one per core)."""
        with self._lock:
            return self._core.threads if self._core is not None else self._threads

    def process(self, image: Any, out: Optional[np.ndarray] = None, *, bit_depth: Optional[int] = None) -> np.ndarray:
        """Filters one picture as :func:`morvinta.filter` does, with this filter's settings."""
        array, form, out = _picture(image, bit_depth, out)
        return self._run(form, lambda core, values: _filter_picture(core, values, array, form[3], out, self._link))

    def process_yuv(self, y: Any, u: Any, v: Any, *, full_range: bool = False, bit_depth: Optional[int] = None,
                    out: Optional[Sequence[Optional[np.ndarray]]] = None) -> YuvPlanes:
        """Filters one planar YUV frame as :func:`morvinta.filter_yuv` does, with this filter's settings."""
        planes, form, outs = _yuv(y, u, v, full_range, bit_depth, out)
        return _as_yuv(self._run(form, lambda core, values: filter_planes(core, values, planes, outs, self._link)))

    def _run(self, form: Tuple[int, int, int, int, bool], work: Callable[[Any, SettingsTuple], Tuple[Any, Any]]) -> Any:
        with self._lock:
            if self._closed:
                raise ValueError("this Filter is closed; make a new morvinta.Filter")
            core, fresh = self._core, self._core is None or self._form != form
            if fresh:
                core = _core.CoreFilter(*form, self._threads)
            try:
                results, used = work(core, self._settings.as_tuple())
            except BaseException:
                if fresh:
                    core.close()
                raise
            if fresh:
                if self._core is not None:
                    self._core.close()
                self._core, self._form = core, form
            self._used = tuple(int(value) for value in used)
            return results

    def close(self) -> None:
        """Stops the filter's threads and frees its buffers; further frames raise ValueError."""
        with self._lock:
            self._closed = True
            if self._core is not None:
                self._core.close()
                self._core = None

    def __enter__(self) -> "Filter":
        return self

    def __exit__(self, *_: Any) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "closed" if self._closed else f"threads={self._threads}"
        values = ", ".join(f"{key}={self._settings[key]!r}" for key in NAMES)
        return f"morvinta.Filter({values}, {state})"
