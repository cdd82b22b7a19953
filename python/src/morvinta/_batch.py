"""filter_files: many pictures and streams into a folder through the morvinta
tool's run over many inputs, on this machine or spread over a Dask cluster."""

from __future__ import annotations

import math
import os
import subprocess
import sys
from dataclasses import dataclass, field
from typing import Any, Dict, Iterable, List, Optional, Sequence, Tuple, Union

from ._settings import command_line, takes_settings
from ._tool_runs import StartHook, find_tool, start

PathLike = Union[str, "os.PathLike[str]"]
# Well within the system's limit on a command line (2 MiB on Linux), the
# environment and the options beside it.
_COMMAND_LINE_BYTES = 512 * 1024


@dataclass(frozen=True)
class FileResult:
    """One input of a run: ``state`` is "done", "skipped", "failed" or "left"
    (not started: an earlier failure stopped the run); ``reason`` says why
    it failed."""
    state: str
    input: str
    output: str
    reason: str = ""


@dataclass
class BatchReport:
    """What ``filter_files`` did, one ``FileResult`` an input in ``results``."""
    results: List[FileResult] = field(default_factory=list)

    def _in(self, state: str) -> List[FileResult]:
        return [result for result in self.results if result.state == state]

    @property
    def done(self) -> List[FileResult]:
        return self._in("done")

    @property
    def skipped(self) -> List[FileResult]:
        return self._in("skipped")

    @property
    def failed(self) -> List[FileResult]:
        return self._in("failed")

    @property
    def left(self) -> List[FileResult]:
        return self._in("left")

    @property
    def ok(self) -> bool:
        """Every input filtered or skipped."""
        return all(result.state in ("done", "skipped") for result in self.results)

    def __repr__(self) -> str:
        return (f"BatchReport(done={len(self.done)}, skipped={len(self.skipped)}, failed={len(self.failed)}, "
                f"left={len(self.left)})")


def _records(report: bytes) -> List[FileResult]:
    fields = report.split(b"\0")[:-1]
    return [FileResult(*(os.fsdecode(part) for part in fields[i:i + 4])) for i in range(0, len(fields) - 3, 4)]


def _checked(process: "subprocess.Popen[bytes]", out: bytes, err: bytes) -> List[FileResult]:
    said = err.decode(errors="replace").strip() or "(its message is above)"
    if process.returncode == 2:
        raise ValueError(said.replace("morvinta: ", "", 1))
    if process.returncode not in (0, 1):
        raise RuntimeError(f"morvinta ended with status {process.returncode}: {said}")
    return _records(out)


def run_tool_batch(tool: str, options: Sequence[str], output_dir: str, *, inputs: Sequence[str] = (),
                   listed: Sequence[str] = (), cwd: Optional[str] = None, quiet: bool = True,
                   on_start: StartHook = None) -> List[FileResult]:
    """One run of the tool over `inputs` (named as on its command line) and
    `listed` names (--files-from, relative to `cwd`); a Dask task on a worker."""
    command = [tool, *options, "--output-dir", output_dir, "--report", "-"]
    if quiet:
        command.append("-q")
    if listed:
        command += ["--files-from", "-"]
    command += ["--", *inputs]
    # On a terminal the tool draws its bar and summary there; elsewhere what
    # it says comes back with the report, a refusal as ValueError's words.
    shown = not quiet and sys.stderr.isatty()
    process = start(command, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                    stderr=None if shown else subprocess.PIPE)
    if on_start is not None:
        on_start([process.pid])
    names = b"".join(os.fsencode(name) + b"\0" for name in listed)
    out, err = process.communicate(names)
    return _checked(process, out, err or b"")


# ---------------------------------------------------------------------------
# The inputs, walked as the tool walks them, for tasks of a cluster


def _taken(name: str) -> bool:
    return name.lower().endswith((".png", ".y4m")) and len(name) > 4


