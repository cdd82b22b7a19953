#!/usr/bin/python3
"""The library against the tool, byte for byte, through programs built
against an installed libmorvinta (consumer/consumer.c).

usage: against_tool.py TOOL WORK CONSUMER...

For every case of the table below it writes a picture the tool reads (a y4m
stream or a PNG file) and the same samples raw, as the consumer takes them;
the tool filters the one, each consumer the other, and each consumer's output
must equal the tool's: y4m frames plane by plane (semi-planar layouts
interleaved from the tool's planar chroma, P010 words shifted), PNG samples
as ffmpeg decodes the tool's file, in the picture's own colour type and depth.
"""
import os
import struct
import subprocess
import sys
import zlib

import numpy as np

# label, the tool's arguments, the consumer's settings: the same filter.
SETTINGS = [
    ("defaults", [], []),
    ("threshold-a alone", ["--threshold-a", "64"], ["threshold-a=64"]),
    ("all five", ["--threshold-a", "40", "--threshold-b", "160", "--angle-mask", "0", "--strength", "200",
                  "--passes", "3"],
     ["threshold-a=40", "threshold-b=160", "angle-mask=0", "strength=200", "passes=3"]),
    ("edges", ["--show-edges", "--angle-mask", "2"], ["show-edges=1", "angle-mask=2"]),
    ("threshold-b alone, 8 passes", ["--threshold-b", "48", "--passes", "8"], ["threshold-b=48", "passes=8"]),
    ("link off", ["--threshold-a", "30", "--threshold-b", "96"], ["threshold-a=30", "link-thresholds=0"]),
]

# The same for the reconstruction: its defaults, then its other rows in turn.
RECONSTRUCT = [
    ("reconstruct", ["--method", "reconstruct"], ["method=1"]),
    ("reconstruct, edge threshold 40, reach 5", ["--method", "reconstruct", "--edge-threshold", "40", "--reach", "5"],
     ["method=1", "edge-threshold=40", "reach=5"]),
    ("reconstruct, detail 0", ["--method", "reconstruct", "--detail", "0"], ["method=1", "detail=0"]),
    ("reconstruct, detail 40, reach 30", ["--method", "reconstruct", "--detail", "40", "--reach", "30"],
     ["method=1", "detail=40", "reach=30"]),
    ("reconstruct, edges", ["--method", "reconstruct", "--show-edges", "--edge-threshold", "120"],
     ["method=1", "show-edges=1", "edge-threshold=120"]),
]

# y4m: layout (as the consumer names it), width, height, depth, full range,
# frames; nv12/nv16 come from the tool's 4:2:0/4:2:2 streams, "p010" is nv12
# with 10-bit values in the top of their words.
Y4M_CASES = [
    ("mono", 333, 187, 8, 0, 1), ("mono", 64, 33, 12, 1, 1), ("mono", 97, 41, 16, 0, 1),
    ("yuv420", 333, 187, 8, 0, 3), ("yuv420", 101, 57, 8, 1, 1), ("yuv420", 101, 57, 10, 0, 2),
    ("yuv420", 80, 45, 12, 1, 1), ("yuv420", 77, 39, 16, 0, 1), ("yuv420", 3, 1, 8, 0, 1),
    ("yuv420", 1, 1, 8, 1, 1),
    ("yuv422", 150, 61, 8, 1, 1), ("yuv422", 99, 50, 10, 0, 1), ("yuv422", 64, 48, 16, 1, 1),
    ("yuv444", 120, 67, 8, 0, 1), ("yuv444", 71, 44, 12, 0, 1), ("yuv444", 66, 40, 16, 1, 2),
    ("nv12", 333, 187, 8, 0, 1), ("p010", 101, 57, 10, 0, 1), ("nv16", 150, 61, 8, 1, 1),
    ("nv16", 64, 48, 16, 0, 1),
]

