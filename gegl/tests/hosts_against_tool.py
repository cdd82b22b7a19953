#!/usr/bin/python3
"""The gegl command and GIMP against the tool, byte for byte.

usage: hosts_against_tool.py TOOL WORK

One table of pictures (8- and 16-bit RGB, RGBA, gray and gray+alpha, a
picture of a few pixels) and one table of settings. The tool filters each
picture with each setting; the gegl command runs morvinta:smooth-edges on
the same file (a large picture too, on one GEGL thread and on four, with
small tiles and small chunks of work); GIMP, started once in batch mode,
runs plug-in-morvinta from Script-Fu on every case and saves with
file-png-save2, keeping the colour of transparent pixels, the large picture
among them, and once more on a picture with a rectangle selected, where only
the selection may change. Every output must have the tool's colour type and
depth and the same samples (as ffmpeg decodes them). GEGL and GIMP find the
operation and the plug-in where the environment (HOME, GEGL_PATH) leads
them.
"""
import concurrent.futures
import os
import struct
import subprocess
import sys
import time
import zlib

import numpy as np

# label, the tool's options, the operation's properties, the procedure's
# arguments (threshold-a threshold-b angle-mask strength passes show-edges
# link-thresholds method edge-threshold reach detail; a threshold of -1 is one not
# given).
SETTINGS = [
    ("defaults", [], [], "-1 -1 8 128 1 FALSE TRUE 0 80 16 100"),
    ("threshold-a alone, 3 passes", ["--threshold-a", "40", "--passes", "3"], ["threshold-a=40", "passes=3"],
     "40 -1 8 128 3 FALSE TRUE 0 80 16 100"),
    ("threshold-b alone, 8 passes", ["--threshold-b", "48", "--strength", "200", "--passes", "8"],
     ["threshold-b=48", "strength=200", "passes=8"], "-1 48 8 200 8 FALSE TRUE 0 80 16 100"),
    ("both thresholds, b at its default", ["--threshold-a", "40", "--threshold-b", "96", "--angle-mask", "0"],
     ["threshold-a=40", "threshold-b=96", "angle-mask=0"], "40 96 0 128 1 FALSE TRUE 0 80 16 100"),
    ("threshold-a alone, unlinked", ["--threshold-a", "30", "--threshold-b", "96"],
     ["threshold-a=30", "link-thresholds=false"], "30 -1 8 128 1 FALSE FALSE 0 80 16 100"),
    ("edge map", ["--show-edges", "--angle-mask", "2", "--threshold-a", "64"],
     ["show-edges=true", "angle-mask=2", "threshold-a=64"], "64 -1 2 128 1 TRUE TRUE 0 80 16 100"),
    ("reconstruct, reach 24", ["--method", "reconstruct", "--edge-threshold", "60", "--reach", "24"],
     ["method=reconstruct", "edge-threshold=60", "reach=24"], "-1 -1 8 128 1 FALSE TRUE 1 60 24 100"),
    ("reconstruct, detail 30", ["--method", "reconstruct", "--detail", "30"], ["method=reconstruct", "detail=30"],
     "-1 -1 8 128 1 FALSE TRUE 1 80 16 30"),
]

# name, PNG colour type, depth, width, height
PICTURES = [
    ("rgb8", 2, 8, 161, 97), ("rgba8", 6, 8, 130, 70), ("rgb16", 2, 16, 100, 51), ("rgba16", 6, 16, 77, 66),
    ("gray8", 0, 8, 201, 97), ("gray16", 0, 16, 120, 64), ("graya8", 4, 8, 90, 77), ("graya16", 4, 16, 61, 40),
    ("tiny", 2, 8, 5, 3),
]
# Large enough for many tiles and, in GIMP, more than one of the plug-in's strips.
LARGE = ("large-rgba8", 6, 8, 1920, 1080)
LARGE_SETTINGS = [0, 2, 5]
GEGL_SMALL_PIECES = {"GEGL_TILE_SIZE": "16x16", "GEGL_CHUNK_SIZE": "4096"}
# Calls GIMP must refuse, each with its message: the call, on the picture
# `loaded` and its layer, then what the message says.
REFUSED_CALL = ("(let* ((layer (car (gimp-image-get-active-drawable loaded))) %s) "
                "(plug-in-morvinta RUN-NONINTERACTIVE loaded %s))")
