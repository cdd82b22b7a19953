#!/usr/bin/env python3
"""Writes the PNG fuzzer's seed corpus: small pictures of each colour type
and depth, with transparency, colour-space chunks and one interlaced, so
that the fuzzer starts from every path of the decoder. Run from this folder."""
import random
import struct
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def rows(width, height, channels, depth, rng):
    row_bytes = (width * channels * depth + 7) // 8
    return [bytes(rng.randrange(256) for _ in range(row_bytes)) for _ in range(height)]


def adam7(width, height, channels, depth, rng):
    """The seven passes' rows, each filtered with filter 0."""
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    data = b""
    for x0, y0, dx, dy in passes:
        w = max(0, (width - x0 + dx - 1) // dx)
        h = max(0, (height - y0 + dy - 1) // dy)
        if w and h:
            data += b"".join(b"\0" + r for r in rows(w, h, channels, depth, rng))
    return data


def png(name, width, height, colour_type, depth, extra=b"", plte=None, interlaced=False, filters=(0,)):
    rng = random.Random(name)
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    if interlaced:
        raw = adam7(width, height, channels, depth, rng)
    else:
        raw = b"".join(bytes([filters[i % len(filters)]]) + r
                       for i, r in enumerate(rows(width, height, channels, depth, rng)))
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlaced else 0)
    body = chunk(b"IHDR", header) + (chunk(b"PLTE", plte) if plte else b"") + extra
    body += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open("png_corpus/" + name + ".png", "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + body)


gama = chunk(b"gAMA", struct.pack(">I", 45455))
chrm = chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000))
phys = chunk(b"pHYs", struct.pack(">IIB", 3780, 3780, 1))
png("gray1", 9, 3, 0, 1)
png("gray8-key", 6, 4, 0, 8, chunk(b"tRNS", struct.pack(">H", 7)))
png("gray16", 3, 3, 0, 16, chunk(b"sRGB", b"\0"))
png("grayalpha8", 4, 4, 4, 8, filters=(1, 2, 3, 4))
png("rgb8-chunks", 8, 6, 2, 8, gama + chrm + phys, filters=(0, 1, 2, 3, 4))
png("rgb16-key", 3, 2, 2, 16, chunk(b"tRNS", struct.pack(">HHH", 1, 2, 3)))
png("rgba8-interlaced", 7, 5, 6, 8, interlaced=True)
png("palette2-trns", 5, 4, 3, 2, chunk(b"tRNS", b"\x00\x80"), plte=bytes(range(12)))
png("palette8-iccp", 4, 3, 3, 8, chunk(b"iCCP", b"p\0\0" + zlib.compress(b"profile" * 8)), plte=bytes(range(48)))
