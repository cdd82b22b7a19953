"""filter_files and filter_video on this machine and on a Dask LocalCluster of
worker processes: the outputs equal the tool's run over the same files and
the one-machine pipe, frame for frame, even when a worker is killed during
a task (when the task says so through a marker file), and the killed
worker's tool dies with it."""

import functools
import os
import shutil
import signal
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import cloudpickle
import numpy as np
import pytest
from distributed import Client, LocalCluster

import morvinta
from support import TOOL, line_art, write_png, write_y4m

# The workers unpickle this module's marker function without importing it.
cloudpickle.register_pickle_by_value(sys.modules[__name__])

FFMPEG = shutil.which("ffmpeg") or "ffmpeg"  # installed by scripts/setup.sh


def files_under(root: Path) -> dict:
    return {str(path.relative_to(root)): path.read_bytes() for path in sorted(root.rglob("*")) if path.is_file()}


def make_tree(root: Path, pictures: int = 4) -> None:
    """Pictures of three layouts in nested folders, a stream, a cut PNG and a text."""
    for index in range(pictures):
        folder = root / ("a" if index % 2 else "b/c")
        folder.mkdir(parents=True, exist_ok=True)
        write_png(folder / f"p{index}.png", line_art(37 + index, 45, 1 + index % 4, 255, seed=index).squeeze())
    rng = np.random.default_rng(3)
    planes = [rng.integers(0, 256, size=shape, dtype=np.uint8) for shape in ((24, 32), (12, 16), (12, 16))]
    write_y4m(root / "a" / "s.y4m", planes, "420", 8, False)
    (root / "b" / "bad.png").write_bytes((root / "a" / "p1.png").read_bytes()[:60])
    (root / "b" / "readme.txt").write_text("left alone\n")


def tool_run(args) -> subprocess.CompletedProcess:
    return subprocess.run([str(TOOL), "-q", *args], capture_output=True)


def hold_first_task(marker: Path, pids) -> None:
    """The first task to get here stops its children, writes its worker's and
    their process ids to the marker and waits to be killed; the tasks after
    it go on. Stopped, the children cannot end by themselves: only a signal
    that comes with their worker's death ends them."""
    try:
        handle = os.open(marker, os.O_CREAT | os.O_EXCL | os.O_WRONLY)
    except FileExistsError:
        return
    for pid in pids:
        # Once setpriv has handed over to the command, the death signal is set.
        while Path(f"/proc/{pid}/comm").read_text().strip() == "setpriv":
            time.sleep(0.001)
        os.kill(pid, signal.SIGSTOP)
    os.write(handle, " ".join(str(pid) for pid in [os.getpid(), *pids]).encode())
    os.close(handle)
    while True:
        time.sleep(0.05)


def gone(pid: int) -> bool:
    try:
        return Path(f"/proc/{pid}/stat").read_text().split(")")[-1].split()[0] == "Z"
    except FileNotFoundError:
        return True


def run_with_a_worker_killed(marker: Path, job):
    """Runs `job` while, once the marker is there, its worker is killed; returns
    the job's result once the held task's children are gone."""
    with ThreadPoolExecutor(1) as running:
        result = running.submit(job)
        deadline = time.monotonic() + 60
        while not (marker.exists() and marker.read_text()) and time.monotonic() < deadline and not result.done():
            time.sleep(0.01)
        assert marker.exists(), f"no task reached the marker: {result.result()}"
        worker, *children = (int(pid) for pid in marker.read_text().split())
        os.kill(worker, signal.SIGKILL)
        outcome = result.result(timeout=120)
    # Each child the killed worker had started died with it.
    deadline = time.monotonic() + 10
    while not all(gone(pid) for pid in children) and time.monotonic() < deadline:
        time.sleep(0.01)
    left = [pid for pid in children if not gone(pid)]
    for pid in left:
        os.kill(pid, signal.SIGKILL)
    assert children and not left, f"{left} outlived their worker"
    return outcome


@pytest.fixture(scope="module")
def client():
    cluster = LocalCluster(n_workers=3, threads_per_worker=1, processes=True, dashboard_address=None,
                           silence_logs=50)
    with Client(cluster) as connected:
        yield connected
    cluster.close()


