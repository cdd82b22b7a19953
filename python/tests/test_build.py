"""setup.py's build of libmorvinta: a repository copied or moved with its
build/ folder still installs, the cache CMake left for the old place being
set aside rather than refused by CMake."""

import importlib.util
import types
from pathlib import Path

from support import REPOSITORY


def load_setup() -> types.ModuleType:
    """python/setup.py as a module, without running setup()."""
    found = importlib.util.spec_from_file_location("morvinta_setup_script", REPOSITORY / "python" / "setup.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def cache_text(source: Path, build: Path) -> str:
    # The two lines of a CMake cache that tie it to its trees.
    return f"CMAKE_CACHEFILE_DIR:INTERNAL={build}\nCMAKE_HOME_DIRECTORY:INTERNAL={source}\n"


def test_a_cache_of_another_tree_is_set_aside(tmp_path, monkeypatch):
    setup = load_setup()
    configured = []

    def run(command, **_):
        build_dir = Path(command[command.index("-B") + 1]) if "-B" in command else None
        if build_dir is not None:  # the configure step: CMake would refuse a cache of another tree
            cache = build_dir / "CMakeCache.txt"
            configured.append(cache.read_text() if cache.exists() else None)
            build_dir.mkdir(parents=True, exist_ok=True)
            cache.write_text(cache_text(tree, build_dir))
        else:
            (tree / "build" / "python-lib" / "libmorvinta.a").write_bytes(b"")

    # (the tree the cache names, the folder it names): moved, copied, and this very tree
    for name, (named_source, named_build) in {
            "moved": ("elsewhere", "elsewhere/build/python-lib"),
            "copied beside it": ("other", "tree/build/python-lib"),
            "its own": ("tree", "tree/build/python-lib")}.items():
        tree = tmp_path / name / "tree"
        build = tree / "build" / "python-lib"
        build.mkdir(parents=True)
        (build / "CMakeCache.txt").write_text(cache_text(tmp_path / name / named_source, tmp_path / name / named_build))
        (build / "kept.o").write_bytes(b"")
        monkeypatch.setattr(setup, "REPOSITORY", tree)
        monkeypatch.setattr(setup.shutil, "which", lambda program: "/usr/bin/" + program if program == "cmake" else None)
        monkeypatch.setattr(setup.subprocess, "run", run)
        assert setup.build_library() == build
        own = name == "its own"
        # A cache of another tree is gone before CMake configures; one of this tree stays, with what it built.
        assert (configured[-1] is not None) == own, name
        assert (build / "kept.o").exists() == own, name