REFUSED = [
    (REFUSED_CALL % ("", "layer 300 -1 8 128 1 FALSE TRUE 0 80 16 100"),
     "plug-in-morvinta: threshold-a takes 0 to 256 (or -1, not given), not 300"),
    (REFUSED_CALL % ("", "layer -1 -1 8 128 0 FALSE TRUE 0 80 16 100"), "plug-in-morvinta: passes takes 1 to 8, not 0"),
    # GIMP merges no filter's result into a layer group: the call must fail,
    # not succeed with nothing changed. The group holds a copy of the layer.
    (REFUSED_CALL % ("(group (car (gimp-layer-group-new loaded))) "
                     "(inserted (gimp-image-insert-layer loaded group 0 0)) "
                     "(copied (gimp-image-insert-layer loaded (car (gimp-layer-copy layer TRUE)) group 0))",
                     "group -1 -1 8 128 1 FALSE TRUE 0 80 16 100"),
     "Smooth Edges filters a layer, not a layer group"),
]
# Flat layers in GIMP's precisions, where the filter selects nothing: every
# pixel must keep its bytes. label, image type, layer type, precision, the
# pixel as the drawable's format holds it.
def _samples(kind, *values):
    return struct.pack("<%d%s" % (len(values), kind), *values)


EXACT = [
    ("32-bit float linear, R 2.0 and B -0.25", "RGB", "RGBA-IMAGE", "PRECISION-FLOAT-LINEAR",
     _samples("f", 2.0, 0.5, -0.25, 1.0)),
    ("32-bit float perceptual, above 1 and below 0", "RGB", "RGBA-IMAGE", "PRECISION-FLOAT-GAMMA",
     _samples("f", 1.75, -0.5, 0.25, 0.5)),
    ("8-bit linear 219", "RGB", "RGBA-IMAGE", "PRECISION-U8-LINEAR", bytes([219, 219, 219, 255])),
    ("8-bit perceptual", "RGB", "RGB-IMAGE", "PRECISION-U8-GAMMA", bytes([219, 3, 100])),
    ("16-bit linear", "RGB", "RGBA-IMAGE", "PRECISION-U16-LINEAR", _samples("H", 7, 30001, 65535, 40000)),
    ("16-bit half linear", "RGB", "RGBA-IMAGE", "PRECISION-HALF-LINEAR", _samples("e", 3.0, 0.25, -0.5, 1.0)),
    ("32-bit integer linear", "RGB", "RGB-IMAGE", "PRECISION-U32-LINEAR", _samples("I", 123456789, 7, 4000000000)),
    ("64-bit double linear", "RGB", "RGBA-IMAGE", "PRECISION-DOUBLE-LINEAR", _samples("d", 2.5, 0.1, -1.0, 1.0)),
    ("gray 32-bit float linear, 1.5", "GRAY", "GRAYA-IMAGE", "PRECISION-FLOAT-LINEAR", _samples("f", 1.5, 1.0)),
    ("gray 16-bit perceptual", "GRAY", "GRAY-IMAGE", "PRECISION-U16-GAMMA", _samples("H", 54321)),
]
EXACT_SIZE = (6, 4)


