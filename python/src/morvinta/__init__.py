"""Morvinta smooths the hard, stair-stepped edges of pictures and video frames.

    import numpy as np, morvinta
    smooth = morvinta.filter(pixels)                 # uint8/uint16, (H, W[, 2|3|4])
    y, u, v = morvinta.filter_yuv(y, u, v, bit_depth=10)
    smooth = morvinta.filter(pixels, preset="lines")  # the tool's --preset lines
    with morvinta.Filter(threshold_a=64) as smoother:
        for frame in frames:
            out = smoother.process(frame)

Results equal the morvinta tool's, byte for byte, on the same samples and
settings. ``filter_files(inputs, output_dir)`` filters files and folders
through the tool, ``filter_video(source, output)`` a video through its y4m
pipe, each on this machine or, with ``client=``, on a Dask cluster.
``defaults()`` and ``ranges()`` describe the settings, ``presets()``
the tool's presets; ``command_line()`` gives the tool's options for them.
"""

from ._core import version as _version
from ._batch import BatchReport, FileResult, filter_files
from ._filters import Filter, filter, filter_yuv
from ._settings import Settings, command_line, defaults, presets, ranges
from ._video import VideoReport, filter_video

__version__: str = _version()

__all__ = ["BatchReport", "FileResult", "Filter", "Settings", "VideoReport", "command_line", "defaults", "filter",
           "filter_files", "filter_video", "filter_yuv", "presets", "ranges", "__version__"]
