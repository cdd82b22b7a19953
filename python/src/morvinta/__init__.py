"""Morvinta smooths the hard, stair-stepped edges of pictures and video frames.

    import numpy as np, morvinta
    smooth = morvinta.filter(pixels)                 # uint8/uint16, (H, W[, 2|3|4])
    y, u, v = morvinta.filter_yuv(y, u, v, bit_depth=10)
    with morvinta.Filter(threshold_a=64) as smoother:
        for frame in frames:
            out = smoother.process(frame)

Results equal the morvinta tool's, byte for byte, on the same samples and
settings. ``defaults()`` and ``ranges()`` describe the settings;
``command_line()`` gives the tool's options for them.
"""

from ._core import version as _version
from ._filters import Filter, filter, filter_yuv
from ._settings import Settings, command_line, defaults, ranges

__version__: str = _version()

__all__ = ["Filter", "Settings", "command_line", "defaults", "filter", "filter_yuv", "ranges", "__version__"]