def _walk(folder: str, relative: str, skip: Optional[Tuple[int, int]], into: List[str]) -> None:
    # The tool's rules: names in order, hidden entries and linked folders
    # left alone, the output folder skipped, .png and .y4m files taken.
    for name in sorted(os.listdir(os.path.join(folder, relative) if relative else folder)):
        if name.startswith("."):
            continue
        entry = os.path.join(relative, name) if relative else name
        path = os.path.join(folder, entry)
        if os.path.isdir(path):
            info = os.stat(path)
            if os.path.islink(path) or (info.st_dev, info.st_ino) == skip:
                continue
            _walk(folder, entry, skip, into)
        elif _taken(name):
            into.append(entry)


def _level(folder: str) -> str:
    name = os.path.basename(os.path.normpath(folder))
    return "" if name in ("", ".", "..") or os.path.normpath(folder) == "/" else name


def _spread(inputs: Sequence[str], output_dir: str, recursive: bool, overwrite: bool) \
        -> List[Tuple[str, List[str]]]:
    """(folder, names relative to it) for --files-from, each output keeping the
    name the tool would give it on its command line; refuses what it refuses."""
    skip = None
    if os.path.isdir(output_dir):
        info = os.stat(output_dir)
        skip = (info.st_dev, info.st_ino)
    groups: Dict[str, List[str]] = {}
    for given in inputs:
        if given == "-":
            raise ValueError("standard input (-) has no name to give its output in a folder")
        if os.path.isdir(given):
            if not recursive:
                raise ValueError(f"{given} is a folder; give recursive=True to filter the pictures and streams in it")
            level = _level(given)
            base = os.path.dirname(os.path.normpath(os.path.abspath(given))) if level else os.path.abspath(given)
            names: List[str] = []
            _walk(os.path.abspath(given), "", skip, names)
            groups.setdefault(base, []).extend(os.path.join(level, name) if level else name for name in names)
        else:
            absolute = os.path.abspath(given)
            groups.setdefault(os.path.dirname(absolute), []).append(os.path.basename(absolute))
    seen: Dict[str, str] = {}
    ids = set()
    for base, names in groups.items():
        for name in names:
            path = os.path.join(base, name)
            if os.path.normpath(name) in seen and seen[os.path.normpath(name)] != path:
                raise ValueError(f"{seen[os.path.normpath(name)]} and {path} would both be written to "
                                 f"{os.path.join(output_dir, name)}")
            seen[os.path.normpath(name)] = path
            if os.path.exists(path):
                info = os.stat(path)
                ids.add((info.st_dev, info.st_ino))
    if not overwrite:
        for name, path in seen.items():
            target = os.path.join(output_dir, name)
            if os.path.exists(target):
                info = os.stat(target)
                if (info.st_dev, info.st_ino) in ids:
                    raise ValueError(f"{target} is an input of this run, and its output would replace it; choose "
                                     "another output_dir, or give overwrite_inputs=True")
    return list(groups.items())


def _on_cluster(client: Any, tool: str, options: List[str], inputs: Sequence[str], output_dir: str,
                recursive: bool, keep_going: bool, overwrite: bool, files_per_task: Optional[int],
                progress: bool, on_start: StartHook) -> BatchReport:
    from distributed import as_completed  # only with a client: the package does not need Dask

    groups = _spread(inputs, output_dir, recursive, overwrite)
    total = sum(len(names) for _, names in groups)
    if files_per_task is None:
        workers = max(1, len(client.scheduler_info().get("workers", {})))
        # A few tasks a worker, so that a fast one takes more and a lost one costs little.
        files_per_task = max(1, min(1000, math.ceil(total / (4 * workers))))
    chunks = [(base, names[i:i + files_per_task]) for base, names in groups
              for i in range(0, len(names), files_per_task)]
    futures = {client.submit(run_tool_batch, tool, options, output_dir, listed=names, cwd=base,
                             on_start=on_start, pure=False): (base, names) for base, names in chunks}
    results: Dict[Any, List[FileResult]] = {}
    finished = 0
    stopped = False
    completed = as_completed(list(futures))
    for future in completed:
        records = future.result()
        results[future] = records
        finished += len(records)
        if progress and sys.stderr.isatty():
            print(f"\r\033[Kmorvinta: {finished} of {total} files", end="", file=sys.stderr, flush=True)
        if not keep_going and any(record.state == "failed" for record in records):
            stopped = True
            for other in futures:
                if other not in results:
                    other.cancel()
            break
    if progress and sys.stderr.isatty():
        print("\r\033[K", end="", file=sys.stderr, flush=True)
    report = BatchReport()
    for future, (base, names) in futures.items():
        if future in results:
            report.results.extend(results[future])
        elif stopped:
            report.results.extend(FileResult("left", os.path.join(base, name), os.path.join(output_dir, name))
                                  for name in names)
    return report