def exact_command(label, image_type, layer_type, precision, pixel):
    """A flat layer of `pixel`, filtered; the command ends with an error that
    says how many pixels changed (the batch's only way to speak)."""
    width, height = EXACT_SIZE
    count = width * height
    vector = "(vector %s)" % " ".join(str(b) for b in pixel)
    return ("(let* ((image (car (gimp-image-new %d %d %s))) "
            "(layer (car (gimp-layer-new image %d %d %s \"flat\" 100 LAYER-MODE-NORMAL))) (pixel %s) (changed 0)) "
            "(gimp-image-insert-layer image layer 0 0) "
            "(if (not (= (car (gimp-image-get-precision image)) %s)) (gimp-image-convert-precision image %s)) "
            "(set! layer (car (gimp-image-get-active-drawable image))) "
            "(do ((i 0 (+ i 1))) ((= i %d)) (gimp-drawable-set-pixel layer (modulo i %d) (quotient i %d) %d pixel)) "
            "(plug-in-morvinta RUN-NONINTERACTIVE image layer -1 -1 8 128 1 FALSE TRUE 0 80 16 100) "
            "(do ((i 0 (+ i 1))) ((= i %d)) "
            "(let ((got (cadr (gimp-drawable-get-pixel layer (modulo i %d) (quotient i %d))))) "
            "(do ((b 0 (+ b 1))) ((= b %d)) (if (not (= (vector-ref got b) (vector-ref pixel b))) "
            "(begin (set! changed (+ changed 1)) (set! b (- %d 1))))))) "
            "(gimp-image-delete image) "
            "(error (string-append \"morvinta-exact %s: \" (number->string changed) \" changed\")))" %
            (width, height, image_type, width, height, layer_type, vector, precision, precision, count, width, width,
             len(pixel), count, width, width, len(pixel), len(pixel), label))


# A rectangle selected in GIMP, on the RGBA picture: x, y, width, height.
SELECTION = (17, 9, 60, 41)
SELECTION_SETTING = 1

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}
PIX_FMT = {(0, 8): "gray", (0, 16): "gray16be", (2, 8): "rgb24", (2, 16): "rgb48be", (4, 8): "ya8",
           (4, 16): "ya16be", (6, 8): "rgba", (6, 16): "rgba64be"}


def write_png(path, samples, colour_type, depth):
    height, width = samples.shape[:2]
    rows = samples.astype(">u2" if depth == 16 else "u1").reshape(height, -1).view("u1").reshape(height, -1)
    raw = b"".join(b"\0" + row.tobytes() for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 1)) +
                  chunk(b"IEND", b""))


