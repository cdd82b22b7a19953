"""filter_video: a video through the morvinta tool's y4m pipe into lossless
FFV1, on this machine in one pipe, or cut at key frames and filtered a piece
a task on a Dask cluster, then joined."""

from __future__ import annotations

import glob
import os
import shutil
import tempfile
import time
from dataclasses import dataclass
from typing import Any, List, Optional, Sequence

from ._settings import command_line, takes_settings
from ._tool_runs import StartHook, find_tool, run_pipeline


@dataclass(frozen=True)
class VideoReport:
    """How a ``filter_video`` run went: the pieces it was cut into (1 on one
    machine) and the seconds spent cutting, filtering and joining."""
    segments: int
    split_seconds: float
    filter_seconds: float
    join_seconds: float


def _temporary_beside(path: str) -> str:
    folder, name = os.path.split(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(prefix=f".{name}.", suffix=".morvinta-tmp", dir=folder)
    os.close(handle)
    return temporary


def _filter_pipe(ffmpeg: str, tool: str, options: Sequence[str], source: str, output: str,
                 keep_audio: bool, on_start: StartHook = None) -> None:
    """source -> ffmpeg -> y4m -> morvinta -> y4m -> ffmpeg FFV1 -> output, whole
    or not at all: written under a temporary name, then renamed."""
    temporary = _temporary_beside(output)
    # Deep video reaches y4m only with -strict -1; 8-bit video is unchanged by it.
    decode = [ffmpeg, "-v", "error", "-nostdin", "-i", source, "-map", "0:v:0", "-f", "yuv4mpegpipe",
              "-strict", "-1", "-"]
    encode = [ffmpeg, "-v", "error", "-nostdin", "-y", "-f", "yuv4mpegpipe", "-i", "-"]
    if keep_audio:
        encode += ["-i", source, "-map", "0:v", "-map", "1:a?", "-c:a", "copy"]
    encode += ["-c:v", "ffv1", "-f", "matroska", temporary]
    try:
        run_pipeline([decode, [tool, "-q", *options, "-", "-"], encode], on_start)
        os.replace(temporary, output)
    finally:
        if os.path.exists(temporary):
            os.unlink(temporary)


def filter_segment(ffmpeg: str, tool: str, options: Sequence[str], piece: str, output: str,
                   on_start: StartHook = None) -> str:
    """One piece on a worker: a Dask task. Returns its output."""
    _filter_pipe(ffmpeg, tool, options, piece, output, keep_audio=False, on_start=on_start)
    return output


def _concat_line(path: str) -> str:
    return "file '" + path.replace("'", "'\\''") + "'\n"


@takes_settings
def filter_video(source: str, output: str, *, preset: Optional[str] = None, threads: int = 0, client: Any = None,
                 segment_seconds: float = 10.0, work_dir: Optional[str] = None, tool: Optional[str] = None,
                 ffmpeg: str = "ffmpeg", _on_start: StartHook = None, **settings: Any) -> VideoReport:
    """Filters a video's first video stream into ``output``, lossless FFV1 in
    Matroska (name it .mkv), its audio copied as it is; returns a VideoReport.

    Without ``client``: one pipe on this machine, ffmpeg into the tool's y4m
    pipe into ffmpeg. With a ``distributed.Client``: the video is cut with
    ffmpeg's segment muxer (``-c copy``, so at key frames, a piece about
    every ``segment_seconds``) into ``work_dir`` (default: a folder beside
    ``output``), which every worker must see at the same path; each piece
    is filtered on a worker into FFV1, and the pieces are joined with
    ffmpeg's concat demuxer, the source's audio beside them. The decoded
    frames equal those of the one-machine pipe when every piece starts at a
    key frame that needs no frame before it (closed GOPs, x264's default);
    docs/scale-out.md says which sources split so.

    The settings are those of :func:`morvinta.filter`; ``threads`` are the
    tool's on each machine (0: one per core).
    """
    tool_path = find_tool(tool)
    options = command_line(preset=preset, threads=threads, **settings)
    source, output = os.path.abspath(source), os.path.abspath(output)
    if client is None:
        start = time.perf_counter()
        _filter_pipe(ffmpeg, tool_path, options, source, output, keep_audio=True, on_start=_on_start)
        return VideoReport(1, 0.0, time.perf_counter() - start, 0.0)

    own_work = work_dir is None
    work = os.path.abspath(work_dir) if work_dir else output + ".pieces"
    os.makedirs(work, exist_ok=True)
    try:
        start = time.perf_counter()
        for stale in glob.glob(os.path.join(work, "*.mkv")):
            os.unlink(stale)
        run_pipeline([[ffmpeg, "-v", "error", "-nostdin", "-i", source, "-map", "0:v:0", "-c", "copy",
                       "-f", "segment", "-segment_time", str(segment_seconds), "-reset_timestamps", "1",
                       "-segment_format", "matroska", os.path.join(work, "in-%06d.mkv")]])
        pieces = sorted(glob.glob(os.path.join(work, "in-*.mkv")))
        split = time.perf_counter()
        futures = [client.submit(filter_segment, ffmpeg, tool_path, options, piece,
                                 os.path.join(work, "out-" + os.path.basename(piece)[3:]), _on_start,
                                 pure=False) for piece in pieces]
        filtered: List[str] = client.gather(futures)
        done = time.perf_counter()
        listing = os.path.join(work, "pieces.txt")
        with open(listing, "w") as names:
            names.writelines(_concat_line(piece) for piece in filtered)
        temporary = _temporary_beside(output)
        try:
            run_pipeline([[ffmpeg, "-v", "error", "-nostdin", "-y", "-f", "concat", "-safe", "0", "-i", listing,
                           "-i", source, "-map", "0:v", "-map", "1:a?", "-c", "copy", "-f", "matroska",
                           temporary]])
            os.replace(temporary, output)
        finally:
            if os.path.exists(temporary):
                os.unlink(temporary)
        return VideoReport(len(pieces), split - start, done - split, time.perf_counter() - done)
    finally:
        if own_work:
            shutil.rmtree(work, ignore_errors=True)
