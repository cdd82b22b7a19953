"""Builds morvinta._core, the package's C++ extension, over libmorvinta.

The extension links the static libmorvinta into itself, so the wheel needs
nothing of Morvinta's beside it. Where the library comes from:

- MORVINTA_LIB_DIR set: the folder that holds libmorvinta.a (built with
  position-independent code), with the header under MORVINTA_INCLUDE_DIR
  (default: the repository's capi/include).
- otherwise: CMake builds it from this repository into
  build/python-lib/ (a few seconds once built; MORVINTA_JOBS caps the jobs,
  default 6).

MORVINTA_WERROR=1 turns the extension's warnings into errors, as the ci
preset does for the rest of the project.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
REPOSITORY = HERE.parent
LIBRARY_TARGET = "morvinta_static"
LIBRARY_FILE = "libmorvinta.a"


def project_version() -> str:
    """The version in the top CMakeLists.txt, the one place it is written."""
    cmake_lists = REPOSITORY / "CMakeLists.txt"
    if not cmake_lists.is_file():
        sys.exit(f"setup.py: {cmake_lists} is missing; build the package from a clone of the Morvinta repository")
    found = re.search(r"project\s*\(\s*Morvinta\s+VERSION\s+([0-9.]+)", cmake_lists.read_text())
    if not found:
        sys.exit(f"setup.py: no project version found in {cmake_lists}")
    return found.group(1)


def cache_of_another_tree(build_dir: Path, source: Path) -> bool:
    """Whether build_dir holds a CMake cache made for another source tree or
    in another folder, as after the repository is copied or moved with its
    build/ folder: CMake refuses to configure over such a cache."""
    cache = build_dir / "CMakeCache.txt"
    if not cache.is_file():
        return False
    expected = {"CMAKE_HOME_DIRECTORY": source, "CMAKE_CACHEFILE_DIR": build_dir}
    for line in cache.read_text(encoding="utf-8", errors="replace").splitlines():
        name, _, value = line.partition("=")
        name = name.split(":", 1)[0]
        if name in expected and Path(value).resolve() != expected[name].resolve():
            return True
    return False


def build_library() -> Path:
    """libmorvinta.a from this repository, built by CMake; returns its folder."""
    cmake = shutil.which("cmake")
    if cmake is None:
        sys.exit("setup.py: cmake is needed to build libmorvinta (bash scripts/setup.sh installs it), "
                 "or set MORVINTA_LIB_DIR to a folder that holds libmorvinta.a")
    build_dir = REPOSITORY / "build" / "python-lib"
    if cache_of_another_tree(build_dir, REPOSITORY):
        # The folder is this script's own: start it afresh.
        print(f"setup.py: {build_dir} was made for another copy of the repository; building afresh", flush=True)
        shutil.rmtree(build_dir)
    configure = [cmake, "-S", str(REPOSITORY), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release",
                 "-DCMAKE_POSITION_INDEPENDENT_CODE=ON", "-DMORVINTA_BUILD_TESTS=OFF",
                 "-DMORVINTA_BUILD_BENCH=OFF", "-DMORVINTA_BUILD_TOOL=OFF"]
    if shutil.which("ninja") and not (build_dir / "CMakeCache.txt").exists():
        configure += ["-G", "Ninja"]
    jobs = os.environ.get("MORVINTA_JOBS", "6")
    print(f"setup.py: building libmorvinta in {build_dir}", flush=True)
    subprocess.run(configure, check=True, stdout=subprocess.DEVNULL)
    subprocess.run([cmake, "--build", str(build_dir), "--target", LIBRARY_TARGET, "-j", jobs], check=True)
    found = sorted(build_dir.rglob(LIBRARY_FILE))
    if not found:
        sys.exit(f"setup.py: CMake built {LIBRARY_TARGET} but no {LIBRARY_FILE} is under {build_dir}")
    return found[0].parent


class BuildWithLibrary(build_ext):
    """build_ext that first finds or builds libmorvinta.a and links it in."""

    def build_extensions(self) -> None:
        given = os.environ.get("MORVINTA_LIB_DIR")
        lib_dir = Path(given).resolve() if given else build_library()
        archive = lib_dir / LIBRARY_FILE
        if not archive.is_file():
            sys.exit(f"setup.py: MORVINTA_LIB_DIR={given} holds no {LIBRARY_FILE}")
        include_dir = Path(os.environ.get("MORVINTA_INCLUDE_DIR", REPOSITORY / "capi" / "include"))
        if not (include_dir / "morvinta" / "morvinta.h").is_file():
            sys.exit(f"setup.py: no morvinta/morvinta.h under {include_dir}; set MORVINTA_INCLUDE_DIR")
        for extension in self.extensions:
            extension.include_dirs.append(str(include_dir))
            extension.extra_objects.append(str(archive))
            # A new library or header relinks the extension even when its own
            # source is unchanged.
            extension.depends += [str(archive), str(include_dir / "morvinta" / "morvinta.h")]
        super().build_extensions()


def pybind11_include() -> list:
    """The compiler's flags for pybind11's headers, as system headers.

    Debian's pybind11-dev puts them in /usr/include, where the compiler looks
    anyway; the pybind11 module (python3-pybind11, or one from pip) names
    another folder. There they must be system headers too (-isystem), or the
    extension's own warnings, as errors, stop at pybind11's: -Wshadow fires
    inside its headers.
    """
    try:
        import pybind11
    except ImportError:
        return []
    return ["-isystem", pybind11.get_include()]


warnings = ["-Wall", "-Wextra", "-Wpedantic", "-Wshadow", "-Wconversion"]
if os.environ.get("MORVINTA_WERROR") == "1":
    warnings.append("-Werror")

core = Extension(
    "morvinta._core",
    sources=["csrc/core.cpp"],
    language="c++",
    extra_compile_args=["-std=c++17", "-O2", "-fvisibility=hidden", "-DMORVINTA_STATIC_BUILD", *pybind11_include(),
                        *warnings],
    # The library's symbols stay inside the extension; besides the C++ runtime
    # it needs the threads library (its pool) and the maths library.
    extra_link_args=["-Wl,--exclude-libs,ALL", "-pthread", "-lm"],
)

if __name__ == "__main__":
    setup(version=project_version(), ext_modules=[core], cmdclass={"build_ext": BuildWithLibrary})
