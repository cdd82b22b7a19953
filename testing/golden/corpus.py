"""The fixed corpus the recorded digests are made from: small pictures and
streams drawn from integer hashes of their coordinates, so that every run,
on any machine and with any numpy, writes the same bytes (no random
generator, no floating point).

A picture is flat areas split by edges of many slopes, drawn at half size
and enlarged by repeating pixels (stair steps the filter smooths), thin
lines a pixel wide, a ramp and a little noise; alpha is noise of its own.
"""

from __future__ import annotations

import re
import struct
import zlib
from pathlib import Path
from typing import Dict, List, Optional, Sequence, Tuple

import numpy as np

from png_rows import unfilter

WIDTH, HEIGHT = 37, 29
FRAMES = 3

_MASK = np.uint64(0xFFFFFFFFFFFFFFFF)


def _mix(value: np.ndarray) -> np.ndarray:
    """A 64-bit integer hash (the finaliser of splitmix64), element-wise."""
    with np.errstate(over="ignore"):
        z = (value.astype(np.uint64) + np.uint64(0x9E3779B97F4A7C15)) & _MASK
        z = ((z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)) & _MASK
        z = ((z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)) & _MASK
        return z ^ (z >> np.uint64(31))


def _hash(*parts: object) -> np.ndarray:
    """A hash of several integers or integer arrays."""
    result = np.uint64(0x2545F4914F6CDD1D)
    for part in parts:
        with np.errstate(over="ignore"):
            result = _mix(np.asarray(part, dtype=np.int64).astype(np.uint64) ^ result)
    return result


def _int(seed: int, *key: int) -> int:
    return int(_hash(seed, *key))


def _name_seed(name: str) -> int:
    """A seed of a corpus entry's own, so that adding an entry changes no other."""
    return zlib.crc32(name.encode()) & 0xFFFFF


