"""Whether two pictures hold the same samples: PNG files decoded (so that two
encoders of the same pixels agree), y4m files byte for byte.

    same_pixels.py A B    status 0 when the same, 1 (and the first difference) when not
"""
import sys

import numpy
from PIL import Image


def samples(path):
    if path.endswith(".png"):
        return numpy.asarray(Image.open(path).convert("RGB"))
    with open(path, "rb") as file:
        return numpy.frombuffer(file.read(), dtype=numpy.uint8)


def main():
    a, b = samples(sys.argv[1]), samples(sys.argv[2])
    if a.shape != b.shape:
        print(f"{sys.argv[1]} is {a.shape}, {sys.argv[2]} {b.shape}")
        return 1
    differ = numpy.argwhere(a != b)
    if len(differ):
        at = tuple(differ[0])
        print(f"{len(differ)} samples differ, the first at {at}: {a[at]} against {b[at]}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
