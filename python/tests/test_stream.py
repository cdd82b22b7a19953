"""Filter: a stream of frames, with the per-frame threshold link of hosts
that hand over every value, across formats and from several threads."""

import re
import threading

import numpy as np
import pytest

import morvinta
from support import REPOSITORY, line_art

PICTURE = line_art(47, 61, 3, 255, seed=2)
GRAY = line_art(30, 40, 1, 65535, seed=2)


def once(picture=PICTURE, **settings):
    return morvinta.filter(picture, link_thresholds=False, **settings)


def assert_told_apart(picture, pairs):
    """The picture filters differently with each pair of thresholds, so a
    frame filtered with the wrong outcome of the link cannot pass."""
    outputs = {once(picture, threshold_a=a, threshold_b=b).tobytes() for a, b in pairs}
    assert len(outputs) == len(pairs)


def test_a_threshold_changed_alone_carries_the_other():
    # what is set before the frame, the thresholds it must be filtered with, a wrong outcome
    steps = [
        ({}, (96, 96), None),
        ({"threshold_a": 64}, (64, 64), (64, 96)),                      # A alone
        ({"threshold_a": 32}, (32, 32), (32, 64)),                      # A alone again, B as the link left it
        ({"threshold_b": 40}, (40, 40), (32, 40)),                      # B alone
        ({}, (40, 40), None),                                           # nothing changed
        ({"threshold_a": 48, "threshold_b": 128}, (48, 128), (48, 48)),  # both: each its own
        ({"link_thresholds": False, "threshold_b": 64}, (48, 64), (64, 64)),
        ({"link_thresholds": True, "threshold_a": 96}, (96, 96), (96, 64)),
        ({"threshold_a": 56}, (56, 56), (56, 64)),                      # A alone, B as handed before
    ]
    assert_told_apart(PICTURE, {pair for _, right, wrong in steps for pair in (right, wrong) if pair})
    with morvinta.Filter() as smoother:
        for number, (changes, (a, b), _) in enumerate(steps):
            smoother.settings.update(changes)
            handed = dict(smoother.settings)
            result = smoother.process(PICTURE)
            used = smoother.used_settings
            assert (used["threshold_a"], used["threshold_b"]) == (a, b), f"frame {number}"
            assert np.array_equal(result, once(threshold_a=a, threshold_b=b)), f"frame {number}"
            # The dict keeps what was set; nothing is written back into it.
            assert dict(smoother.settings) == handed, f"frame {number}"


def link_sequences():
    """The one table of the link's sequences that the rule and every host are
    tested against: (name, [((a, b) handed, link on, (a, b) used), ...])."""
    text = (REPOSITORY / "schema" / "tests" / "link_sequences.h").read_text()
    body = text[text.index("kLinkSequences[] = {"):]
    sequences = []
    for found in re.finditer(r'\{"([^"]+)", (\d+),(.*?)(?=\{"|\};)', body, re.S):
        steps = [((int(a), int(b)), on == "true", (int(c), int(d))) for a, b, on, c, d in
                 re.findall(r"\{\{(\d+), (\d+)\}, (true|false), \{(\d+), (\d+)\}\}", found.group(3))]
        assert len(steps) == int(found.group(2)), found.group(1)
        sequences.append((found.group(1), steps))
    assert len(sequences) >= 10
    return sequences


def test_the_link_table_through_a_filter():
    for name, steps in link_sequences():
        (a, b), linked, _ = steps[0]
        # The Filter is made with the first values, given both at once.
        with morvinta.Filter(threshold_a=a, threshold_b=b, link_thresholds=linked) as smoother:
            for number, ((a, b), linked, want) in enumerate(steps):
                smoother.settings.update(threshold_a=a, threshold_b=b, link_thresholds=linked)
                smoother.process(PICTURE[:8, :8])
                used = smoother.used_settings
                assert (used["threshold_a"], used["threshold_b"]) == want, f"{name}: step {number}"


def test_settings_given_at_once_are_taken_as_the_tool_takes_them():
    assert_told_apart(PICTURE, [(64, 96), (64, 64), (40, 40)])
    assert morvinta.Filter(threshold_a=64).settings["threshold_b"] == 64
    with morvinta.Filter(threshold_a=64, threshold_b=96) as smoother:
        assert np.array_equal(smoother.process(PICTURE), once(threshold_a=64, threshold_b=96))
    with morvinta.Filter(threshold_b=40) as smoother:
        smoother.settings["threshold_a"] = 64  # changed alone before the first frame
        assert np.array_equal(smoother.process(PICTURE), once(threshold_a=64, threshold_b=64))


def test_the_link_keeps_counting_across_a_change_of_format():
    assert_told_apart(GRAY, [(40, 40), (64, 40), (64, 128), (96, 96)])
    assert_told_apart(PICTURE, [(48, 48), (48, 40), (128, 128), (48, 128)])
    with morvinta.Filter(threshold_a=64, threshold_b=128) as smoother:
        smoother.process(PICTURE)
        # Nothing changed: the new format's filter keeps both, neither a default.
        assert np.array_equal(smoother.process(GRAY), once(GRAY, threshold_a=64, threshold_b=128))
        smoother.process(PICTURE)
        smoother.settings["threshold_b"] = 40
        assert np.array_equal(smoother.process(GRAY), once(GRAY, threshold_a=40, threshold_b=40))
        smoother.settings["threshold_a"] = 48
        assert np.array_equal(smoother.process(PICTURE), once(threshold_a=48, threshold_b=48))
        smoother.settings["threshold_b"] = 128
        assert np.array_equal(smoother.process(PICTURE), once(threshold_a=128, threshold_b=128))


def test_a_stream_of_yuv_frames_equals_single_calls():
    y, u, v = (line_art(h, w, 1, 1023, seed=s).astype(np.uint16) for h, w, s in [(47, 61, 1), (24, 31, 2), (24, 31, 3)])
    with morvinta.Filter(passes=2, threads=2) as smoother:
        for full_range in (False, True, False):
            got = smoother.process_yuv(y, u, v, bit_depth=10, full_range=full_range)
            want = morvinta.filter_yuv(y, u, v, bit_depth=10, full_range=full_range, passes=2)
            assert all(np.array_equal(a, b) for a, b in zip(got, want))


def run_on_two_threads(work):
    """Runs work(0) and work(1) on two threads of their own and waits for both."""
    workers = [threading.Thread(target=work, args=(index,)) for index in (0, 1)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()


def test_two_threads_filter_large_pictures_at_once():
    pictures = [line_art(1080, 1920, 4, 255, seed=seed) for seed in (1, 2)]
    expected = [morvinta.filter(picture, passes=3, threads=1) for picture in pictures]
    start = threading.Barrier(2)
    wrong = []

    def work(index):
        start.wait()
        for _ in range(3):
            if not np.array_equal(morvinta.filter(pictures[index], passes=3, threads=2), expected[index]):
                wrong.append(index)

    run_on_two_threads(work)
    assert not wrong


def test_threads_sharing_one_filter_take_turns():
    pictures = [line_art(540, 960, 4, 65535, seed=seed) for seed in (3, 4)]
    expected = [morvinta.filter(picture, threshold_a=48) for picture in pictures]
    start = threading.Barrier(2)
    wrong = []
    with morvinta.Filter(threshold_a=48) as smoother:
        def work(index):
            start.wait()
            for _ in range(4):
                if not np.array_equal(smoother.process(pictures[index]), expected[index]):
                    wrong.append(index)

        run_on_two_threads(work)
    assert not wrong
