"""The Python page's examples (docs/python.md), run as a user pastes them, on pictures of
the names they use."""

import ast
import re
import sys

import numpy as np
import pytest
from PIL import Image

import morvinta
from support import REPOSITORY, line_art, read_png, write_png


def examples():
    text = (REPOSITORY / "docs" / "python.md").read_text()
    return re.findall(r"```python\n(.*?)```", text, re.S)


def run(code, folder, monkeypatch):
    """Runs the code in `folder` and returns the value of its last line when
    that is an expression, as a notebook shows it."""
    monkeypatch.chdir(folder)
    tree = ast.parse(code)
    last = tree.body.pop() if isinstance(tree.body[-1], ast.Expr) else None
    scope = {"__name__": "__main__"}
    exec(compile(tree, "docs/python.md", "exec"), scope)
    return eval(compile(ast.Expression(last.value), "docs/python.md", "eval"), scope) if last else None


def test_the_page_has_the_three_examples():
    assert len(examples()) == 3


# The kinds of picture every example must take, as Pillow opens their files.
KINDS = ["1-bit", "gray8", "gray16", "gray+alpha", "palette", "rgb", "rgba"]


def picture_of_kind(kind, path, height, width, seed=7):
    """Writes a picture of the kind to `path` and returns the samples the
    filter must be given for it."""
    if kind == "1-bit":
        art = line_art(height, width, 1, 255, seed) > 127
        Image.fromarray(art).save(path)
        return np.where(art, 255, 0).astype(np.uint8)
    if kind == "palette":
        Image.fromarray(line_art(height, width, 3, 255, seed)).convert("P").save(path)
        return np.asarray(Image.open(path).convert("RGBA"))
    channels, maximum = {"gray8": (1, 255), "gray16": (1, 65535), "gray+alpha": (2, 255), "rgb": (3, 255),
                         "rgba": (4, 255)}[kind]
    picture = line_art(height, width, channels, maximum, seed)
    write_png(path, picture)
    return picture


@pytest.mark.parametrize("kind", KINDS)
def test_one_picture_with_pillow(tmp_path, monkeypatch, kind):
    given = picture_of_kind(kind, tmp_path / "drawing.png", 120, 160)
    run(examples()[0], tmp_path, monkeypatch)
    assert np.array_equal(read_png(tmp_path / "smooth.png"), morvinta.filter(given, threshold_a=64))


def test_a_folder_with_a_progress_line(tmp_path, monkeypatch, capsys):
    (tmp_path / "pictures").mkdir()
    given = {f"{kind}.png": picture_of_kind(kind, tmp_path / "pictures" / f"{kind}.png", 60 + 7 * seed, 80, seed)
             for seed, kind in enumerate(KINDS)}
    run(examples()[1], tmp_path, monkeypatch)
    for name, picture in given.items():
        assert np.array_equal(read_png(tmp_path / "smooth" / name),
                              morvinta.filter(picture, threshold_a=64, passes=2)), name
    assert f"{len(KINDS)}/{len(KINDS)} rgba.png" in capsys.readouterr().err


@pytest.mark.parametrize("kind", KINDS)
def test_two_settings_side_by_side(tmp_path, monkeypatch, capsys, kind):
    picture = picture_of_kind(kind, tmp_path / "frame.png", 240, 340)
    shown = run(examples()[2], tmp_path, monkeypatch)
    assert isinstance(shown, Image.Image) and shown.size == (3 * 128 * 4, 128 * 4)
    strong = np.asarray(shown)[::4, 2 * 128 * 4::4]
    assert np.array_equal(strong, morvinta.filter(picture, threshold_a=48, passes=2)[100:228, 200:328])
    assert "morvinta --threshold-a 48 --passes 2 frame.png smooth.png" in capsys.readouterr().out