# PNG: colour type, depth, width, height. Palette and low-depth gray come out
# of the tool as 8-bit RGB and gray, which the consumer is given.
PNG_CASES = [
    (0, 8, 201, 97), (0, 16, 120, 64), (4, 8, 90, 77), (4, 16, 61, 40), (2, 8, 333, 187), (2, 16, 100, 51),
    (6, 8, 130, 70), (6, 16, 77, 66), (0, 1, 83, 41), (0, 2, 64, 30), (0, 4, 45, 45), (3, 8, 96, 60),
]


def edgy(rng, height, width, maximum):
    """Blocks of random values, a bright diagonal band and a little noise."""
    y, x = np.mgrid[0:height, 0:width]
    blocks = rng.integers(0, maximum + 1, size=(height // 5 + 1, width // 7 + 1))
    picture = blocks[y // 5, x // 7]
    band = (x + 2 * y) % 23 < 3
    picture = np.where(band, maximum - picture // 4, picture)
    picture = picture + rng.integers(0, 3, size=picture.shape)
    return np.minimum(picture, maximum).astype(np.uint16 if maximum > 255 else np.uint8)


def raw(array, depth):
    return array.astype("<u2" if depth > 8 else "u1").tobytes()


# --- y4m ----------------------------------------------------------------------

def y4m_tag(planar, depth):
    kind = {"mono": "mono", "yuv420": "420", "yuv422": "422", "yuv444": "444"}[planar]
    if depth == 8:
        return "420jpeg" if kind == "420" else kind
    return kind + str(depth) if kind == "mono" else "%sp%d" % (kind, depth)


def chroma_shape(planar, width, height):
    if planar == "yuv420":
        return (height + 1) // 2, (width + 1) // 2
    if planar == "yuv422":
        return height, (width + 1) // 2
    return height, width


def y4m_planes(payload, planar, width, height, depth):
    dtype = np.dtype("<u2" if depth > 8 else "u1")
    luma = np.frombuffer(payload, dtype, width * height).reshape(height, width)
    if planar == "mono":
        return [luma]
    rows, cols = chroma_shape(planar, width, height)
    offset = width * height * dtype.itemsize
    cb = np.frombuffer(payload, dtype, rows * cols, offset).reshape(rows, cols)
    cr = np.frombuffer(payload, dtype, rows * cols, offset + rows * cols * dtype.itemsize).reshape(rows, cols)
    return [luma, cb, cr]


def consumer_bytes(layout, planes, depth):
    """The planes of a planar frame as the consumer's layout holds them."""
    if layout in ("nv12", "nv16", "p010"):
        luma, cb, cr = planes
        pairs = np.stack([cb, cr], axis=-1).reshape(cb.shape[0], -1)
        if layout == "p010":
            return raw(luma << 6, 16) + raw(pairs << 6, 16)
        return raw(luma, depth) + raw(pairs, depth)
    return b"".join(raw(p, depth) for p in planes)


def y4m_frames(path, frame_bytes):
    data = open(path, "rb").read()
    rest = data.split(b"\n", 1)[1]
    frames = []
    while rest:
        line, rest = rest.split(b"\n", 1)
        if not line.startswith(b"FRAME"):
            raise ValueError("%s: no FRAME where a frame should start" % path)
        frames.append(rest[:frame_bytes])
        rest = rest[frame_bytes:]
    return frames


def make_y4m_case(rng, work, name, layout, width, height, depth, full, frames):
    planar = {"nv12": "yuv420", "p010": "yuv420", "nv16": "yuv422"}.get(layout, layout)
    maximum = (1 << depth) - 1
    header = "YUV4MPEG2 W%d H%d F25:1 Ip A1:1 C%s XCOLORRANGE=%s\n" % (
        width, height, y4m_tag(planar, depth), "FULL" if full else "LIMITED")
    stream, consumer_in = [header.encode()], []
    for _ in range(frames):
        planes = [edgy(rng, height, width, maximum)]
        if planar != "mono":
            rows, cols = chroma_shape(planar, width, height)
            planes += [edgy(rng, rows, cols, maximum), edgy(rng, rows, cols, maximum)]
        stream += [b"FRAME\n", b"".join(raw(p, depth) for p in planes)]
        consumer_in.append(consumer_bytes(layout, planes, depth))
    tool_in = os.path.join(work, name + ".y4m")
    open(tool_in, "wb").write(b"".join(stream))
    size = frame_bytes(planar, width, height, depth)
    return {
        "tool_in": tool_in, "tool_ext": ".y4m", "consumer_in": b"".join(consumer_in),
        "format": ["nv12" if layout == "p010" else layout, width, height, depth, full, 6 if layout == "p010" else 0],
        "expect": lambda out: b"".join(consumer_bytes(layout, y4m_planes(frame, planar, width, height, depth), depth)
                                       for frame in y4m_frames(out, size)),
    }


def frame_bytes(planar, width, height, depth):
    samples = width * height
    if planar != "mono":
        rows, cols = chroma_shape(planar, width, height)
        samples += 2 * rows * cols
    return samples * (2 if depth > 8 else 1)


# --- PNG ----------------------------------------------------------------------

def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def write_png(path, width, colour_type, depth, rows, palette=None):
    """rows: one bytes object a row, already packed at the depth."""
    header = struct.pack(">IIBBBBB", width, len(rows), depth, colour_type, 0, 0, 0)
    body = b"".join(b"\0" + row for row in rows)
    chunks = [png_chunk(b"IHDR", header)]
    if palette is not None:
        chunks.append(png_chunk(b"PLTE", palette))
    chunks += [png_chunk(b"IDAT", zlib.compress(body, 6)), png_chunk(b"IEND", b"")]
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + b"".join(chunks))


CHANNELS = {0: 1, 4: 2, 2: 3, 6: 4, 3: 1}
CONSUMER_LAYOUT = {0: "gray", 4: "gray-alpha", 2: "rgb", 6: "rgba"}
FFMPEG_FORMAT = {(0, 8): "gray", (0, 16): "gray16be", (4, 8): "ya8", (4, 16): "ya16be", (2, 8): "rgb24",
                 (2, 16): "rgb48be", (6, 8): "rgba", (6, 16): "rgba64be"}


def make_png_case(rng, work, name, colour_type, depth, width, height):
    path = os.path.join(work, name + ".png")
    if colour_type == 3:
        palette = rng.integers(0, 256, size=(256, 3)).astype(np.uint8)
        palette[::7] = 255
        indices = edgy(rng, height, width, 255)
        write_png(path, width, 3, 8, [bytes(r) for r in indices], palette.tobytes())
        samples, out_type, out_depth = palette[indices], 2, 8
    elif depth < 8:
        maximum = (1 << depth) - 1
        values = edgy(rng, height, width, maximum)
        rows = []
        for r in values:
            bits = np.unpackbits(r.astype(np.uint8)[:, None], axis=1)[:, 8 - depth:].reshape(-1)
            rows.append(np.packbits(bits).tobytes())
        write_png(path, width, 0, depth, rows)
        # The tool widens the samples to 8 bits, as PNG scales them.
        samples, out_type, out_depth = (values.astype(np.uint32) * 255 // maximum).astype(np.uint8), 0, 8
    else:
        maximum = (1 << depth) - 1
        channels = CHANNELS[colour_type]
        samples = np.stack([edgy(rng, height, width, maximum) for _ in range(channels)], axis=-1)
        big = samples.astype(">u2" if depth == 16 else "u1")
        write_png(path, width, colour_type, depth, [big[r].tobytes() for r in range(height)])
        out_type, out_depth = colour_type, depth
    return {
        "tool_in": path, "tool_ext": ".png", "consumer_in": raw(samples, out_depth),
        "format": [CONSUMER_LAYOUT[out_type], width, height, out_depth, 0, 0],
        "expect": lambda out: decoded_png(out, FFMPEG_FORMAT[(out_type, out_depth)], out_depth),
    }


def decoded_png(path, pix_fmt, depth):
    samples = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", pix_fmt, "-"],
                             check=True, capture_output=True).stdout
    if depth == 16:
        samples = np.frombuffer(samples, ">u2").astype("<u2").tobytes()
    return samples


# --- the runs -----------------------------------------------------------------

def main():
    tool, work, consumers = sys.argv[1], sys.argv[2], sys.argv[3:]
    rng = np.random.default_rng(20261224)
    cases = []
    for i, (layout, w, h, depth, full, frames) in enumerate(Y4M_CASES):
        name = "y4m-%s-%dx%d-%d%s" % (layout, w, h, depth, "-full" if full else "")
        cases.append((name, make_y4m_case(rng, work, name, layout, w, h, depth, full, frames)))
    for colour_type, depth, w, h in PNG_CASES:
        name = "png-%d-%d-%dx%d" % (colour_type, depth, w, h)
        cases.append((name, make_png_case(rng, work, name, colour_type, depth, w, h)))

    checks = failures = 0
    changed = {"smooth": 0, "reconstruct": 0}
    for index, (name, case) in enumerate(cases):
        # Every case with each method's defaults and one other row of each; threads 1, all cores, 3 in turn.
        runs = (SETTINGS[0], SETTINGS[1 + index % (len(SETTINGS) - 1)],
                RECONSTRUCT[0], RECONSTRUCT[1 + index % (len(RECONSTRUCT) - 1)])
        for label, tool_args, consumer_args in runs:
            method = "reconstruct" if "method=1" in consumer_args else "smooth"
            threads = ("1", "0", "3")[index % 3]
            tool_out = os.path.join(work, "tool-out" + case["tool_ext"])
            subprocess.run([tool, "--quiet"] + tool_args + [case["tool_in"], tool_out], check=True)
            expected = case["expect"](tool_out)
            if expected != case["consumer_in"]:
                changed[method] += 1
            raw_in = os.path.join(work, "consumer-in.raw")
            open(raw_in, "wb").write(case["consumer_in"])
            for consumer in consumers:
                checks += 1
                raw_out = os.path.join(work, "consumer-out.raw")
                if os.path.exists(raw_out):
                    os.remove(raw_out)
                layout, w, h, depth, full, shift = case["format"]
                run = subprocess.run([consumer, layout, str(w), str(h), str(depth), str(full), str(shift), threads,
                                      raw_in, raw_out] + consumer_args, capture_output=True, text=True)
                what = "%s, %s, %s threads, %s" % (name, label, threads, os.path.basename(consumer))
                if run.returncode != 0:
                    print("capi: FAILED: %s: the consumer failed: %s" % (what, run.stderr.strip()), file=sys.stderr)
                    failures += 1
                    continue
                got = open(raw_out, "rb").read()
                if got != expected:
                    first = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b),
                                 min(len(got), len(expected)))
                    print("capi: FAILED: %s: differs from the tool at byte %d of %d (%d bytes)" %
                          (what, first, len(expected), len(got)), file=sys.stderr)
                    failures += 1
    # A table in which the filter changes nothing would prove nothing: each
    # method must change most of the pictures it runs on.
    for method, count in changed.items():
        if count < len(cases):
            print("capi: FAILED: only %d of %d %s runs changed their picture" % (count, 2 * len(cases), method),
                  file=sys.stderr)
            failures += 1
    if failures:
        print("capi: %d of %d checks failed" % (failures, checks), file=sys.stderr)
        sys.exit(1)
    print("capi: %d checks: %d pictures, %d filter runs of each method (%d smooth and %d reconstruct runs changed "
          "their picture), each consumer's output equal to the tool's" %
          (checks, len(cases), 2 * len(cases), changed["smooth"], changed["reconstruct"]), file=sys.stderr)


main()
