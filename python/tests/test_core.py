"""The extension's own checks: the package checks every argument before it
reaches morvinta._core, but the extension must refuse planes that do not fit
its format rather than read or write past them."""

import subprocess
import sys
import textwrap

# Each call hands the core a plane too small for its format; each must raise
# ValueError. Run in a child, so that a call that crashes fails this test
# rather than the whole run.
CALLS = textwrap.dedent("""
    import numpy as np
    import morvinta
    from morvinta import _core
    settings = tuple(int(value) for value in morvinta.defaults().values())
    def rgba(h, w, c=4, dtype=np.uint8):
        return np.zeros((h, w, c), dtype)
    cases = {
        "fewer rows": (_core.RGBA, 8, [rgba(4, 64)], [rgba(200, 64)]),
        "narrower rows": (_core.RGBA, 8, [rgba(200, 3)], [rgba(200, 64)]),
        "fewer channels": (_core.RGBA, 8, [rgba(200, 64, 3)], [rgba(200, 64)]),
        "bytes for words": (_core.RGBA, 16, [rgba(200, 64)], [rgba(200, 64, 4, np.uint16)]),
        "a small out": (_core.RGBA, 8, [rgba(200, 64)], [rgba(2, 2)]),
        "no planes": (_core.RGBA, 8, [], []),
        "small chroma": (_core.YUV420, 8, [np.zeros((200, 64), np.uint8), np.zeros((2, 2), np.uint8),
                                          np.zeros((100, 32), np.uint8)], [None, None, None]),
        "a missing chroma plane": (_core.YUV444, 8, [np.zeros((200, 64), np.uint8), None, None],
                                   [np.zeros((200, 64), np.uint8)] * 3),
    }
    for name, (layout, depth, planes_in, planes_out) in cases.items():
        core = _core.CoreFilter(layout, 64, 200, depth, False, 1)
        try:
            core.process(settings, planes_in, planes_out)
        except ValueError as error:
            print(name, "refused:", error, flush=True)
        else:
            print(name, "TAKEN", flush=True)
        core.close()
""")


def test_planes_that_do_not_fit_the_format_are_refused():
    done = subprocess.run([sys.executable, "-c", CALLS], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, f"status {done.returncode}; {done.stdout}{done.stderr}"
    lines = done.stdout.splitlines()
    assert len(lines) == 8 and all(" refused: " in line for line in lines), done.stdout
