"""Undoing a PNG's row filters, for the tests and the golden corpus that read
PNG files byte for byte."""

from __future__ import annotations

from typing import List


def _paeth(a: int, b: int, c: int) -> int:
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def unfilter(raw: bytes, height: int, stride: int, step: int) -> List[bytes]:
    """The rows of decompressed image data `raw`: `height` rows of `stride`
    bytes, each after its filter byte, `step` bytes to a pixel (1 below a
    byte)."""
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            line[x] = (line[x] + (0, left, up, (left + up) // 2, _paeth(left, up, corner))[kind]) & 255
        rows.append(bytes(line))
        previous = line
    return rows
