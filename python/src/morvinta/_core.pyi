# The C++ extension over libmorvinta; the package's own modules are its only callers.
from typing import List, Optional, Sequence, Tuple

import numpy as np

_Settings = Sequence[int]
_Described = Tuple[str, str, str, str, str, str, bool, int, int, int]

THRESHOLD_A: int
THRESHOLD_B: int
LINK_THRESHOLDS: int
SHOW_EDGES: int

GRAY: int
GRAY_ALPHA: int
RGB: int
RGBA: int
MONO: int
YUV420: int
YUV422: int
YUV444: int

def version() -> str: ...
def describe_settings() -> List[_Described]: ...
def describe_presets() -> List[Tuple[str, str, List[int]]]: ...
def link_given(settings: _Settings, given_a: bool, given_b: bool) -> List[int]: ...

class CoreLink:
    def __init__(self) -> None: ...
    def next(self, settings: _Settings) -> List[int]: ...

class CoreFilter:
    def __init__(self, layout: int, width: int, height: int, bit_depth: int, full_range: bool,
                 threads: int) -> None: ...
    def process(self, settings: _Settings, planes_in: Sequence[Optional[np.ndarray]],
                planes_out: Sequence[Optional[np.ndarray]], link: Optional[CoreLink] = None) -> List[int]: ...
    @property
    def threads(self) -> int: ...
    def close(self) -> None: ...
