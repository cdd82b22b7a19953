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


@pytest.mark.parametrize("channels, maximum", [(4, 255), (1, 65535), (2, 255)], ids=["rgba", "gray16", "gray+alpha"])
def test_one_picture_with_pillow(tmp_path, monkeypatch, channels, maximum):
    picture = line_art(120, 160, channels, maximum)
    write_png(tmp_path / "drawing.png", picture)
    run(examples()[0], tmp_path, monkeypatch)
    assert np.array_equal(read_png(tmp_path / "smooth.png"), morvinta.filter(picture, threshold_a=64))


def test_one_bit_and_palette_pictures_with_pillow(tmp_path, monkeypatch):
    art = line_art(120, 160, 1, 255)
    Image.fromarray(art > 127).save(tmp_path / "drawing.png")
    run(examples()[0], tmp_path, monkeypatch)
    assert np.array_equal(read_png(tmp_path / "smooth.png"),
                          morvinta.filter(np.where(art > 127, 255, 0).astype(np.uint8), threshold_a=64))
    Image.fromarray(line_art(120, 160, 3, 255)).convert("P").save(tmp_path / "drawing.png")
    run(examples()[0], tmp_path, monkeypatch)
    assert read_png(tmp_path / "smooth.png").shape == (120, 160, 4)


def test_a_folder_with_a_progress_line(tmp_path, monkeypatch, capsys):
    (tmp_path / "pictures").mkdir()
    pictures = {f"{name}.png": line_art(60 + 7 * seed, 80, channels, 255, seed=seed)
                for seed, (name, channels) in enumerate([("a", 3), ("b", 4), ("c", 1)])}
    for name, picture in pictures.items():
        write_png(tmp_path / "pictures" / name, picture)
    run(examples()[1], tmp_path, monkeypatch)
    for name, picture in pictures.items():
        assert np.array_equal(read_png(tmp_path / "smooth" / name), morvinta.filter(picture, threshold_a=64, passes=2))
    assert "3/3 c.png" in capsys.readouterr().err


def test_two_settings_side_by_side(tmp_path, monkeypatch, capsys):
    picture = line_art(300, 400, 3, 255)
    write_png(tmp_path / "frame.png", picture)
    shown = run(examples()[2], tmp_path, monkeypatch)
    assert isinstance(shown, Image.Image) and shown.size == (3 * 128 * 4, 128 * 4)
    strong = np.asarray(shown)[::4, 2 * 128 * 4::4]
    assert np.array_equal(strong, morvinta.filter(picture, threshold_a=48, passes=2)[100:228, 200:328])
    assert "morvinta --threshold-a 48 --passes 2 frame.png smooth.png" in capsys.readouterr().out
