#!/usr/bin/python3
"""Runs commands joined by pipes of a chosen size, as a shell's `a | b | c`
would, so that the benchmark can time a pipeline whose pipes none of its
commands enlarges itself.

Usage: pipe-join.py [--size BYTES] COMMAND [| COMMAND]...
Each COMMAND is its words; a lone `|` separates two. --size sets every pipe's
buffer with F_SETPIPE_SZ (default 1 MiB; 0 keeps the system's default). Exits
with the status of the last command, or 1 when an earlier one failed.
"""
import fcntl
import os
import subprocess
import sys


def main(argv):
    size = 1 << 20
    if len(argv) >= 2 and argv[0] == '--size':
        size = int(argv[1])
        argv = argv[2:]
    commands = [[]]
    for word in argv:
        if word == '|':
            commands.append([])
        else:
            commands[-1].append(word)
    if any(not command for command in commands):
        sys.exit('usage: pipe-join.py [--size BYTES] COMMAND [| COMMAND]...')

    processes = []
    previous = None  # the read end the next command takes as its input
    for i, command in enumerate(commands):
        last = i == len(commands) - 1
        if not last:
            read_end, write_end = os.pipe()
            if size > 0:
                try:
                    fcntl.fcntl(write_end, fcntl.F_SETPIPE_SZ, size)
                except OSError as error:
                    sys.exit(f'pipe-join.py: cannot make a pipe of {size} bytes: {error.strerror}')
        processes.append(subprocess.Popen(command, stdin=previous, stdout=None if last else write_end))
        if previous is not None:
            os.close(previous)
        if not last:
            os.close(write_end)
            previous = read_end
    statuses = [process.wait() for process in processes]
    if any(status != 0 for status in statuses[:-1]):
        return 1
    return statuses[-1]


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
