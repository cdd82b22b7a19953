"""The Dask recipe for a video on a LocalCluster of this machine against the
one-machine pipe, with the share that cutting and joining take. Run by
scripts/bench-batch.sh:

    python bench_scale_out.py CLIP FOLDER RUNS CORES [FRAMES [PIECE-SECONDS]]

(a script of its own, since Dask's worker processes start by importing it).
"""

import logging
import os
import sys
import time

import morvinta
from distributed import Client, LocalCluster


def best(runs, call):
    timed = []
    for _ in range(runs):
        start = time.perf_counter()
        report = call()
        timed.append((time.perf_counter() - start, report))
    return min(timed, key=lambda pair: pair[0])


def main():
    clip, work, runs, cores = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    seconds = float(sys.argv[6]) if len(sys.argv) > 6 else 2.0
    frames = int(sys.argv[5]) if len(sys.argv) > 5 else 0
    pipe, _ = best(runs, lambda: morvinta.filter_video(clip, os.path.join(work, "pipe.mkv")))
    workers = max(1, cores // 4)
    share = max(1, cores // workers)  # each worker's tool takes its share of the cores
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None,
                      silence_logs=logging.ERROR) as cluster, Client(cluster) as client:
        dask, report = best(runs, lambda: morvinta.filter_video(clip, os.path.join(work, "dask.mkv"), client=client,
                                                                segment_seconds=seconds, threads=share))
    cut_and_join = report.split_seconds + report.join_seconds
    print(f"  {frames} frames of 1080p H.264 (a key frame every 50) into FFV1: the one-machine pipe {pipe:.2f} s; "
          f"Dask on {workers} local workers of {share} threads, {report.segments} pieces: {dask:.2f} s "
          f"({dask / pipe:.2f}x the pipe); of it, cutting {report.split_seconds:.2f} s and joining "
          f"{report.join_seconds:.2f} s ({100 * cut_and_join / dask:.0f}%)")


if __name__ == "__main__":
    main()
