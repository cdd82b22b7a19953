"""The morvinta tool and ffmpeg as child processes: found, started so that they
die with the process that started them, joined by pipes, and their failures
told in their own words."""

from __future__ import annotations

import os
import shutil
import subprocess
import tempfile
from typing import Any, Callable, List, Optional, Sequence

#: Called with the process ids of the children a task has started, before it
#: waits for them (the tests kill a worker there).
StartHook = Optional[Callable[[List[int]], None]]


def find_tool(tool: Optional[str] = None) -> str:
    """The tool to run: ``tool``, else $MORVINTA_TOOL, else ``morvinta`` on PATH."""
    chosen = tool or os.environ.get("MORVINTA_TOOL") or shutil.which("morvinta")
    if not chosen:
        raise FileNotFoundError("the morvinta tool is not on PATH; install it (the morvinta Debian package), "
                                "or give tool= or set MORVINTA_TOOL to its path")
    return os.fspath(chosen)


def _dying_with_parent(command: Sequence[str]) -> List[str]:
    # setpriv sets the parent-death signal and then runs the command, which
    # keeps it: a killed worker takes its tool and ffmpeg with it instead of
    # leaving them to write on. (preexec_fn would do the same in Python, but
    # is not safe in a process with threads, as a Dask worker is.) A worker
    # killed in the moment between the start and setpriv's call leaves the
    # child running; the output it writes is still a temporary file until
    # renamed, and the task that runs again writes its own.
    setpriv = shutil.which("setpriv")
    if setpriv is None:
        return list(command)
    return [setpriv, "--pdeathsig", "KILL", "--", *command]


def start(command: Sequence[str], **options: Any) -> "subprocess.Popen[bytes]":
    """Popen for a child that is killed when the thread that started it dies."""
    return subprocess.Popen(_dying_with_parent([os.fspath(part) for part in command]), **options)


def run_pipeline(commands: Sequence[Sequence[str]], on_start: StartHook = None) -> None:
    """Runs the commands joined by pipes, the first reading nothing and the last
    writing nothing; RuntimeError with the first failure's messages."""
    processes: List["subprocess.Popen[bytes]"] = []
    errors = []
    try:
        previous = None
        for index, command in enumerate(commands):
            error = tempfile.TemporaryFile()
            errors.append(error)
            last = index == len(commands) - 1
            process = start(command, stdin=previous.stdout if previous is not None else subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL if last else subprocess.PIPE, stderr=error)
            if previous is not None and previous.stdout is not None:
                previous.stdout.close()  # the next one holds it now: a reader that stops ends the writer
            processes.append(process)
            previous = process
        if on_start is not None:
            on_start([process.pid for process in processes])
        codes = [process.wait() for process in processes]
    finally:
        for process in processes:
            if process.poll() is None:
                process.kill()
                process.wait()
    # The last failure in the pipe is its cause: the ones before it saw their
    # reader go away.
    for index in reversed(range(len(commands))):
        if codes[index] != 0:
            errors[index].seek(0)
            said = errors[index].read().decode(errors="replace").strip()
            raise RuntimeError(f"{os.path.basename(commands[index][0])} ended with status {codes[index]}: {said}")
    for error in errors:
        error.close()
