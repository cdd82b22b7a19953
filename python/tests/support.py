"""What the tests share: test pictures, PNG and y4m files written and read
exactly, the command-line tool, and libmorvinta called through ctypes.

The tool, the library and the settings table's JSON are found in the
repository's ci build unless MORVINTA_TOOL / MORVINTA_LIBRARY /
MORVINTA_SETTINGS_TABLE name them (scripts/suites/45-python.sh sets them).
"""

from __future__ import annotations

import ctypes
import os
import struct
import subprocess
import sys
import zlib
from pathlib import Path
from typing import List, Optional, Sequence, Tuple

import numpy as np

REPOSITORY = Path(__file__).resolve().parents[2]
# The PNG row filters undone as the golden corpus undoes them.
sys.path.insert(0, str(REPOSITORY / "testing" / "golden"))
from png_rows import unfilter  # noqa: E402
TOOL = Path(os.environ.get("MORVINTA_TOOL", REPOSITORY / "build" / "ci" / "tool" / "morvinta"))
LIBRARY = Path(os.environ.get("MORVINTA_LIBRARY", REPOSITORY / "build" / "ci" / "capi" / "libmorvinta.so"))
# The settings table as JSON, as the build writes it from the one table.
SETTINGS_TABLE = Path(os.environ.get("MORVINTA_SETTINGS_TABLE", REPOSITORY / "build" / "ci" / "schema" / "settings.json"))


# --- pictures ---------------------------------------------------------------

def line_art(height: int, width: int, channels: int, maximum: int, seed: int = 7) -> np.ndarray:
    """Flat areas with hard edges at many angles, drawn at half size and
    enlarged by pixel repetition so that they are stair-stepped, with a little
    noise, so that every setting picks a different set of pixels. Channels
    after the colour ones (alpha) are noise of their own."""
    rng = np.random.default_rng(seed)
    small_h, small_w = (height + 1) // 2, (width + 1) // 2
    rows, cols = np.mgrid[0:small_h, 0:small_w]
    colour_channels = 1 if channels <= 2 else 3
    levels = np.linspace(0, maximum, 6).round().astype(np.int64)
    small = np.zeros((small_h, small_w, colour_channels), dtype=np.int64)
    for _ in range(14):
        slope = np.tan(rng.uniform(-np.pi / 2, np.pi / 2))
        side = (rows - rng.uniform(0, small_h)) > slope * (cols - rng.uniform(0, small_w))
        small[side] = rng.choice(levels, size=colour_channels)
    for _ in range(8):
        cy, cx, r = rng.uniform(0, small_h), rng.uniform(0, small_w), rng.uniform(2, max(3, small_h / 3))
        small[(rows - cy) ** 2 + (cols - cx) ** 2 < r * r] = rng.choice(levels, size=colour_channels)
    picture = np.zeros((height, width, channels), dtype=np.int64)
    picture[..., :colour_channels] = small.repeat(2, axis=0).repeat(2, axis=1)[:height, :width]
    # Thin lines, whose pixels stand apart from their neighbours with little
    # gradient across them, and a soft ramp, with gradient but little contrast:
    # the two thresholds then pick different pixels.
    full_rows, full_cols = np.mgrid[0:height, 0:width]
    for _ in range(5):
        slope = rng.uniform(-2, 2)
        on_line = np.abs(full_rows - rng.uniform(0, height) - slope * (full_cols - width / 2)) < 0.5
        picture[on_line, :colour_channels] = rng.choice(levels, size=colour_channels)
    band = (full_cols > width * 0.6) & (full_cols < width * 0.85)
    ramp = (full_rows * maximum // max(1, height - 1) + full_cols * maximum // 9) % (maximum + 1)
    picture[band, :colour_channels] = ramp[band, None]
    spread = maximum // 64
    noise = rng.integers(-spread, spread + 1, size=(height, width, colour_channels))
    picture[..., :colour_channels] = np.clip(picture[..., :colour_channels] + noise, 0, maximum)
    picture[..., colour_channels:] = rng.integers(0, maximum + 1, size=(height, width, channels - colour_channels))
    result = picture.astype(np.uint8 if maximum < 256 else np.uint16)
    return result[..., 0] if channels == 1 else result


# --- PNG ----------------------------------------------------------------------

COLOUR_TYPES = {1: 0, 2: 4, 3: 2, 4: 6}  # channels -> PNG colour type


def _chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def write_png(path: Path, pixels: np.ndarray) -> None:
    """An 8- or 16-bit gray, gray+alpha, RGB or RGBA PNG of the samples as they are."""
    channels = 1 if pixels.ndim == 2 else pixels.shape[2]
    depth = 8 * pixels.itemsize
    height, width = pixels.shape[:2]
    rows = np.ascontiguousarray(pixels, dtype=">u2" if depth == 16 else np.uint8).reshape(height, -1)
    raw = b"".join(b"\0" + row.tobytes() for row in rows)
    header = struct.pack(">IIBBBBB", width, height, depth, COLOUR_TYPES[channels], 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(raw))
                     + _chunk(b"IEND", b""))