def edgy(rng, height, width, maximum):
    """Blocks of random values, a bright diagonal band and a little noise."""
    y, x = np.mgrid[0:height, 0:width]
    blocks = rng.integers(0, maximum + 1, size=(height // 5 + 1, width // 7 + 1))
    picture = blocks[y // 5, x // 7]
    picture = np.where((x + 2 * y) % 23 < 3, maximum - picture // 4, picture)
    return np.minimum(picture + rng.integers(0, 3, size=picture.shape), maximum)


def make_picture(rng, path, colour_type, depth, width, height):
    maximum = (1 << depth) - 1
    channels = CHANNELS[colour_type]
    planes = [edgy(rng, height, width, maximum) for _ in range(channels)]
    if colour_type in (4, 6):
        # Alpha of every kind, fully transparent in a quarter of the pixels,
        # whose colour must pass through too.
        alpha = rng.integers(0, maximum + 1, size=(height, width))
        planes[-1] = np.where(rng.random((height, width)) < 0.25, 0, alpha)
    write_png(path, np.stack(planes, axis=-1), colour_type, depth)


def decode(path):
    """(colour type, depth, samples) of a PNG file, the samples as ffmpeg
    decodes them in the file's own type and depth."""
    with open(path, "rb") as f:
        head = f.read(33)
    if len(head) < 33 or head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG file" % path)
    depth, colour_type = head[24], head[25]
    samples = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt",
                              PIX_FMT[(colour_type, depth)], "-"], check=True, capture_output=True).stdout
    return colour_type, depth, samples


def run(command, env=None):
    done = subprocess.run(command, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (command[0], done.returncode, done.stderr.strip()[-2000:]))
    return done


def scheme_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


class Checker:
    def __init__(self):
        self.failures = 0
        self.checks = 0

    def same(self, what, output, expected):
        self.checks += 1
        if not os.path.exists(output):
            self.fail("%s: no output" % what)
            return
        got, want = decode(output), expected
        if got[:2] != want[:2]:
            self.fail("%s: colour type %d, depth %d, the tool's %d, %d" % (what, *got[:2], *want[:2]))
        elif got[2] != want[2]:
            a = np.frombuffer(got[2], np.uint8)
            b = np.frombuffer(want[2], np.uint8)
            self.fail("%s: %d of %d bytes differ from the tool's" % (what, int((a != b).sum()), b.size))

    def fail(self, message):
        print("hosts: FAILED: " + message, file=sys.stderr)
        self.failures += 1


def main():
    tool, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    jobs = int(os.environ.get("MORVINTA_JOBS", os.cpu_count() or 1))
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=jobs)
    rng = np.random.default_rng(7)
    check = Checker()

    pictures = PICTURES + [LARGE]
    for name, colour_type, depth, width, height in pictures:
        make_picture(rng, os.path.join(work, name + ".png"), colour_type, depth, width, height)
    cases = [(picture, s) for picture in PICTURES for s in range(len(SETTINGS))]
    cases += [(LARGE, s) for s in LARGE_SETTINGS]

    def source(picture):
        return os.path.join(work, picture[0] + ".png")

    def out(host, picture, setting, extra=""):
        return os.path.join(work, "%s-%s-%d%s.png" % (host, picture[0], setting, extra))

    # The tool's outputs, decoded: what every host must give.
    def tool_case(case):
        picture, setting = case
        run([tool, "--quiet", *SETTINGS[setting][1], source(picture), out("tool", *case)])
        return case, decode(out("tool", *case))
    expected = dict(pool.map(tool_case, cases))

    # The gegl command, as a user types it.
    def gegl_case(job):
        (picture, setting), environment, extra = job
        env = dict(os.environ, **environment)
        run(["gegl", source(picture), "--", "morvinta:smooth-edges", *SETTINGS[setting][2], "gegl:png-save",
             "path=" + out("gegl", picture, setting, extra), "bitdepth=%d" % picture[2]], env=env)
    gegl_jobs = [(case, {}, "") for case in cases if case[0] != LARGE]
    for threads in (1, 4):
        gegl_jobs += [((LARGE, s), dict(GEGL_SMALL_PIECES, GEGL_THREADS=str(threads)), "-threads%d" % threads)
                      for s in LARGE_SETTINGS]
    started = time.monotonic()
    print("hosts: the gegl command, %d runs" % len(gegl_jobs), file=sys.stderr)
    for _ in pool.map(gegl_case, gegl_jobs):
        pass
    for case, environment, extra in gegl_jobs:
        what = "gegl, %s, %s%s" % (case[0][0], SETTINGS[case[1]][0],
                                   ", GEGL_THREADS=%s with small tiles" % environment["GEGL_THREADS"]
                                   if environment else "")
        check.same(what, out("gegl", *case, extra), expected[case])

    print("hosts: gegl took %.1f s" % (time.monotonic() - started), file=sys.stderr)
    started = time.monotonic()
    # GIMP starts a process for each call of a plug-in (half a second here),
    # so it takes each picture with two of the settings, every setting with
    # three of the pictures, and the large picture (more than one of the
    # plug-in's strips) with eight passes.
    gimp_cases = [(picture, s) for i, picture in enumerate(PICTURES)
                  for s in (i % len(SETTINGS), (i + 3) % len(SETTINGS))] + [(LARGE, 2)]

    # GIMP: one batch run, one command a picture, which loads it once and
    # filters a copy of it for each case (file plug-ins start a process each
    # time they are called, the copies stay inside GIMP).
    def filtered_copy(picture, setting, output, select=None):
        selecting = "(gimp-image-select-rectangle image CHANNEL-OP-REPLACE %d %d %d %d) " % select if select else ""
        return ("(let* ((image (car (gimp-image-duplicate loaded))) "
                "(drawable (car (gimp-image-get-active-drawable image)))) %s"
                "(plug-in-morvinta RUN-NONINTERACTIVE image drawable %s) "
                "(file-png-save2 RUN-NONINTERACTIVE image drawable %s %s 0 1 0 0 0 0 0 0 1) "
                "(gimp-image-delete image))" % (selecting, SETTINGS[setting][3], scheme_string(output),
                                                scheme_string(output)))

    def picture_command(picture, copies):
        path = scheme_string(source(picture))
        return ("(let* ((loaded (car (gimp-file-load RUN-NONINTERACTIVE %s %s)))) %s (gimp-image-delete loaded))" %
                (path, path, " ".join(copies)))
    rgba = next(p for p in PICTURES if p[0] == "rgba8")
    selected_out = out("gimp", rgba, SELECTION_SETTING, "-selection")
    commands = []
    for picture in pictures:
        copies = [filtered_copy(picture, setting, out("gimp", picture, setting))
                  for shown, setting in gimp_cases if shown == picture]
        if picture == rgba:
            copies.append(filtered_copy(rgba, SELECTION_SETTING, selected_out, SELECTION))
        commands.append(picture_command(picture, copies))
    print("hosts: GIMP in batch mode, %d pictures, %d cases" % (len(commands), len(gimp_cases) + 1),
          file=sys.stderr)
    # The refusals last, each a command of its own, as each stops its command.
    for call, _ in REFUSED:
        commands.append(picture_command(rgba, [call]))
    commands += [exact_command(*case) for case in EXACT]
    batch = ["gimp", "-i", "-n", "-d", "-f", "--batch-interpreter", "plug-in-script-fu-eval"]
    for command in commands:
        batch += ["-b", command]
    done = subprocess.run(batch + ["-b", "(gimp-quit 0)"], capture_output=True, text=True, timeout=600)
    said = done.stdout + done.stderr
    print("hosts: GIMP took %.1f s" % (time.monotonic() - started), file=sys.stderr)
    check.checks += 1
    errors = said.count("batch command experienced an execution error")
    refusals_said = all(words in said for _, words in REFUSED)
    if done.returncode != 0 or errors != len(REFUSED) + len(EXACT) or not refusals_said:
        check.fail("GIMP's batch run (exit %d, %d commands failed, %d should have been refused, each with its "
                   "message, and %d report) says:\n%s" % (done.returncode, errors, len(REFUSED), len(EXACT),
                                                        said.strip()[-3000:]))
    for label, *_ in EXACT:
        check.checks += 1
        reported = "morvinta-exact %s: 0 changed" % label
        if reported not in said:
            found = [line for line in said.splitlines() if "morvinta-exact %s:" % label in line]
            check.fail("GIMP, a flat layer, %s: pixels the filter leaves alone changed (%s)" %
                       (label, found[0].strip() if found else "no report"))
    for case in gimp_cases:
        check.same("GIMP, %s, %s" % (case[0][0], SETTINGS[case[1]][0]), out("gimp", *case), expected[case])

    # The selection: the tool's pixels inside it, the picture's own outside.
    channels = CHANNELS[rgba[1]]
    inside = np.frombuffer(expected[(rgba, SELECTION_SETTING)][2], np.uint8).reshape(rgba[4], rgba[3], channels)
    outside = np.frombuffer(decode(source(rgba))[2], np.uint8).reshape(rgba[4], rgba[3], channels)
    x, y, w, h = SELECTION
    combined = outside.copy()
    combined[y:y + h, x:x + w] = inside[y:y + h, x:x + w]
    if (inside[y:y + h, x:x + w] == outside[y:y + h, x:x + w]).all() or (inside == combined).all():
        check.fail("the selection case shows nothing: the filter must change pixels inside and outside it")
    check.same("GIMP, %s, a rectangle selected" % rgba[0], selected_out, (rgba[1], rgba[2], combined.tobytes()))

    if check.failures:
        print("hosts: %d of %d checks failed" % (check.failures, check.checks), file=sys.stderr)
        return 1
    print("hosts: the gegl command and GIMP equal the tool in all %d checks" % check.checks, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
