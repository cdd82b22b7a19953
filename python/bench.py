"""Times morvinta.filter on a 1920x1080 RGBA array beside the tool on the same
picture as a PNG file, and prints both.

    python3 python/bench.py [--tool build/default/tool/morvinta] [--runs 10]

Run it with the Python of an environment the package is installed in
(scripts/bench.sh makes one). The picture is ffmpeg's testsrc. Each figure is
the best of --runs runs. The Python figures are the call alone, on an array
already decoded. The tool's run includes starting, decoding the PNG and
encoding its output; libspng's decode and encode calls are timed inside the
tool (a small library preloaded into it), so that its figure without them
sits beside the package's.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np
from PIL import Image

import morvinta

# Wraps libspng's two calls that decode and encode the image data, adding up
# the time spent in them, and writes the sums when the tool exits.
CODEC_TIMER = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
static double decoding, encoding;
static double now(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec + t.tv_nsec * 1e-9; }
int spng_decode_image(void *ctx, void *out, size_t len, int fmt, int flags) {
    static int (*real)(void *, void *, size_t, int, int);
    if (!real) real = (int (*)(void *, void *, size_t, int, int))dlsym(RTLD_NEXT, "spng_decode_image");
    double start = now(); int result = real(ctx, out, len, fmt, flags); decoding += now() - start; return result;
}
int spng_encode_image(void *ctx, const void *img, size_t len, int fmt, int flags) {
    static int (*real)(void *, const void *, size_t, int, int);
    if (!real) real = (int (*)(void *, const void *, size_t, int, int))dlsym(RTLD_NEXT, "spng_encode_image");
    double start = now(); int result = real(ctx, img, len, fmt, flags); encoding += now() - start; return result;
}
__attribute__((destructor)) static void report(void) {
    const char *path = getenv("MORVINTA_CODEC_TIMES");
    FILE *file = path ? fopen(path, "w") : NULL;
    if (file) { fprintf(file, "%.9f %.9f\n", decoding, encoding); fclose(file); }
}
"""


def best(runs, call):
    shortest = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        call()
        shortest = min(shortest, time.perf_counter() - start)
    return shortest


def tool_run(tool, timer, times, source, target, threads):
    """Wall time of one run of the tool, and the seconds it spent decoding and encoding."""
    environment = dict(os.environ, LD_PRELOAD=str(timer), MORVINTA_CODEC_TIMES=str(times))
    start = time.perf_counter()
    subprocess.run([str(tool), "--quiet", "--threads", str(threads), str(source), str(target)],
                   env=environment, check=True)
    took = time.perf_counter() - start
    decoding, encoding = (float(word) for word in times.read_text().split())
    return took, decoding, encoding


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tool", type=Path,
                        default=Path(__file__).resolve().parent.parent / "build" / "default" / "tool" / "morvinta")
    parser.add_argument("--runs", type=int, default=10)
    options = parser.parse_args()
    if not options.tool.is_file():
        sys.exit(f"bench.py: no tool at {options.tool}; build it (cmake --build --preset default) or give --tool")

    work = Path(tempfile.mkdtemp(prefix="morvinta-bench-"))
    source, target, times = work / "in.png", work / "out.png", work / "codec.txt"
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=1920x1080",
                    "-frames:v", "1", "-pix_fmt", "rgba", "-y", str(source)], check=True)
    timer = work / "codec_timer.so"
    (work / "codec_timer.c").write_text(CODEC_TIMER)
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", str(timer), str(work / "codec_timer.c"), "-ldl"], check=True)

    pixels = np.asarray(Image.open(source))
    assert pixels.shape == (1080, 1920, 4) and pixels.dtype == np.uint8
    cores = len(os.sched_getaffinity(0))  # the CPUs threads=0 uses
    print(f"morvinta {morvinta.__version__}, 1920x1080 RGBA 8-bit (ffmpeg testsrc), default settings, "
          f"best of {options.runs} runs, {cores} CPUs, load average {os.getloadavg()[0]:.2f}")

    start_up = best(options.runs, lambda: subprocess.run([str(options.tool), "--version"], check=True,
                                                         stdout=subprocess.DEVNULL))
    print(f"  the tool's start alone (morvinta --version): {1000 * start_up:.2f} ms")
    for threads in (1, 0):
        label = "1 thread" if threads == 1 else f"one thread per core ({cores})"
        result = morvinta.filter(pixels, threads=threads)
        one_call = best(options.runs, lambda: morvinta.filter(pixels, threads=threads))
        out = np.empty_like(pixels)
        with morvinta.Filter(threads=threads) as smoother:
            smoother.process(pixels, out=out)
            streamed = best(options.runs, lambda: smoother.process(pixels, out=out))

        runs = [tool_run(options.tool, timer, times, source, target, threads or cores) for _ in range(options.runs)]
        whole = min(run[0] for run in runs)
        without = min(run[0] - run[1] - run[2] for run in runs)
        codec = min(run[1] + run[2] for run in runs)
        same = np.array_equal(np.asarray(Image.open(target)), result)
        print(f"  {label}:")
        print(f"    morvinta.filter(array)           {1000 * one_call:7.2f} ms")
        print(f"    Filter.process(array, out=)      {1000 * streamed:7.2f} ms  (threads and buffers kept)")
        print(f"    tool on the PNG file, whole run  {1000 * whole:7.2f} ms  (libspng decode + encode {1000 * codec:.2f} ms)")
        print(f"    tool without decode and encode   {1000 * without:7.2f} ms  "
              "(start, reading and writing the file, its own sample copies, the filter)")
        print(f"    morvinta.filter against the tool without decode and encode: {one_call / without:.2f}x the time; "
              f"output {'the same' if same else 'DIFFERENT'}")
        if not same:
            sys.exit("bench.py: the package's output differs from the tool's")
    for path in work.iterdir():
        path.unlink()
    work.rmdir()


if __name__ == "__main__":
    main()