def read_png(path: Path) -> np.ndarray:
    """The samples of a non-interlaced 8- or 16-bit PNG of colour type 0, 2, 4 or 6."""
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG file"
    position, compressed = 8, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        position += 12 + length
    assert interlace == 0 and depth in (8, 16)
    channels = {0: 1, 4: 2, 2: 3, 6: 4}[colour]
    step = channels * depth // 8
    stride = width * step
    image = bytearray(b"".join(unfilter(zlib.decompress(compressed), height, stride, step)))
    rows = np.frombuffer(image, dtype=np.uint8).reshape(height, stride)  # writable, over the bytearray
    samples = rows.view(">u2").astype(np.uint16) if depth == 16 else rows
    shaped = samples.reshape(height, width, channels)
    return shaped[..., 0] if channels == 1 else shaped


# --- y4m ---------------------------------------------------------------------

def y4m_tag(chroma: Optional[str], bits: int) -> str:
    """The C tag of a stream: chroma '420', '422', '444' or None for mono."""
    name = "mono" if chroma is None else chroma
    if bits == 8:
        return "420jpeg" if name == "420" else name
    return f"{name}p{bits}" if chroma is not None else f"mono{bits}"


def write_y4m(path: Path, planes: Sequence[np.ndarray], chroma: Optional[str], bits: int, full_range: bool) -> None:
    height, width = planes[0].shape
    header = f"YUV4MPEG2 W{width} H{height} F25:1 Ip A1:1 C{y4m_tag(chroma, bits)} " \
             f"XCOLORRANGE={'FULL' if full_range else 'LIMITED'}\n"
    words = "<u2" if bits > 8 else np.uint8
    path.write_bytes(header.encode() + b"FRAME\n" + b"".join(np.ascontiguousarray(p, dtype=words).tobytes()
                                                              for p in planes))


def read_y4m(path: Path, shapes: Sequence[Tuple[int, int]], bits: int) -> List[np.ndarray]:
    """The planes of the single frame of a stream, given their shapes."""
    data = path.read_bytes()
    frame = data.index(b"FRAME") 
    body = data[data.index(b"\n", frame) + 1:]
    size = 2 if bits > 8 else 1
    planes, offset = [], 0
    for shape in shapes:
        count = shape[0] * shape[1]
        words = np.frombuffer(body[offset:offset + count * size], dtype="<u2" if size == 2 else np.uint8)
        planes.append(words.astype(np.uint16 if size == 2 else np.uint8).reshape(shape))
        offset += count * size
    assert offset == len(body), "the stream holds more than one frame"
    return planes


# --- the tool ----------------------------------------------------------------

def run_tool(source: Path, target: Path, options: Sequence[str]) -> None:
    assert TOOL.is_file(), f"the tool is not at {TOOL}: build the ci preset, or set MORVINTA_TOOL"
    done = subprocess.run([str(TOOL), "--quiet", *options, str(source), str(target)],
                          capture_output=True, text=True)
    assert done.returncode == 0, f"morvinta {' '.join(options)} failed: {done.stderr}"


# --- libmorvinta through ctypes --------------------------------------------

class _Format(ctypes.Structure):
    _fields_ = [("version", ctypes.c_uint), ("layout", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("bit_depth", ctypes.c_int), ("full_range", ctypes.c_int), ("sample_shift", ctypes.c_int)]


class _Settings(ctypes.Structure):
    _fields_ = [("version", ctypes.c_uint)] + [
        (name, ctypes.c_int) for name in ("threshold_a", "threshold_b", "angle_mask", "strength", "passes",
                                          "show_edges", "link_thresholds")]


LAYOUTS = {1: 0, 2: 1, 3: 2, 4: 3}  # channels -> morvinta_layout (GRAY, GRAY_ALPHA, RGB, RGBA)


def library_filter(pixels: np.ndarray, bit_depth: int, **settings: int) -> np.ndarray:
    """The C library's morvinta_filter_packed on the same samples, settings used as given."""
    assert LIBRARY.is_file(), f"libmorvinta is not at {LIBRARY}: build the ci preset, or set MORVINTA_LIBRARY"
    library = ctypes.CDLL(str(LIBRARY))
    channels = 1 if pixels.ndim == 2 else pixels.shape[2]
    # The version these records were written for (2.0), not the library's:
    # a newer library reads only the fields a 2.0 record has.
    version = ctypes.c_uint((2 << 8) | 0)
    form = _Format(version, LAYOUTS[channels], pixels.shape[1], pixels.shape[0], bit_depth, 0, 0)
    values = _Settings()
    library.morvinta_settings_default(ctypes.byref(values), version)
    for name, value in settings.items():
        setattr(values, name, int(value))
    packed = np.ascontiguousarray(pixels)
    result = np.empty_like(packed)
    code = library.morvinta_filter_packed(ctypes.byref(form), ctypes.byref(values), packed.ctypes.data_as(ctypes.c_void_p),
                                          result.ctypes.data_as(ctypes.c_void_p), None)
    assert code == 0, f"morvinta_filter_packed returned {code}"
    return result
