"""The settings: names, ranges, defaults, words, presets, checks and the keywords.

Everything here comes from libmorvinta's own settings table
(morvinta_setting_describe) and presets, so a setting the library gains
reaches every function's keywords, checks and docstrings without a change to
this package.
"""

from __future__ import annotations

import inspect
import operator
import textwrap
from typing import Any, Callable, Dict, Iterable, List, Mapping, NamedTuple, Optional, Tuple, TypeVar

import numpy as np

from . import _core


class SettingInfo(NamedTuple):
    """One row of the library's settings table."""
    key: str          # the tool's option without its dashes: "threshold-a"
    name: str         # the keyword and the key of a settings dict: "threshold_a"
    label: str
    unit: str
    description: str
    details: str
    switch: bool
    minimum: int
    maximum: int
    default: int


TABLE: Tuple[SettingInfo, ...] = tuple(SettingInfo(*row) for row in _core.describe_settings())
#: The settings in the order of the library's record (and of a settings tuple).
NAMES: Tuple[str, ...] = tuple(info.name for info in TABLE)
SWITCHES = frozenset(info.name for info in TABLE if info.switch)
#: The values a preset sets: the sliders; the switches keep theirs.
SLIDERS: Tuple[str, ...] = tuple(info.name for info in TABLE if not info.switch)
#: The two thresholds and the switch of the library's link between them.
THRESHOLD_A, THRESHOLD_B, LINK = (NAMES[_core.THRESHOLD_A], NAMES[_core.THRESHOLD_B], NAMES[_core.LINK_THRESHOLDS])
_INFO: Dict[str, SettingInfo] = {info.name: info for info in TABLE}

SettingsTuple = Tuple[int, ...]
#: The methods by name, in the order of their numbers, as the tool's --method takes them.
METHODS: Tuple[str, ...] = ("smooth", "reconstruct")

# name -> (summary, the slider values), in the library's order.
_PRESETS: Dict[str, Tuple[str, Dict[str, int]]] = {
    name: (summary, {key: value for key, value in zip(NAMES, values) if key in SLIDERS})
    for name, summary, values in _core.describe_presets()}
_PRESET_CHOICES = ", ".join(list(_PRESETS)[:-1]) + " or " + list(_PRESETS)[-1]


def _keyword_default(info: SettingInfo) -> Any:
    """A keyword's default: None for a slider (the preset's value, or the
    table's default), the table's default for a switch, which no preset sets."""
    return bool(info.default) if info.switch else None


def settings_doc(indent: str) -> str:
    """The keywords' entries of a docstring, from the table's words."""
    lines: List[str] = []
    for info in TABLE:
        unit = f" ({info.unit})" if info.unit else ""
        taken = (f"True or False (default {bool(info.default)})" if info.switch
                 else f"{info.minimum} to {info.maximum} (default {info.default})")
        lines.append(indent + info.name)
        lines.append(textwrap.fill(f"{info.label}{unit}: {taken}. {info.details}", width=79, break_on_hyphens=False,
                                   initial_indent=indent + "    ", subsequent_indent=indent + "    "))
    return "\n".join(lines)


Function = TypeVar("Function", bound=Callable[..., Any])


def takes_settings(function: Function) -> Function:
    """Gives a function written with ``**settings`` a keyword for each setting
    of the table, after ``preset``, in its signature (for help(), inspect and
    editors), and its docstring's ``{settings}`` line the settings' words."""
    signature = inspect.signature(function)
    parameters = [parameter for parameter in signature.parameters.values()
                  if parameter.kind is not inspect.Parameter.VAR_KEYWORD]
    at = [parameter.name for parameter in parameters].index("preset") + 1
    keywords = [inspect.Parameter(info.name, inspect.Parameter.KEYWORD_ONLY, default=_keyword_default(info),
                                  annotation=bool if info.switch else Optional[int]) for info in TABLE]
    function.__signature__ = signature.replace(parameters=parameters[:at] + keywords + parameters[at:])  # type: ignore[attr-defined]
    if function.__doc__ and "{settings}" in function.__doc__:
        lines = function.__doc__.split("\n")
        for index, line in enumerate(lines):
            if line.strip() == "{settings}":
                lines[index] = settings_doc(line[:len(line) - len(line.lstrip())])
        function.__doc__ = "\n".join(lines)
    return function


def defaults() -> Dict[str, Any]:
    """Each setting's default: ``{'threshold_a': 96, ..., 'link_thresholds': True}``."""
    return {info.name: (bool(info.default) if info.switch else info.default) for info in TABLE}


def ranges() -> Dict[str, Tuple[Any, Any]]:
    """Each setting's range, both ends included: ``{'threshold_a': (0, 256), ...}``.

    The switches, such as ``show_edges`` and ``link_thresholds``, give ``(False, True)``.
    """
    return {info.name: ((False, True) if info.switch else (info.minimum, info.maximum)) for info in TABLE}


def presets() -> Dict[str, Dict[str, Any]]:
    """The presets of the tool's ``--preset``, in its order, "default" first:
    ``{'lines': {'summary': 'line art and cel animation', 'values':
    {'threshold_a': 48, 'threshold_b': 8, 'angle_mask': 5, 'strength': 32,
    'passes': 7, 'method': 0, ...}}, ...}``. A preset sets the sliders'
    values, the method's among them; the switches, ``show_edges`` and
    ``link_thresholds``, keep theirs.
    """
    return {name: {"summary": summary, "values": dict(values)} for name, (summary, values) in _PRESETS.items()}