@takes_settings
def filter_files(inputs: Union[PathLike, Iterable[PathLike]], output_dir: PathLike, *,
                 preset: Optional[str] = None, threads: int = 0, recursive: bool = False,
                 keep_going: bool = False, skip_existing: bool = False, overwrite_inputs: bool = False,
                 progress: bool = True, tool: Optional[PathLike] = None, client: Any = None,
                 files_per_task: Optional[int] = None, _on_start: StartHook = None, **settings: Any) -> BatchReport:
    """Filters PNG pictures and y4m streams into ``output_dir``; returns a BatchReport.

    The morvinta tool does the work, with its rules (``morvinta INPUT...
    --output-dir DIR``): a file is written as ``output_dir/its name``, a
    folder (``recursive=True``) as ``output_dir/the folder's name/the path
    in it``, its .png and .y4m files taken; small pictures are filtered
    several at once and large ones across every thread (``threads``: 0 one
    per core). Each output appears whole or not at all. A failure stops the
    run unless ``keep_going``; the report then shows it, and the inputs not
    started as "left". ``skip_existing`` keeps outputs already there, not
    older than their inputs and made with the same settings, so that a
    stopped run goes on where it ended. An output never replaces an input
    unless ``overwrite_inputs``. ``progress`` shows the tool's bar and
    summary where standard error is a terminal.

    The settings are those of :func:`morvinta.filter`. ``tool`` is the
    tool's path (default: $MORVINTA_TOOL, else ``morvinta`` on PATH).

    With ``client`` (a ``distributed.Client``) the files are shared out as
    tasks of ``files_per_task`` files (default: about four tasks a worker)
    that each run the tool on a worker; ``output_dir`` and the inputs must
    then be at the same paths on every worker (docs/scale-out.md). A usage
    error raises ValueError, as the tool's status 2.
    """
    tool_path = find_tool(os.fspath(tool) if tool is not None else None)
    given = [os.fspath(inputs)] if isinstance(inputs, (str, os.PathLike)) else [os.fspath(p) for p in inputs]
    options = command_line(preset=preset, threads=threads, **settings)
    if recursive:
        options.append("--recursive")
    if keep_going:
        options.append("--keep-going")
    if skip_existing:
        options.append("--skip-existing")
    if overwrite_inputs:
        options.append("--overwrite-inputs")
    output = os.fspath(output_dir)
    if client is not None:
        return _on_cluster(client, tool_path, options, given, os.path.abspath(output), recursive, keep_going,
                           overwrite_inputs, files_per_task, progress, _on_start)
    if sum(len(os.fsencode(name)) + 1 for name in given) < _COMMAND_LINE_BYTES:
        return BatchReport(run_tool_batch(tool_path, options, output, inputs=given, quiet=not progress,
                                          on_start=_on_start))
    # Too many names for one command line: the tool reads them from a pipe, a
    # run for each folder they are in, with the names they would have had.
    report = BatchReport()
    absolute = os.path.abspath(output)
    stopped = False
    for base, names in _spread(given, absolute, recursive, overwrite_inputs):
        if stopped:
            report.results.extend(FileResult("left", os.path.join(base, name), os.path.join(absolute, name))
                                  for name in names)
            continue
        records = run_tool_batch(tool_path, options, absolute, listed=names, cwd=base, quiet=not progress,
                                 on_start=_on_start)
        report.results.extend(records)
        stopped = not keep_going and any(record.state == "failed" for record in records)
    return report
