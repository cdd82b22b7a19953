#!/usr/bin/python3
"""Digests of what every host of the filter makes of one fixed corpus.

usage: golden.py [--record] [--require-all [--may-skip H,H...]] [--keep DIR] [--hosts H,H...] DIGESTS

Every host filters the corpus of corpus.py with a table of settings; each
output, in a canonical form (PNG files as their chunks and unfiltered rows,
so that zlib's choices do not count; streams as their bytes), gives one
line "HOST CASE SHA256". Without --record the lines are compared with
DIGESTS and every case that changed, appeared or went missing is named;
with it, DIGESTS is written (the lines of a host that could not run are
kept as they were). A host whose program or build is missing is skipped
with a message; --require-all makes a skipped host a failure (but for
those --may-skip names). --keep DIR keeps the corpus and every output
there, to look at a case that changed.

The builds are read from build/ci (the tool, the C library, the plug-ins),
build/web (the WebAssembly module), build/windows (the Windows module) and
the Python package installed in the virtual environment MORVINTA_GOLDEN_PYTHON
names; check.sh brings them up to date first.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import hashlib
import re
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path
from typing import Callable, Dict, List, Optional, Tuple, Union

import numpy as np

import corpus

SOURCE = Path(__file__).resolve().parents[2]
HERE = Path(__file__).resolve().parent
CI = SOURCE / "build" / "ci"
TOOL = CI / "tool" / "morvinta"
# No run of a host should take more than a few seconds; one that hangs fails.
TIMEOUT = 120


class Skip(Exception):
    """A host that cannot run here, and why."""


class Work:
    def __init__(self, folder: Path) -> None:
        self.folder = folder
        self.inputs = folder / "corpus"
        self.outputs = folder / "out"
        self.outputs.mkdir(parents=True, exist_ok=True)

    def out(self, host: str, case: str, suffix: str = "") -> Path:
        return self.outputs / ("%s--%s%s" % (host, case, suffix))


def run(command: List[str], env: Optional[Dict[str, str]] = None, stdin: Optional[bytes] = None,
        cwd: Optional[Path] = None) -> bytes:
    try:
        done = subprocess.run(command, input=stdin, capture_output=True, env=env, cwd=cwd, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise RuntimeError("%s ran for more than %d s" % (" ".join(command[:3]), TIMEOUT)) from None
    if done.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(command[:3]), done.returncode,
                                                    done.stderr.decode(errors="replace").strip()[-800:]))
    return done.stdout


def need_file(path: Path, what: str) -> None:
    if not path.is_file():
        raise Skip("%s is missing (%s)" % (what, path))


def need_program(name: str) -> str:
    found = shutil.which(name)
    if found is None:
        raise Skip("%s is not installed (bash scripts/setup.sh installs it)" % name)
    return found


def sha256(data: bytes) -> str:
    return hashlib.sha256(data).hexdigest()


def after_first_line(data: bytes) -> bytes:
    """A stream without its header line, where another program (ffmpeg) wrote the header."""
    return data.split(b"\n", 1)[1]


# A case: its name and a function giving the bytes its digest is taken of.
Case = Tuple[str, Callable[[], bytes]]
# A host whose cases run in one process of its own: a function giving each
# case's digest, already taken.
Group = Callable[[], Dict[str, bytes]]

# --- the tool ------------------------------------------------------------------

TOOL_SETTINGS = [
    ("defaults", []),
    ("preset-lines", ["--preset", "lines"]),
    ("preset-photo-a40", ["--preset", "photo", "--threshold-a", "40"]),
    ("edges", ["--show-edges", "--angle-mask", "2"]),
    ("passes3", ["--passes", "3", "--strength", "200"]),
    ("lone-a40", ["--threshold-a", "40"]),
    ("lone-b48", ["--threshold-b", "48"]),
    ("both-96-40", ["--threshold-a", "96", "--threshold-b", "40"]),
    ("both-30-160", ["--threshold-a", "30", "--threshold-b", "160", "--angle-mask", "0"]),
]


def canonical(path: Path) -> bytes:
    data = path.read_bytes()
    return corpus.png_canonical(data) if path.suffix == ".png" else data


def tool_cases(work: Work) -> List[Case]:
    need_file(TOOL, "the tool (cmake --build --preset ci)")
    cases: List[Case] = []

    def file_case(source: Path, label: str, options: List[str]) -> Case:
        def go() -> bytes:
            target = work.out("tool", "%s-%s" % (source.stem, label), source.suffix)
            run([str(TOOL), "--quiet", *options, str(source), str(target)])
            return canonical(target)
        return "%s-%s-%s" % (source.suffix[1:], source.stem, label), go

    for name in corpus.PNGS:
        for label, options in TOOL_SETTINGS:
            cases.append(file_case(work.inputs / (name + ".png"), label, options))
    for name in corpus.Y4MS:
        for label, options in TOOL_SETTINGS:
            cases.append(file_case(work.inputs / (name + ".y4m"), label, options))
    # One thread and the scalar kernels give the same, as the tool promises.
    cases.append(file_case(work.inputs / "rgba16.png", "scalar-1thread", ["--cpu", "scalar", "--threads", "1"]))
    cases.append(file_case(work.inputs / "420p10-full.y4m", "scalar-1thread", ["--cpu", "scalar", "--threads", "1"]))

    # Standard input to standard output, through the pipes' own code.
    def pipe_case(source: Path, options: List[str]) -> Case:
        def go() -> bytes:
            data = run([str(TOOL), "--quiet", *options, "-", "-"], stdin=source.read_bytes())
            return corpus.png_canonical(data) if source.suffix == ".png" else data
        return "pipe-%s-%s" % (source.suffix[1:], source.stem), go

    cases.append(pipe_case(work.inputs / "rgb8.png", ["--passes", "2"]))
    cases.append(pipe_case(work.inputs / "422p10.y4m", ["--threshold-a", "40"]))

    def demo_case(label: str, options: List[str]) -> Case:
        def go() -> bytes:
            folder = work.out("tool", "demo-" + label)
            run([str(TOOL), "--quiet", *options, "demo", str(folder)])
            return b"".join(name.encode() + canonical(folder / name)
                            for name in ("demo-input.png", "demo-output.png", "demo-edges.png", "demo-compare.png"))
        return "demo-" + label, go

    cases.append(demo_case("defaults", []))
    cases.append(demo_case("passes3-a48", ["--passes", "3", "--threshold-a", "48"]))

    def shader_text_case(label: str, options: List[str]) -> Case:
        def go() -> bytes:
            # The first line names the project's version, which a release
            # changes on its own; the shader is what is compared.
            return re.sub(rb"^// Morvinta [0-9.]+:", b"// Morvinta @VERSION@:", run([str(TOOL), "shader", *options, "-o", "-"]))
        return "shader-text-" + label, go

    cases.append(shader_text_case("defaults", []))
    cases.append(shader_text_case("full", ["--range", "full"]))
    cases.append(shader_text_case("preset-lines", ["--preset", "lines"]))
    cases.append(shader_text_case("edges-full", ["--show-edges", "--angle-mask", "2", "--range", "full"]))
    return cases


# --- the C library, through the C consumer of capi/tests -----------------------

CAPI_SETTINGS = [
    ("defaults", []),
    ("lone-a40", ["threshold-a=40"]),
    ("link-off-b40", ["threshold-b=40", "link-thresholds=0"]),
    ("edges", ["show-edges=1", "angle-mask=2"]),
    ("passes3", ["passes=3", "strength=200"]),
]

# name, the consumer's layout, depth, full range, sample shift, frames
CAPI_FORMATS = [
    ("gray8", "gray", 8, 0, 0, 1), ("gray-alpha16", "gray-alpha", 16, 0, 0, 1), ("rgb8", "rgb", 8, 0, 0, 1),
    ("rgba8", "rgba", 8, 0, 0, 1), ("rgba16", "rgba", 16, 0, 0, 1), ("rgb12", "rgb", 12, 0, 0, 1),
    ("mono10", "mono", 10, 0, 0, 2),
    ("yuv420-8", "yuv420", 8, 0, 0, 3), ("yuv420-10-full", "yuv420", 10, 1, 0, 2), ("yuv422-12", "yuv422", 12, 0, 0, 1),
    ("yuv444-16-full", "yuv444", 16, 1, 0, 1), ("nv12-8", "nv12", 8, 0, 0, 2), ("nv16-10-full", "nv16", 10, 1, 0, 1),
    ("p010", "nv12", 10, 0, 6, 1),
]


def capi_input(layout: str, depth: int, shift: int, frames: int, seed: int) -> bytes:
    """Frames packed as the consumer takes them: planes one after the other,
    samples in native (little-endian) words above 8 bits."""
    width, height = corpus.WIDTH, corpus.HEIGHT
    word = "<u2" if depth + shift > 8 else "u1"
    out = b""
    for frame in range(frames):
        if layout in ("gray", "gray-alpha", "rgb", "rgba"):
            channels = {"gray": 1, "gray-alpha": 2, "rgb": 3, "rgba": 4}[layout]
            out += corpus.picture(height, width, channels, depth, seed + frame).astype(word).tobytes()
            continue
        chroma = {"mono": "mono", "yuv420": "420", "yuv422": "422", "yuv444": "444", "nv12": "420",
                  "nv16": "422"}[layout]
        planes = corpus.frame_planes(chroma, depth, width, height, seed + frame)
        if layout in ("nv12", "nv16"):
            planes = [planes[0], np.stack(planes[1:], axis=-1).reshape(planes[1].shape[0], -1)]
        out += b"".join((p.astype("<u4") << shift).astype(word).tobytes() for p in planes)
    return out


def capi_cases(work: Work) -> List[Case]:
    library = CI / "capi" / "libmorvinta.so"
    need_file(library, "the C library (cmake --build --preset ci)")
    compiler = need_program("cc")
    consumer = work.folder / "capi-consumer"

    def build() -> None:
        if not consumer.exists():
            run([compiler, "-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror",
                 str(SOURCE / "capi/tests/consumer/consumer.c"), "-I", str(SOURCE / "capi/include"),
                 "-o", str(consumer), str(library), "-Wl,-rpath," + str(library.parent)])

    build()
    cases: List[Case] = []
    for index, (name, layout, depth, full, shift, frames) in enumerate(CAPI_FORMATS):
        source = work.folder / ("capi-in-%s.raw" % name)
        source.write_bytes(capi_input(layout, depth, shift, frames, 500 + 10 * index))
        for label, settings in CAPI_SETTINGS:
            def go(name=name, layout=layout, depth=depth, full=full, shift=shift, source=source, label=label,
                   settings=settings) -> bytes:
                target = work.out("capi", "%s-%s" % (name, label), ".raw")
                run([str(consumer), layout, str(corpus.WIDTH), str(corpus.HEIGHT), str(depth), str(full), str(shift),
                     "2", str(source), str(target), *settings])
                return target.read_bytes()
            cases.append(("%s-%s" % (name, label), go))
    return cases


# --- the Python package ----------------------------------------------------------

def python_cases(work: Work) -> Group:
    python = os.environ.get("MORVINTA_GOLDEN_PYTHON")
    if not python or not Path(python).is_file():
        raise Skip("no Python with the package installed (MORVINTA_GOLDEN_PYTHON; check.sh installs one)")
    if subprocess.run([python, "-c", "import morvinta"], capture_output=True).returncode != 0:
        raise Skip("%s cannot import morvinta" % python)
    # One process filters every case and prints "CASE SHA256" lines.
    def all_of_them() -> Dict[str, bytes]:
        said = run([python, str(HERE / "python_host.py"), str(work.outputs)])
        return {case: bytes.fromhex(digest) for case, digest in (line.split() for line in said.decode().splitlines())}

    return all_of_them


# --- the GStreamer element ---------------------------------------------------------

# name, format, range, colorimetry, pattern (videotestsrc's, with edges at many angles)
GST_FORMATS = [
    ("gray8", "GRAY8", "full", "none", "spokes"), ("gray16", "GRAY16_LE", "full", "none", "pinwheel"),
    ("i420", "I420", "limited", "bt601", "spokes"), ("yv12", "YV12", "limited", "bt601", "pinwheel"),
    ("y42b", "Y42B", "limited", "bt709", "spokes"), ("y444-full", "Y444", "full", "1:4:0:0", "ball"),
    ("i420-10-full", "I420_10LE", "full", "1:4:0:0", "pinwheel"), ("i420-12", "I420_12LE", "limited", "bt709", "circular"),
    ("i422-10", "I422_10LE", "limited", "bt601", "smpte"), ("i422-12-full", "I422_12LE", "full", "1:4:0:0", "spokes"),
    ("y444-10", "Y444_10LE", "limited", "bt709", "pinwheel"), ("y444-12", "Y444_12LE", "limited", "bt601", "smpte"),
    ("y444-16", "Y444_16LE", "limited", "bt601", "pinwheel"), ("nv12", "NV12", "limited", "bt709", "smpte"),
    ("p010", "P010_10LE", "limited", "bt2020", "spokes"), ("p016-full", "P016_LE", "full", "1:4:0:0", "pinwheel"),
]
GST_SETTINGS = [
    ("defaults", []),
    ("lone-a40", ["threshold-a=40"]),
    ("link-off-b40", ["threshold-b=40", "link-thresholds=false"]),
    ("edges", ["show-edges=true", "angle-mask=2"]),
    ("passes3", ["passes=3", "strength=200"]),
    ("lone-b48", ["threshold-b=48"]),
]
GST_FULL_TABLE = ("i420", "p010", "y444-16")


def gst_environment(work: Work) -> Dict[str, str]:
    return dict(os.environ, GST_PLUGIN_PATH_1_0=str(CI / "gst"), GST_REGISTRY_1_0=str(work.folder / "gst-registry.bin"),
                FREI0R_PATH=str(CI / "frei0r"))


def gst_cases(work: Work) -> List[Case]:
    need_file(CI / "gst" / "libgstmorvinta.so", "the GStreamer element (cmake --build --preset ci)")
    to_y4m = CI / "gst" / "tests" / "morvinta_gst_frames_to_y4m"
    need_file(to_y4m, "the frame converter (cmake --build --preset ci --target morvinta_gst_frames_to_y4m)")
    launch = need_program("gst-launch-1.0")
    env = gst_environment(work)
    # The registry, once, before the cases run side by side.
    run([need_program("gst-inspect-1.0"), "morvinta"], env=env)
    cases: List[Case] = []
    for name, form, range_, colorimetry, pattern in GST_FORMATS:
        for label, props in GST_SETTINGS:
            if label != "defaults" and name not in GST_FULL_TABLE:
                continue

            def go(name=name, form=form, range_=range_, colorimetry=colorimetry, pattern=pattern, label=label,
                   props=props) -> bytes:
                caps = "video/x-raw,format=%s,width=%d,height=%d,framerate=25/1" % (form, corpus.WIDTH, corpus.HEIGHT)
                if colorimetry != "none":
                    caps += ",colorimetry=" + colorimetry
                raw = work.out("gst", "%s-%s" % (name, label), ".raw")
                y4m = work.out("gst", "%s-%s" % (name, label), ".y4m")
                run([launch, "-q", "videotestsrc", "num-buffers=3", "pattern=" + pattern, "!", caps, "!", "morvinta",
                     *props, "!", "filesink", "location=" + str(raw)], env=env)
                run([str(to_y4m), form, str(corpus.WIDTH), str(corpus.HEIGHT), range_, str(raw), str(y4m)], env=env)
                return y4m.read_bytes()
            cases.append(("%s-%s" % (name, label), go))
    return cases


# --- the frei0r plug-in: ffmpeg, melt and GStreamer's frei0r bridge ---------------

# ffmpeg hands frei0r intact rows only at widths that are multiples of 16.
FREI0R_WIDTH = 48
# The plug-in's parameters in its order, 0 to 1, checkboxes y or n:
# threshold-a threshold-b angle-mask strength passes show-edges link.
FREI0R_SETTINGS = [
    ("defaults", ""),
    ("lone-a64", "0.25"),
    ("both-64-160", "0.25|0.625"),
    ("link-off-b40", "0.375|0.15625|0.177777777778|0.5|0|n|n"),
    ("edges", "0.375|0.375|0.0444444444444|0.5|0|y"),
    ("passes8-strength192", "0.125|0.125|0|0.75|1"),
    ("mixed", "0.125|0.375|0|0.75|0.5"),
    ("out-of-range", "0.375|-0.5|0.177777777778|1.5|1.5"),
]


def melt_profile(work: Work, width: int, height: int) -> Path:
    profile = work.folder / ("melt-profile-%dx%d" % (width, height))
    profile.write_text("description=%dx%d\nframe_rate_num=25\nframe_rate_den=1\nwidth=%d\nheight=%d\nprogressive=1\n"
                       "sample_aspect_num=1\nsample_aspect_den=1\ndisplay_aspect_num=%d\ndisplay_aspect_den=%d\n"
                       "colorspace=601\n" % (width, height, width, height, width, height))
    return profile


def frei0r_cases(work: Work) -> List[Case]:
    need_file(CI / "frei0r" / "morvinta.so", "the frei0r plug-in (cmake --build --preset ci)")
    ffmpeg = need_program("ffmpeg")
    melt = need_program("melt")
    launch = need_program("gst-launch-1.0")
    env = gst_environment(work)
    wide = work.folder / "frei0r-in.rgba"
    wide.write_bytes(corpus.rgba_bytes(FREI0R_WIDTH, corpus.HEIGHT, 700))
    cases: List[Case] = []
    for label, params in FREI0R_SETTINGS:
        def go(label=label, params=params) -> bytes:
            target = work.out("frei0r", "ffmpeg-" + label, ".rgba")
            graph = "format=rgba,frei0r=filter_name=morvinta" + (":filter_params=" + params if params else "")
            run([ffmpeg, "-v", "error", "-f", "rawvideo", "-pix_fmt", "rgba", "-s", "%dx%d" % (FREI0R_WIDTH, corpus.HEIGHT),
                 "-i", str(wide), "-vf", graph, "-f", "rawvideo", "-pix_fmt", "rgba", "-y", str(target)], env=env)
            return target.read_bytes()
        cases.append(("ffmpeg-" + label, go))

    # melt from a PNG, one frame, and three frames whose thresholds change:
    # the link follows whichever threshold moved.
    picture = work.inputs / "rgba8.png"
    melt_runs = [
        ("melt-defaults", "0", []),
        ("melt-link-off-b40", "0", ["threshold-b=0.15625", "link-thresholds=0"]),
        ("melt-keyframed-thresholds", "2", ["threshold-a=0=0.25;1=0.5;2=0.5", "threshold-b=0=0.375;1=0.375;2=0.125"]),
    ]
    for label, last, props in melt_runs:
        def go(label=label, last=last, props=props) -> bytes:
            target = work.out("frei0r", label, ".rgba")
            run([melt, "-quiet", "-profile", str(melt_profile(work, corpus.WIDTH, corpus.HEIGHT)), str(picture),
                 "out=" + last, "-filter", "frei0r.morvinta", *props, "-consumer", "avformat:" + str(target),
                 "f=rawvideo", "pix_fmt=rgba", "real_time=0"], env=dict(env, MLT_SLICES_COUNT="4"))
            return target.read_bytes()
        cases.append((label, go))

    narrow = work.folder / "frei0r-in-narrow.rgba"
    narrow.write_bytes(corpus.rgba_bytes(corpus.WIDTH, corpus.HEIGHT, 701))
    for label, props in [("gst-defaults", []), ("gst-link-off-b40", ["threshold-b=0.15625", "link-thresholds=false"])]:
        def go(label=label, props=props) -> bytes:
            target = work.out("frei0r", label, ".rgba")
            run([launch, "-q", "filesrc", "location=" + str(narrow), "!", "rawvideoparse", "width=%d" % corpus.WIDTH,
                 "height=%d" % corpus.HEIGHT, "format=rgba", "framerate=25/1", "!", "frei0r-filter-morvinta", *props,
                 "!", "filesink", "location=" + str(target)], env=env)
            return target.read_bytes()
        cases.append((label, go))
    return cases


# --- the GEGL operation, through the gegl command ---------------------------------

GEGL_SETTINGS = [
    ("defaults", []),
    ("a40-passes3", ["threshold-a=40", "passes=3"]),
    ("link-off-b40", ["threshold-b=40", "link-thresholds=false"]),
    ("edges", ["show-edges=true", "angle-mask=2", "threshold-a=64"]),
    ("b48-passes8", ["threshold-b=48", "strength=200", "passes=8"]),
]
GEGL_FULL_TABLE = ("rgb8", "rgba16", "gray8")
GEGL_PICTURES = ("rgb8", "rgba8", "rgb16", "rgba16", "gray8", "gray16", "graya8", "graya16")


def gegl_cases(work: Work) -> List[Case]:
    need_file(CI / "gegl" / "morvinta.so", "the GEGL operation (cmake --build --preset ci; needs libgegl-dev)")
    gegl = need_program("gegl")
    # Installed as scripts/suites/76-gimp.sh installs it: into the user
    # folder GEGL reads, under a home of our own.
    home = work.folder / "gegl-home"
    home.mkdir(exist_ok=True)
    env = dict(os.environ, HOME=str(home))
    for variable in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "GEGL_PATH"):
        env.pop(variable, None)
    run([need_program("cmake"), "--install", str(CI), "--prefix", str(home / ".local"), "--component", "gegl"], env=env)
    if subprocess.run([gegl, "--exists", "morvinta:smooth-edges"], env=env, capture_output=True).returncode != 0:
        raise RuntimeError("gegl does not find morvinta:smooth-edges installed under %s" % home)
    cases: List[Case] = []
    for name in GEGL_PICTURES:
        depth = corpus.PNGS[name][1]
        for label, props in GEGL_SETTINGS:
            if label != "defaults" and name not in GEGL_FULL_TABLE:
                continue

            def go(name=name, depth=depth, label=label, props=props) -> bytes:
                target = work.out("gegl", "%s-%s" % (name, label), ".png")
                run([gegl, str(work.inputs / (name + ".png")), "--", "morvinta:smooth-edges", *props, "gegl:png-save",
                     "path=" + str(target), "bitdepth=%d" % depth], env=env)
                return corpus.png_samples(target.read_bytes())
            cases.append(("%s-%s" % (name, label), go))
    return cases


# --- the WebAssembly module, in node ---------------------------------------------

def web_cases(work: Work) -> Group:
    module = SOURCE / "build" / "web" / "morvinta.mjs"
    need_file(module, "the WebAssembly module (cmake --preset web && cmake --build --preset web)")
    node = need_program("node")
    pictures = {"rgba8-37x29": (corpus.WIDTH, corpus.HEIGHT, 702), "rgba8-48x29": (FREI0R_WIDTH, corpus.HEIGHT, 700),
                "rgba8-1x1": (1, 1, 703), "rgba8-5x3": (5, 3, 704)}
    for name, (width, height, seed) in pictures.items():
        (work.folder / ("web-%s.rgba" % name)).write_bytes(corpus.rgba_bytes(width, height, seed))
    listing = {name: [width, height, str(work.folder / ("web-%s.rgba" % name))]
               for name, (width, height, _) in pictures.items()}

    def all_of_them() -> Dict[str, bytes]:
        said = run([node, str(HERE / "web_host.mjs"), str(module), json.dumps(listing)])
        return {case: bytes.fromhex(digest) for case, digest in (line.split() for line in said.decode().splitlines())}

    return all_of_them


# --- the shader, in ffmpeg's libplacebo filter on lavapipe ---------------------------

SHADER_CASES = [
    ("420jpeg-defaults", "420jpeg", "limited", "yuv420p", []),
    ("420jpeg-full-preset-lines", "420jpeg-full", "full", "yuv420p", ["--preset", "lines"]),
    ("422-passes3", "422", "limited", "yuv422p", ["--passes", "3", "--strength", "200"]),
    ("444-full-edges", "444-full", "full", "yuv444p", ["--show-edges", "--angle-mask", "2"]),
    ("444-full-lone-a40", "444-full", "full", "yuv444p", ["--threshold-a", "40"]),
]


def shader_cases(work: Work) -> List[Case]:
    need_file(TOOL, "the tool, which writes the shader (cmake --build --preset ci)")
    ffmpeg = need_program("ffmpeg")
    if subprocess.run([ffmpeg, "-hide_banner", "-h", "filter=libplacebo"], capture_output=True).returncode != 0:
        raise Skip("this ffmpeg has no libplacebo filter")
    probe = subprocess.run([ffmpeg, "-v", "error", "-init_hw_device", "vulkan=vk", "-filter_hw_device", "vk", "-f", "lavfi",
                            "-i", "nullsrc=s=16x16", "-vf", "format=yuv420p,hwupload,libplacebo,hwdownload,format=yuv420p",
                            "-frames:v", "1", "-f", "null", "-"], capture_output=True)
    if probe.returncode != 0:
        raise Skip("ffmpeg finds no Vulkan device (mesa-vulkan-drivers)")
    cases: List[Case] = []
    for label, stream, range_, pixel_format, options in SHADER_CASES:
        def go(label=label, stream=stream, range_=range_, pixel_format=pixel_format, options=options) -> bytes:
            shader = work.out("shader", label, ".glsl")
            target = work.out("shader", label, ".y4m")
            run([str(TOOL), "shader", *options, "--range", range_, "-o", str(shader), "--quiet"])
            # As scripts/suites/80-shader.sh runs it: the options under which
            # libplacebo is exact at 8 bits.
            run([ffmpeg, "-v", "error", "-init_hw_device", "vulkan=vk", "-filter_hw_device", "vk",
                 "-i", str(work.inputs / (stream + ".y4m")), "-strict", "-1", "-vf",
                 "format=%s,hwupload,libplacebo=custom_shader_path=%s:dithering=none:upscaler=nearest:downscaler=nearest,"
                 "hwdownload,format=%s" % (pixel_format, shader, pixel_format),
                 "-f", "yuv4mpegpipe", "-y", str(target)])
            return after_first_line(target.read_bytes())
        cases.append((label, go))
    return cases


# --- the Windows module's descriptor ------------------------------------------------

def windows_cases(work: Work) -> List[Case]:
    module = SOURCE / "build" / "windows" / "module" / "morvinta.auf"
    need_file(module, "the Windows module (cmake --preset windows && cmake --build --preset windows)")
    version = ""
    cache = SOURCE / "build" / "windows" / "CMakeCache.txt"
    for line in cache.read_text().splitlines():
        if line.startswith("CMAKE_PROJECT_VERSION:STATIC="):
            version = line.split("=", 1)[1]
    import descriptor

    def go() -> bytes:
        text = descriptor.dump(module.read_bytes(), version)
        work.out("windows", "descriptor", ".txt").write_text(text)
        return text.encode()
    return [("descriptor", go)]


HOSTS: Dict[str, Callable[[Work], Union[List[Case], Group]]] = {
    "tool": tool_cases, "capi": capi_cases, "python": python_cases, "gst": gst_cases, "frei0r": frei0r_cases,
    "gegl": gegl_cases, "web": web_cases, "shader": shader_cases, "windows": windows_cases,
}


def read_digests(path: Path) -> Dict[Tuple[str, str], str]:
    table: Dict[Tuple[str, str], str] = {}
    if path.exists():
        for line in path.read_text().splitlines():
            if line.strip() and not line.startswith("#"):
                host, case, digest = line.split()
                table[(host, case)] = digest
    return table


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("digests", type=Path)
    parser.add_argument("--record", action="store_true")
    parser.add_argument("--require-all", action="store_true")
    parser.add_argument("--may-skip", default="", help="hosts --require-all lets be skipped")
    parser.add_argument("--keep", type=Path)
    parser.add_argument("--hosts", default=",".join(HOSTS))
    args = parser.parse_args()
    started = time.monotonic()
    jobs = int(os.environ.get("MORVINTA_JOBS") or os.cpu_count() or 2)
    folder = args.keep.resolve() if args.keep else Path(tempfile.mkdtemp(prefix="morvinta-golden-"))
    try:
        work = Work(folder)
        corpus.write_all(work.inputs)
        chosen = [h for h in args.hosts.split(",") if h]
        unknown = [h for h in chosen if h not in HOSTS]
        if unknown:
            parser.error("no host %s; the hosts are %s" % (", ".join(unknown), ", ".join(HOSTS)))

        got: Dict[Tuple[str, str], str] = {}
        skipped: Dict[str, str] = {}
        broken: List[str] = []
        pending = []
        makers: Dict[Tuple[str, str], Callable[[], bytes]] = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            # Each host's cases are listed (which also finds its programs)
            # one host at a time, then every case runs in the pool.
            for host in chosen:
                try:
                    cases = HOSTS[host](work)
                except Skip as reason:
                    skipped[host] = str(reason)
                    print("golden: SKIPPED %s: %s" % (host, reason), file=sys.stderr)
                    continue
                except Exception as error:  # a host that fails to start is a failure of that host
                    broken.append("%s: %s" % (host, error))
                    continue
                if callable(cases):
                    pending.append((host, None, pool.submit(cases)))
                else:
                    for name, make in cases:
                        makers[(host, name)] = make
                        pending.append((host, name, pool.submit(make)))
            for host, name, future in pending:
                try:
                    if name is None:
                        for case, digest in future.result().items():
                            got[(host, case)] = digest.hex()
                    else:
                        got[(host, name)] = sha256(future.result())
                except Exception as error:
                    broken.append("%s %s: %s" % (host, name or "(every case)", error))

        recorded = read_digests(args.digests)
        ran = [h for h in chosen if h not in skipped]
        if args.record:
            if broken:
                for line in broken:
                    print("golden: FAILED %s" % line, file=sys.stderr)
                print("golden: nothing recorded: fix the failures above first", file=sys.stderr)
                return 1
            kept = {key: value for key, value in recorded.items() if key[0] not in ran}
            table = {**kept, **got}
            with open(args.digests, "w") as out:
                for host in HOSTS:
                    for (h, case), digest in sorted(table.items()):
                        if h == host:
                            out.write("%s %s %s\n" % (h, case, digest))
            print("golden: recorded %d cases of %d hosts in %s (%.1f s)%s" % (
                len(got), len(ran), args.digests, time.monotonic() - started,
                "; kept the lines of " + ", ".join(sorted({k[0] for k in kept})) if kept else ""), file=sys.stderr)
            return 0

        # A case that differs runs twice more, to tell an output that
        # changed (it differs each time) from one that wavers (it comes
        # back to the recorded digest): both fail, with different words.
        unstable = []
        for key in sorted(set(got) & set(recorded)):
            if got[key] != recorded[key] and key in makers:
                again = []
                for _ in range(2):
                    try:
                        again.append(sha256(makers[key]()))
                    except Exception as error:
                        again.append("failed: %s" % error)
                if all(digest == recorded[key] for digest in again):
                    unstable.append("%s %s: the output wavers: %s once, then the recorded %s twice" % (
                        key[0], key[1], got[key][:12], recorded[key][:12]))
                    got[key] = recorded[key]
        differences = list(broken) + unstable
        for key in sorted(set(recorded) | set(got)):
            host, case = key
            if host not in ran:
                continue
            if key not in got:
                differences.append("%s %s: recorded, but no longer made" % key)
            elif key not in recorded:
                differences.append("%s %s: made, but never recorded" % key)
            elif got[key] != recorded[key]:
                differences.append("%s %s: the output changed (was %s, now %s)" % (host, case, recorded[key][:12],
                                                                                     got[key][:12]))
        for line in differences:
            print("golden: DIFFERS %s" % line, file=sys.stderr)
        counts = ", ".join("%s %d" % (h, sum(1 for k in got if k[0] == h)) for h in ran)
        print("golden: %d cases compared (%s) in %.1f s; %d differ%s%s" % (
            len(got), counts, time.monotonic() - started, len(differences),
            " (%d of them waver)" % len(unstable) if unstable else "",
            "; skipped: " + ", ".join(skipped) if skipped else ""), file=sys.stderr)
        if args.keep:
            print("golden: the corpus and every output are in %s" % folder, file=sys.stderr)
        if differences:
            return 1
        missing = [h for h in skipped if h not in args.may_skip.split(",")]
        if missing and args.require_all:
            print("golden: FAILED: every host must run here, and %s did not" % ", ".join(missing), file=sys.stderr)
            return 1
        return 0
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