def preset_values(preset: Any) -> Dict[str, int]:
    """The slider values of the named preset (the defaults for None), or
    TypeError / ValueError naming the presets there are."""
    if preset is None:
        return {name: _INFO[name].default for name in SLIDERS}
    if not isinstance(preset, str):
        raise TypeError(f"preset: give a preset's name, {_PRESET_CHOICES}, not {preset!r}")
    if preset not in _PRESETS:
        raise ValueError(f"preset: there is no preset {preset!r}; give {_PRESET_CHOICES} "
                         "(morvinta.presets() says what each is for)")
    return _PRESETS[preset][1]


def check_switch(name: str, value: Any) -> int:
    """A switch (a setting's, or full_range) as 0 or 1: True, False, 0 or 1
    (numpy's too), else TypeError / ValueError naming it."""
    if isinstance(value, (bool, np.bool_)):
        return int(bool(value))
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{name}: give True or False, not {value!r}") from None
    if number not in (0, 1):
        raise ValueError(f"{name}: {number} is not a switch; give True or False")
    return number


def check_setting(name: str, value: Any) -> int:
    """The value as the library takes it, or TypeError / ValueError naming the setting."""
    if name not in _INFO:
        raise KeyError(f"{name!r} is not a setting; the settings are {', '.join(NAMES)}")
    info = _INFO[name]
    if info.switch:
        return check_switch(name, value)
    if name == "method" and isinstance(value, str):
        # The tool's words for the methods, in the order of their numbers.
        if value not in METHODS:
            raise ValueError(f"method: there is no method {value!r}; give {' or '.join(METHODS)} (or 0 or 1)")
        return METHODS.index(value)
    words = f"give a whole number from {info.minimum} to {info.maximum}"
    if isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{name}: {words}, not {value!r}")
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{name}: {words}, not {value!r}") from None
    if not info.minimum <= number <= info.maximum:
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


def given_settings(given: Mapping[str, Any], preset: Optional[str] = None) -> SettingsTuple:
    """Settings given at once as keywords, as on the tool's command line: the
    preset's slider values first (the defaults without one), each slider
    given (not None) overriding its value, and the library's rule for
    thresholds given at once (with the link on, a lone one sets both)."""
    unknown = [name for name in given if name not in _INFO]
    if unknown:
        raise TypeError(f"unexpected keyword argument {unknown[0]!r}; the settings are {', '.join(NAMES)}")
    base = preset_values(preset)
    values = []
    for info in TABLE:
        value = given.get(info.name)
        if value is None:
            values.append(base[info.name] if info.name in base else info.default)
        else:
            values.append(check_setting(info.name, value))
    return tuple(_core.link_given(values, given.get(THRESHOLD_A) is not None, given.get(THRESHOLD_B) is not None))


class Settings(dict):
    """A Filter's settings: a dict with a key for each setting, each value
    checked as it is set. Keys cannot be added or removed. It holds what the
    caller handed; the values a frame was filtered with, after the threshold
    link, are the Filter's ``used_settings``.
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
        raise TypeError(f"a Filter's settings keep all {len(NAMES)} keys; set a value instead "
                        "(morvinta.defaults() has each default)")

    __delitem__ = _fixed
    pop = _fixed
    popitem = _fixed
    clear = _fixed

    def __repr__(self) -> str:
        return f"Settings({dict.__repr__(self)})"


@takes_settings
def command_line(*, preset: Optional[str] = None, threads: int = 0, **settings: Any) -> list:
    """The morvinta tool's options for these settings, as a list of arguments.

    ``subprocess.run(["morvinta", *morvinta.command_line(threshold_a=64), "in.png", "out.png"])``
    filters as ``morvinta.filter(picture, threshold_a=64)`` does. With a
    preset the list starts ``['--preset', NAME]`` and goes on with the
    settings that differ from the preset's; without one, settings at their
    defaults are left out. ``" ".join(...)`` gives the text to type.
    """
    values = dict(zip(NAMES, given_settings(settings, preset)))
    threads = check_threads(threads)
    base = preset_values(preset)
    options = [] if preset is None else ["--preset", preset]
    a, b = values[THRESHOLD_A], values[THRESHOLD_B]
    # The tool links a lone threshold, so equal ones need one option, and
    # the link itself needs none: the thresholds are written as it left them.
    if (a, b) != (base[THRESHOLD_A], base[THRESHOLD_B]):
        options += [f"--{_INFO[THRESHOLD_A].key}", str(a)]
        if a != b:
            options += [f"--{_INFO[THRESHOLD_B].key}", str(b)]
    for info in TABLE:
        value = values[info.name]
        if info.name in (THRESHOLD_A, THRESHOLD_B, LINK):
            continue
        if not info.switch:
            if value != base[info.name]:
                # The tool takes the method by its word.
                options += [f"--{info.key}", METHODS[value] if info.name == "method" else str(value)]
        elif value != info.default:
            # The tool's switches: --KEY turns one on, --no-KEY one that is on by default off.
            options.append(f"--no-{info.key}" if info.default else f"--{info.key}")
    if threads:
        options += ["--threads", str(threads)]
    return options
