#!/usr/bin/env python3
"""Checks scripts/tests_at_once.sh, which scripts/test sources to size the
number of tests it runs at once, on memory figures of its own: the cores
bound it on a machine with memory to spare, the free memory on one without,
at least one test runs, and the line printed says which figures it used.

    python3 tests/scripts/tests_at_once_test.py
"""
import os
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
HELPER = os.path.join(HERE, "..", "..", "scripts", "tests_at_once.sh")

GIB = 1024 * 1024  # kB


def meminfo(total_kb, available_kb):
    lines = [f"MemTotal:       {total_kb} kB", "MemFree:         123456 kB"]
    if available_kb is not None:
        lines.append(f"MemAvailable:   {available_kb} kB")
    lines.append("Buffers:          4096 kB")
    return "\n".join(lines) + "\n"


def size(kind, cores, text):
    """(at_once, at_once_why) for build `kind` on `cores` cores and a
    meminfo file holding `text`."""
    with tempfile.NamedTemporaryFile("w", suffix="meminfo", delete=False) as f:
        f.write(text)
        path = f.name
    try:
        done = subprocess.run(["bash", "-c", 'source "$1"; tests_at_once "$2" "$3"; echo "$at_once"; echo "$at_once_why"',
                               "sizing", HELPER, kind, path],
                              env=dict(os.environ, QM_CORES=str(cores)),
                              capture_output=True, text=True, timeout=30, check=True)
    finally:
        os.unlink(path)
    count, why = done.stdout.splitlines()
    return int(count), why


class TestsAtOnceTest(unittest.TestCase):
    def test_the_smaller_of_the_cores_and_the_memory_bound(self):
        # (what, kind, cores, MemTotal, MemAvailable, tests at once)
        cases = [
            ("ample memory: cores + 2", "test", 4, 64 * GIB, 60 * GIB, 6),
            ("ThreadSanitizer on 15 cores and 23 GB with 17 free", "tsan", 15, 23 * GIB, 17 * GIB, 8),
            ("the same machine, the sanitizer build", "test", 15, 23 * GIB, 17 * GIB, 13),
            ("all of it free on 15 cores", "tsan", 15, 23 * GIB, 23 * GIB, 11),
            ("less free than one test takes: still one", "tsan", 8, 4 * GIB, 1 * GIB, 1),
            ("one core", "test", 1, 64 * GIB, 60 * GIB, 3),
        ]
        for what, kind, cores, total, available, expected in cases:
            with self.subTest(what):
                count, _ = size(kind, cores, meminfo(total, available))
                self.assertEqual(count, expected)

    def test_the_line_names_the_figures_it_used(self):
        count, why = size("tsan", 15, meminfo(23 * GIB, 17 * GIB))
        self.assertEqual(why, f"{count} tests at once (15 cores, 17.0 GB free of 23.0 GB; "
                              "a test of this build takes up to ~2.0 GB)")

    def test_without_a_memory_figure_the_cores_alone(self):
        count, why = size("tsan", 6, meminfo(23 * GIB, None))
        self.assertEqual(count, 8)
        self.assertIn("6 cores; no memory figure", why)


if __name__ == "__main__":
    unittest.main()