def plane(height: int, width: int, maximum: int, seed: int) -> np.ndarray:
    """One channel of a picture: values 0 to maximum, int64."""
    y, x = np.mgrid[0:height, 0:width].astype(np.int64)
    levels = [maximum * k // 5 for k in range(6)]
    value = np.full((height, width), levels[_int(seed, 0) % 6], dtype=np.int64)
    half_y, half_x = y // 2, x // 2
    for i in range(9):
        a = _int(seed, 1, i) % 9 - 4
        b = _int(seed, 2, i) % 9 - 4
        if a == 0 and b == 0:
            a = 1
        c = _int(seed, 3, i) % (4 * (height + width)) - 2 * (height + width)
        side = a * 2 * half_x + b * 2 * half_y + c > 0
        value = np.where(side, levels[_int(seed, 4, i) % 6], value)
    for i in range(3):
        a = _int(seed, 5, i) % 7 - 3
        b = _int(seed, 6, i) % 5 + 1
        c = _int(seed, 7, i) % (2 * width + 1) - width
        line = np.abs(a * x - b * y + c) < b
        value = np.where(line, levels[_int(seed, 8, i) % 6], value)
    band = (x * 10 > width * 6) & (x * 100 < width * 85)
    ramp = (y * maximum // max(1, height - 1) + x * maximum // 9) % (maximum + 1)
    value = np.where(band, ramp, value)
    spread = max(1, maximum // 64)
    noise = (_hash(seed, 9, y, x) % np.uint64(2 * spread + 1)).astype(np.int64) - spread
    return np.clip(value + noise, 0, maximum)


def noise(height: int, width: int, maximum: int, seed: int) -> np.ndarray:
    y, x = np.mgrid[0:height, 0:width].astype(np.int64)
    return (_hash(seed, 10, y, x) % np.uint64(maximum + 1)).astype(np.int64)


def picture(height: int, width: int, channels: int, depth: int, seed: int) -> np.ndarray:
    """gray (H, W), gray+alpha, RGB or RGBA (H, W, C), uint8 up to 8 bits, else uint16."""
    maximum = (1 << depth) - 1
    colours = 1 if channels <= 2 else 3
    planes = [plane(height, width, maximum, seed * 16 + c) for c in range(colours)]
    planes += [noise(height, width, maximum, seed * 16 + 8 + c) for c in range(channels - colours)]
    stacked = np.stack(planes, axis=-1).astype(np.uint8 if depth <= 8 else np.uint16)
    return stacked[..., 0] if channels == 1 else stacked


# --- PNG ---------------------------------------------------------------------

def _chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def _png(width: int, height: int, depth: int, colour_type: int, rows: Sequence[bytes],
         before_data: Sequence[Tuple[bytes, bytes]] = ()) -> bytes:
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)
    chunks = [_chunk(b"IHDR", header)] + [_chunk(kind, data) for kind, data in before_data]
    return b"\x89PNG\r\n\x1a\n" + b"".join(chunks) + _chunk(b"IDAT", zlib.compress(raw, 6)) + _chunk(b"IEND", b"")


COLOUR_TYPE = {1: 0, 2: 4, 3: 2, 4: 6}  # channels -> PNG colour type


def _sample_rows(samples: np.ndarray, depth: int) -> List[bytes]:
    rows = np.ascontiguousarray(samples, dtype=">u2" if depth == 16 else np.uint8)
    return [row.tobytes() for row in rows.reshape(rows.shape[0], -1)]


# name -> (colour type, depth): the PNG inputs, each WIDTH x HEIGHT.
PNGS: Dict[str, Tuple[int, int]] = {
    "gray1": (0, 1), "gray2": (0, 2), "gray4": (0, 4), "gray8": (0, 8), "gray16": (0, 16), "graya8": (4, 8), "graya16": (4, 16),
    "palette8": (3, 8), "rgb8": (2, 8), "rgb16": (2, 16), "rgba8": (6, 8), "rgba16": (6, 16),
    "rgb8-key": (2, 8),
}


def png_bytes(name: str) -> bytes:
    colour_type, depth = PNGS[name]
    seed = _name_seed(name)
    if colour_type == 3:
        indices = plane(HEIGHT, WIDTH, 255, seed).astype(np.uint8)
        entries = np.arange(256, dtype=np.int64)
        palette = np.stack([(_hash(seed, 11, entries, c) % np.uint64(256)).astype(np.uint8) for c in range(3)], -1)
        alpha = np.where(entries % 5 == 0, entries % 256, 255).astype(np.uint8)[:200]
        return _png(WIDTH, HEIGHT, 8, 3, [bytes(r) for r in indices],
                    [(b"PLTE", palette.tobytes()), (b"tRNS", alpha.tobytes())])
    if depth < 8:
        values = plane(HEIGHT, WIDTH, (1 << depth) - 1, seed).astype(np.uint8)
        rows = [np.packbits(np.unpackbits(row[:, None], axis=1)[:, 8 - depth:].reshape(-1)).tobytes() for row in values]
        return _png(WIDTH, HEIGHT, depth, 0, rows)
    channels = {0: 1, 4: 2, 2: 3, 6: 4}[colour_type]
    samples = picture(HEIGHT, WIDTH, channels, depth, seed)
    extra: List[Tuple[bytes, bytes]] = []
    if name == "rgb8":
        extra = [(b"gAMA", struct.pack(">I", 45455)), (b"pHYs", struct.pack(">IIB", 2835, 2835, 1))]
    if name == "rgb8-key":
        key = samples[3, 3]
        extra = [(b"tRNS", struct.pack(">HHH", *(int(v) for v in key)))]
    return _png(WIDTH, HEIGHT, depth, colour_type, _sample_rows(samples, depth), extra)


def rgba_bytes(width: int, height: int, seed: int) -> bytes:
    """Packed 8-bit RGBA pixels, for the hosts that take only those."""
    return picture(height, width, 4, 8, seed).tobytes()


# --- y4m ---------------------------------------------------------------------

# name -> (C tag or None, full range, header extras, frame header)
Y4MS: Dict[str, Tuple[Optional[str], bool, str, str]] = {
    "420jpeg": ("420jpeg", False, "", "FRAME"),
    "420jpeg-full": ("420jpeg", True, "", "FRAME"),
    "420mpeg2": ("420mpeg2", False, "", "FRAME"),
    "420paldv": ("420paldv", False, "", "FRAME"),
    "420": ("420", False, "", "FRAME"),
    "no-tag": (None, False, "", "FRAME"),
    "422": ("422", False, "", "FRAME"),
    "444-full": ("444", True, "", "FRAME"),
    "mono": ("mono", False, "", "FRAME"),
    "interlaced": ("420jpeg", False, " XYSCSS=420JPEG", "FRAME Ixyz"),
    "420p10-full": ("420p10", True, "", "FRAME"),
    "422p10": ("422p10", False, "", "FRAME"),
    "444p10": ("444p10", False, "", "FRAME"),
    "mono10": ("mono10", False, "", "FRAME"),
    "420p12": ("420p12", False, "", "FRAME"),
    "422p12": ("422p12", False, "", "FRAME"),
    "444p12-full": ("444p12", True, "", "FRAME"),
    "mono12": ("mono12", False, "", "FRAME"),
    "420p16": ("420p16", False, "", "FRAME"),
    "422p16-full": ("422p16", True, "", "FRAME"),
    "444p16": ("444p16", False, "", "FRAME"),
    "mono16-full": ("mono16", True, "", "FRAME"),
}


def tag_layout(tag: Optional[str]) -> Tuple[str, int]:
    """(chroma: 420, 422, 444 or mono; bits) of a C tag."""
    tag = tag or "420jpeg"
    if tag.startswith("mono"):
        return "mono", int(tag[4:] or 8)
    deep = re.fullmatch(r"(420|422|444)p(\d+)", tag)
    return (deep.group(1), int(deep.group(2))) if deep else (tag[:3], 8)


def chroma_shape(chroma: str, width: int, height: int) -> Tuple[int, int]:
    if chroma == "420":
        return (height + 1) // 2, (width + 1) // 2
    if chroma == "422":
        return height, (width + 1) // 2
    return height, width


def frame_planes(chroma: str, bits: int, width: int, height: int, seed: int) -> List[np.ndarray]:
    """Y (and Cb, Cr) of one frame, uint8 or uint16. Chroma is edgy too, so
    that its planes change where the luma's edges are smoothed."""
    maximum = (1 << bits) - 1
    dtype = np.uint8 if bits <= 8 else np.uint16
    planes = [plane(height, width, maximum, seed * 4).astype(dtype)]
    if chroma != "mono":
        rows, cols = chroma_shape(chroma, width, height)
        planes += [plane(rows, cols, maximum, seed * 4 + c).astype(dtype) for c in (1, 2)]
    return planes


def planes_bytes(planes: Sequence[np.ndarray]) -> bytes:
    return b"".join(np.ascontiguousarray(p, dtype="<u2" if p.dtype == np.uint16 else np.uint8).tobytes()
                    for p in planes)


def y4m_bytes(name: str) -> bytes:
    tag, full, extras, frame_header = Y4MS[name]
    chroma, bits = tag_layout(tag)
    header = "YUV4MPEG2 W%d H%d F25:1 %s A1:1%s%s XCOLORRANGE=%s\n" % (
        WIDTH, HEIGHT, "It" if name == "interlaced" else "Ip", "" if tag is None else " C" + tag, extras,
        "FULL" if full else "LIMITED")
    seed = _name_seed(name) * FRAMES
    body = b"".join((frame_header + "\n").encode() + planes_bytes(frame_planes(chroma, bits, WIDTH, HEIGHT, seed + f))
                    for f in range(FRAMES))
    return header.encode() + body


def write_all(folder: Path) -> None:
    """Every PNG as NAME.png and every stream as NAME.y4m in folder."""
    folder.mkdir(parents=True, exist_ok=True)
    for name in PNGS:
        (folder / (name + ".png")).write_bytes(png_bytes(name))
    for name in Y4MS:
        (folder / (name + ".y4m")).write_bytes(y4m_bytes(name))


# --- canonical forms of outputs ------------------------------------------------

def png_samples(data: bytes) -> bytes:
    """A PNG file's header and unfiltered rows alone: for a host whose
    ancillary chunks are another program's (gegl:png-save now and then adds
    a bKGD chunk of no colour asked for)."""
    canonical = png_canonical(data)
    ihdr = canonical.index(b"IHDR")
    idat = canonical.index(b"IDAT")
    size = struct.unpack(">I", canonical[idat + 4:idat + 8])[0]
    return canonical[ihdr:ihdr + 21] + canonical[idat:idat + 8 + size]


def png_canonical(data: bytes) -> bytes:
    """A PNG file as what it holds, not how it was compressed: each chunk's
    type and data in order, the image data as its unfiltered rows. Two files
    with the same header, samples and ancillary chunks give the same bytes
    whatever their zlib level or row filters."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    position, parts, compressed, header = 8, [], b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IDAT":
            if not compressed:
                parts.append(b"IDAT")  # where the image data stood
            compressed += body
            continue
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        parts.append(kind + struct.pack(">I", len(body)) + body)
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour_type, _, _, interlace = header
    if interlace != 0:
        raise ValueError("interlaced PNG output is not expected")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    bits = channels * depth
    step, stride = max(1, bits // 8), (width * bits + 7) // 8
    image = b"".join(unfilter(zlib.decompress(compressed), height, stride, step))
    image_part = b"IDAT" + struct.pack(">I", len(image)) + image
    return b"".join(image_part if part == b"IDAT" else part for part in parts)
