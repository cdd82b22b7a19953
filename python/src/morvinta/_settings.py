"""The seven settings: names, ranges, defaults, presets, checks and the threshold link.

Ranges, defaults and presets come from libmorvinta itself, so they are the tool's.
"""

from __future__ import annotations

import operator
from typing import Any, Dict, Iterable, Mapping, Optional, Tuple

import numpy as np

from . import _core

#: The settings in the order of the library's record (and of a settings tuple).
NAMES: Tuple[str, ...] = ("threshold_a", "threshold_b", "angle_mask", "strength", "passes",
                          "show_edges", "link_thresholds", "method", "edge_threshold", "reach")
SWITCHES = frozenset(("show_edges", "link_thresholds"))
#: The values a preset sets (the method among them); the two switches keep theirs.
SLIDERS: Tuple[str, ...] = tuple(name for name in NAMES if name not in SWITCHES)

SettingsTuple = Tuple[int, ...]
#: The methods by name, in the order of their numbers.
METHODS: Tuple[str, ...] = ("smooth", "reconstruct")


def _described() -> Dict[str, Tuple[int, int, int]]:
    described = {}
    for key, (option, minimum, maximum, default) in zip(NAMES, _core.describe_settings()):
        # The library names each setting as the tool's option; ours put
        # underscores for the dashes. A mismatch means a library of another
        # version: better to fail at import than to set the wrong value.
        if option.replace("-", "_") != key:
            raise ImportError(f"libmorvinta calls setting {NAMES.index(key)} {option!r}, this package {key!r}: "
                              "the package and its library do not match; reinstall the package")
        described[key] = (minimum, maximum, default)
    return described


_RANGES = _described()
# name -> (summary, the five slider values), in the library's order.
_PRESETS: Dict[str, Tuple[str, Tuple[int, ...]]] = {
    name: (summary, tuple(values)) for name, summary, values in _core.describe_presets()}
_PRESET_CHOICES = ", ".join(list(_PRESETS)[:-1]) + " or " + list(_PRESETS)[-1]


def defaults() -> Dict[str, Any]:
    """Each setting's default: ``{'threshold_a': 96, ..., 'link_thresholds': True}``."""
    return {key: (bool(default) if key in SWITCHES else default) for key, (_, _, default) in _RANGES.items()}


def ranges() -> Dict[str, Tuple[Any, Any]]:
    """Each setting's range, both ends included: ``{'threshold_a': (0, 256), ...}``.

    The two switches, ``show_edges`` and ``link_thresholds``, give ``(False, True)``.
    """
    return {key: ((False, True) if key in SWITCHES else (minimum, maximum))
            for key, (minimum, maximum, _) in _RANGES.items()}


def presets() -> Dict[str, Dict[str, Any]]:
    """The presets of the tool's ``--preset``, in its order, "default" first:
    ``{'lines': {'summary': 'line art and cel animation', 'values':
    {'threshold_a': 48, 'threshold_b': 8, 'angle_mask': 5, 'strength': 32,
    'passes': 7}}, ...}``. A preset sets these five values; ``show_edges``
    and ``link_thresholds`` keep theirs.
    """
    return {name: {"summary": summary, "values": dict(zip(SLIDERS, values))}
            for name, (summary, values) in _PRESETS.items()}


def preset_values(preset: Any) -> Tuple[int, ...]:
    """The five slider values of the named preset (the defaults for None), or
    TypeError / ValueError naming the presets there are."""
    if preset is None:
        return tuple(_RANGES[key][2] for key in SLIDERS)
    if not isinstance(preset, str):
        raise TypeError(f"preset: give a preset's name, {_PRESET_CHOICES}, not {preset!r}")
    if preset not in _PRESETS:
        raise ValueError(f"preset: there is no preset {preset!r}; give {_PRESET_CHOICES} "
                         "(morvinta.presets() says what each is for)")
    return _PRESETS[preset][1]


def check_setting(name: str, value: Any) -> int:
    """The value as the library takes it, or TypeError / ValueError naming the setting."""
    if name not in _RANGES:
        raise KeyError(f"{name!r} is not a setting; the settings are {', '.join(NAMES)}")
    minimum, maximum, _ = _RANGES[name]
    if name in SWITCHES:
        if isinstance(value, (bool, np.bool_)):
            return int(bool(value))
        try:
            number = operator.index(value)
        except TypeError:
            raise TypeError(f"{name}: give True or False, not {value!r}") from None
        if number not in (0, 1):
            raise ValueError(f"{name}: {number} is not a switch; give True or False")
        return number
    words = f"give a whole number from {minimum} to {maximum}"
    if isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{name}: {words}, not {value!r}")
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{name}: {words}, not {value!r}") from None
    if not minimum <= number <= maximum:
        raise ValueError(f"{name}: {number} is outside its range; {words}")
    return number


def check_threads(threads: Any) -> int:
    """A thread count: 0 for one per core, or 1 to 256."""
    if isinstance(threads, (bool, np.bool_)):
        raise TypeError(f"threads: give a whole number from 0 (one per core) to 256, not {threads!r}")
    try:
        number = operator.index(threads)
    except TypeError:
        raise TypeError(f"threads: give a whole number from 0 (one per core) to 256, not {threads!r}") from None
    if not 0 <= number <= 256:
        raise ValueError(f"threads: {number} is outside its range; give 0 (one per core) to 256")
    return number