def test_files_on_this_machine_follow_the_tools_rules(tmp_path):
    make_tree(tmp_path / "in")
    expected = tool_run(["--threshold-a", "48", "-r", "--keep-going", str(tmp_path / "in"),
                         "--output-dir", str(tmp_path / "tool")])
    assert expected.returncode == 1, expected.stderr

    report = morvinta.filter_files(tmp_path / "in", tmp_path / "out", threshold_a=48, recursive=True,
                                   keep_going=True, progress=False, tool=TOOL)

    assert files_under(tmp_path / "out") == files_under(tmp_path / "tool")
    assert len(report.done) == 5 and not report.skipped and not report.ok
    assert [(Path(r.input).name, "bad PNG" in r.reason) for r in report.failed] == [("bad.png", True)]
    again = morvinta.filter_files(tmp_path / "in", tmp_path / "out", threshold_a=48, recursive=True,
                                  keep_going=True, skip_existing=True, progress=False, tool=TOOL)
    assert (len(again.done), len(again.skipped), len(again.failed)) == (0, 5, 1)
    # Without keep_going the first failure stops the run: in name order a/,
    # then b/, whose bad.png comes before c/
    stopped = morvinta.filter_files(tmp_path / "in", tmp_path / "stopped", recursive=True, threads=1,
                                    progress=False, tool=TOOL)
    assert [len(stopped.done), len(stopped.failed), len(stopped.left)] == [3, 1, 2], stopped
    with pytest.raises(ValueError, match="is a folder; give --recursive"):
        morvinta.filter_files(tmp_path / "in", tmp_path / "out", tool=TOOL)


def test_names_too_many_for_a_command_line_keep_the_tools_outputs(tmp_path, monkeypatch):
    make_tree(tmp_path / "in")
    inputs = [f"{tmp_path}/in/a/", tmp_path / "in" / "b" / "c" / "p0.png", f"{tmp_path}/in/b/."]
    expected = tool_run(["-r", "--keep-going", *map(str, inputs), "--output-dir", str(tmp_path / "tool")])
    assert expected.returncode == 1, expected.stderr
    # Every list is too long now: the names go through --files-from, a run a folder.
    monkeypatch.setattr(morvinta._batch, "_COMMAND_LINE_BYTES", 0)

    report = morvinta.filter_files(inputs, tmp_path / "out", recursive=True, keep_going=True, progress=False,
                                   tool=TOOL)

    assert files_under(tmp_path / "out") == files_under(tmp_path / "tool")
    assert (len(report.done), len(report.failed)) == (6, 1), report


def test_files_on_a_cluster_equal_the_tools_run_with_a_worker_killed(tmp_path, client):
    make_tree(tmp_path / "in", pictures=12)
    (tmp_path / "in" / "b" / "bad.png").unlink()
    expected = tool_run(["-r", str(tmp_path / "in"), "--output-dir", str(tmp_path / "tool")])
    assert expected.returncode == 0, expected.stderr
    marker = tmp_path / "marker"

    report = run_with_a_worker_killed(marker, lambda: morvinta.filter_files(
        tmp_path / "in", tmp_path / "out", recursive=True, tool=TOOL, client=client, files_per_task=3,
        _on_start=functools.partial(hold_first_task, marker)))

    assert report.ok and len(report.done) == 13, report
    assert files_under(tmp_path / "out") == files_under(tmp_path / "tool")
    # The same refusals as the tool's, before any task starts.
    with pytest.raises(ValueError, match="would both be written"):
        morvinta.filter_files([tmp_path / "in" / "a" / "p1.png", tmp_path / "tool" / "in" / "a" / "p1.png"],
                              tmp_path / "out", tool=TOOL, client=client)


def framemd5(path: Path) -> list:
    listing = subprocess.run([FFMPEG, "-v", "error", "-i", str(path), "-map", "0:v", "-f", "framemd5", "-"],
                             capture_output=True, check=True, text=True).stdout
    return [line.split(",")[-1].strip() for line in listing.splitlines() if not line.startswith("#")]


def streams(path: Path) -> list:
    return subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0",
                           str(path)], capture_output=True, check=True, text=True).stdout.split()


def test_a_video_cut_at_key_frames_equals_the_one_machine_pipe_with_a_worker_killed(tmp_path, client):
    source = tmp_path / "clip.mp4"
    # Six seconds at 25 frames a second, a closed GOP every 50 frames (x264's
    # default is closed), with audio: three pieces.
    subprocess.run([FFMPEG, "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=192x108:rate=25:duration=6",
                    "-f", "lavfi", "-i", "sine=frequency=440:duration=6", "-c:v", "libx264", "-g", "50",
                    "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", str(source)], check=True)
    whole = morvinta.filter_video(source, tmp_path / "whole.mkv", preset="lines", tool=TOOL)
    assert whole.segments == 1
    marker = tmp_path / "marker"

    report = run_with_a_worker_killed(marker, lambda: morvinta.filter_video(
        source, tmp_path / "pieces.mkv", preset="lines", tool=TOOL, client=client, segment_seconds=2,
        _on_start=functools.partial(hold_first_task, marker)))

    assert report.segments == 3
    frames = framemd5(tmp_path / "whole.mkv")
    assert len(frames) == 150
    assert framemd5(tmp_path / "pieces.mkv") == frames
    assert framemd5(source) != frames  # the filter changed them
    assert streams(tmp_path / "pieces.mkv") == streams(tmp_path / "whole.mkv") == ["video", "audio"]
    assert not (tmp_path / "pieces.mkv.pieces").exists()
