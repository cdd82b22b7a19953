# The C++ extension over libmorvinta; the package's own modules are its only callers.
from typing import List, Optional, Sequence, Tuple

import numpy as np

_Settings = Tuple[int, int, int, int, int, int, int]

GRAY: int
GRAY_ALPHA: int
RGB: int
RGBA: int
MONO: int
YUV420: int
YUV422: int
YUV444: int

def version() -> str: ...
def describe_settings() -> List[Tuple[str, int, int, int]]: ...
def describe_presets() -> List[Tuple[str, str, Tuple[int, int, int, int, int]]]: ...
def link_given(settings: _Settings, given_a: bool, given_b: bool) -> _Settings: ...

class CoreFilter:
    def __init__(self, layout: int, width: int, height: int, bit_depth: int, full_range: bool,
                 threads: int) -> None: ...
    def process(self, settings: _Settings, planes_in: Sequence[Optional[np.ndarray]],
                planes_out: Sequence[Optional[np.ndarray]]) -> _Settings: ...
    @property
    def threads(self) -> int: ...
    def close(self) -> None: ...
