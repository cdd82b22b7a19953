"""The Python package's part of the recorded digests: run by golden.py with
the Python that has the package installed; prints one "CASE SHA256" line a
case. usage: python_host.py OUTPUTS (unused but for symmetry with the other
hosts: the arrays are digested as they are)."""

import hashlib
import sys
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
import corpus  # noqa: E402
import morvinta  # noqa: E402

W, H = corpus.WIDTH, corpus.HEIGHT


def digest(*arrays):
    """Each array's dtype, shape and samples, in order."""
    h = hashlib.sha256()
    for array in arrays:
        h.update(("%s%s;" % (array.dtype.str, array.shape)).encode())
        h.update(np.ascontiguousarray(array).tobytes())
    return h.hexdigest()


SETTINGS = [
    ("defaults", {}),
    ("preset-lines", {"preset": "lines"}),
    ("preset-thin-a40", {"preset": "thin", "threshold_a": 40}),
    ("lone-a40", {"threshold_a": 40}),
    ("link-off-b40", {"threshold_b": 40, "link_thresholds": False}),
    ("edges", {"show_edges": True, "angle_mask": 2}),
    ("passes3", {"passes": 3, "strength": 200}),
]
# name: channels, depth the samples use, bit_depth given (None: the dtype's)
PICTURES = {
    "gray8": (1, 8, None), "graya8": (2, 8, None), "rgb8": (3, 8, None), "rgba8": (4, 8, None),
    "gray12": (1, 12, 12), "graya16": (2, 16, None), "rgb16": (3, 16, None), "rgba16": (4, 16, None),
}
FULL_TABLE = ("rgb8", "rgba16", "gray12")
# name: chroma, bits, full range
YUV = {"420-8": ("420", 8, False), "420-10-full": ("420", 10, True), "422-12": ("422", 12, False),
       "444-16-full": ("444", 16, True), "mono-8": ("mono", 8, False), "mono-16-full": ("mono", 16, True)}
YUV_SETTINGS = ("defaults", "link-off-b40", "passes3")

# Frame after frame through one Filter, settings changed between frames as a
# host's sliders are: (changes before the frame, ...), the first given to the
# constructor.
SEQUENCES = {
    "link-moves": [{}, {"threshold_a": 40}, {"threshold_b": 150}, {"strength": 200}],
    "link-off-after-linked": [{"threshold_a": 70}, {"link_thresholds": False, "threshold_b": 96}, {}],
    "link-back-on": [{"threshold_a": 30, "threshold_b": 160, "link_thresholds": False},
                     {"link_thresholds": True, "threshold_a": 50}, {"threshold_b": 20}],
    "both-moved-at-once": [{"threshold_a": 40}, {"threshold_a": 60, "threshold_b": 130}, {"threshold_a": 20}],
}


def yuv_frame(chroma, bits, seed):
    planes = corpus.frame_planes(chroma, bits, W, H, seed)
    return planes if chroma != "mono" else [planes[0], None, None]


def main():
    out = []
    for index, (name, (channels, depth, given)) in enumerate(PICTURES.items()):
        image = corpus.picture(H, W, channels, depth, 800 + index)
        for label, settings in SETTINGS:
            if name not in FULL_TABLE and label not in ("defaults", "link-off-b40"):
                continue
            extra = {"bit_depth": given} if given else {}
            out.append(("filter-%s-%s" % (name, label), digest(morvinta.filter(image, threads=2, **settings, **extra))))
    settings_of = dict(SETTINGS)
    for index, (name, (chroma, bits, full)) in enumerate(YUV.items()):
        y, u, v = yuv_frame(chroma, bits, 900 + index)
        for label in YUV_SETTINGS:
            result = morvinta.filter_yuv(y, u, v, full_range=full, bit_depth=bits, threads=2, **settings_of[label])
            out.append(("filter-yuv-%s-%s" % (name, label), digest(*[p for p in result if p is not None])))
    for name, steps in SEQUENCES.items():
        for kind in ("rgb8", "yuv420-10"):
            frames = []
            with morvinta.Filter(threads=2, **steps[0]) as smoother:
                for number, changes in enumerate(steps):
                    if number > 0:
                        for key, value in changes.items():
                            smoother.settings[key] = value
                    if kind == "rgb8":
                        frames.append(smoother.process(corpus.picture(H, W, 3, 8, 950 + number)))
                    else:
                        frames.extend(smoother.process_yuv(*yuv_frame("420", 10, 960 + number), bit_depth=10))
            out.append(("stream-%s-%s" % (kind, name), digest(*frames)))
    # A frame of another format makes a new library filter; the link goes on.
    with morvinta.Filter(threads=2, threshold_a=40) as smoother:
        first = smoother.process(corpus.picture(H, W, 3, 8, 970))
        smoother.settings["threshold_b"] = 120
        second = smoother.process(corpus.picture(H, W, 1, 16, 971))
        out.append(("stream-format-change", digest(first, second)))
    for case, value in out:
        print(case, value)


if __name__ == "__main__":
    main()