def given_settings(threshold_a: Optional[Any], threshold_b: Optional[Any], angle_mask: Optional[Any],
                   strength: Optional[Any], passes: Optional[Any], show_edges: Any, link_thresholds: Any,
                   preset: Optional[str] = None, method: Optional[Any] = None, edge_threshold: Optional[Any] = None,
                   reach: Optional[Any] = None) -> SettingsTuple:
    """Settings given at once, as on the tool's command line: the preset's five
    values first (the defaults without one), each slider given overriding its
    value, and with the link on a lone threshold sets both."""
    base = dict(zip(SLIDERS, preset_values(preset)))
    given = {"threshold_a": threshold_a, "threshold_b": threshold_b, "angle_mask": angle_mask,
             "strength": strength, "passes": passes, "show_edges": show_edges,
             "link_thresholds": link_thresholds, "method": method, "edge_threshold": edge_threshold,
             "reach": reach}
    if isinstance(method, str):
        given["method"] = METHODS.index(method) if method in METHODS else method
    values = tuple(base[key] if value is None and key in base else check_setting(key, value)
                   for key, value in given.items())
    return tuple(_core.link_given(values, threshold_a is not None, threshold_b is not None))  # type: ignore[return-value]


class Settings(dict):
    """A Filter's settings: a dict with the seven keys, each checked as it is set.

    Keys cannot be added or removed. After each frame it holds the values that
    frame was filtered with, after the threshold link.
    """

    def __init__(self, values: Iterable[int]) -> None:
        super().__init__()
        self.load(values)

    def load(self, values: Iterable[int]) -> None:
        for key, value in zip(NAMES, values):
            dict.__setitem__(self, key, bool(value) if key in SWITCHES else int(value))

    def as_tuple(self) -> SettingsTuple:
        return tuple(int(self[key]) for key in NAMES)  # type: ignore[return-value]

    def __setitem__(self, key: str, value: Any) -> None:
        number = check_setting(key, value)
        dict.__setitem__(self, key, bool(number) if key in SWITCHES else number)

    def update(self, *args: Any, **kwargs: Any) -> None:  # type: ignore[override]
        changes = dict(*args, **kwargs)
        checked = {key: check_setting(key, value) for key, value in changes.items()}
        for key, number in checked.items():
            dict.__setitem__(self, key, bool(number) if key in SWITCHES else number)

    def __ior__(self, other: Mapping[str, Any]) -> "Settings":  # type: ignore[override]
        self.update(other)
        return self

    def setdefault(self, key: str, default: Any = None) -> Any:
        if key not in self:
            check_setting(key, default)
        return self[key]

    def _fixed(self, *_: Any, **__: Any) -> Any:
        raise TypeError("a Filter's settings keep all their keys; set a value instead (morvinta.defaults() has each default)")

    __delitem__ = _fixed
    pop = _fixed
    popitem = _fixed
    clear = _fixed

    def __repr__(self) -> str:
        return f"Settings({dict.__repr__(self)})"


def command_line(*, preset: Optional[str] = None, threshold_a: Optional[int] = None,
                 threshold_b: Optional[int] = None, angle_mask: Optional[int] = None, strength: Optional[int] = None,
                 passes: Optional[int] = None, show_edges: bool = False, link_thresholds: bool = True,
                 method: Optional[Any] = None, edge_threshold: Optional[int] = None, reach: Optional[int] = None,
                 threads: int = 0) -> list:
    """The morvinta tool's options for these settings, as a list of arguments.

    ``subprocess.run(["morvinta", *morvinta.command_line(threshold_a=64), "in.png", "out.png"])``
    filters as ``morvinta.filter(picture, threshold_a=64)`` does. With a
    preset the list starts ``['--preset', NAME]`` and goes on with the
    settings that differ from the preset's; without one, settings at their
    defaults are left out. ``" ".join(...)`` gives the text to type.
    """
    values = given_settings(threshold_a, threshold_b, angle_mask, strength, passes, show_edges, link_thresholds,
                            preset, method, edge_threshold, reach)
    threads = check_threads(threads)
    base = dict(zip(SLIDERS, preset_values(preset)))
    options = [] if preset is None else ["--preset", preset]
    a, b = values[0], values[1]
    # The tool links a lone threshold, so equal ones need one option.
    if (a, b) != (base["threshold_a"], base["threshold_b"]):
        options += ["--threshold-a", str(a)] if a == b else ["--threshold-a", str(a), "--threshold-b", str(b)]
    for key, value in zip(NAMES[2:5], values[2:5]):
        if value != base[key]:
            options += ["--" + key.replace("_", "-"), str(value)]
    if values[5]:
        options.append("--show-edges")
    if values[7] != base["method"]:
        options += ["--method", METHODS[values[7]]]
    for key, value in zip(NAMES[8:10], values[8:10]):
        if value != base[key]:
            options += ["--" + key.replace("_", "-"), str(value)]
    if threads:
        options += ["--threads", str(threads)]
    return options
