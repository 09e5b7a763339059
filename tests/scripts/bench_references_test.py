#!/usr/bin/env python3
"""Checks what scripts/bench_references decides for a release tree's cache:
a cache that holds a NOTFOUND (or no entry, or an empty found flag) for an
installed reference is configured again, one that holds every installed
reference is not, and each reference the cache lacks is named with why. The
installed packages are those a stand-in dpkg, first on PATH, answers for.

    python3 tests/scripts/bench_references_test.py
"""
import os
import re
import stat
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.join(HERE, "..", "..")
SCRIPT = os.path.join(TOP, "scripts", "bench_references")

ALL = ["libtbb-dev", "libmimalloc-dev", "liblua5.4-dev", "libbullet-dev"]

FOUND = {
    "TBB_DIR:PATH": "/usr/lib/x86_64-linux-gnu/cmake/TBB",
    "mimalloc_DIR:PATH": "/usr/lib/x86_64-linux-gnu/cmake/mimalloc-2.0",
    "BENCH_LUA_FOUND:INTERNAL": "1",
    "BENCH_BULLET_FOUND:INTERNAL": "1",
}
# What a configure before the references were installed leaves.
NOT_FOUND = {
    "TBB_DIR:PATH": "TBB_DIR-NOTFOUND",
    "mimalloc_DIR:PATH": "mimalloc_DIR-NOTFOUND",
    "BENCH_LUA_FOUND:INTERNAL": "",
    "BENCH_BULLET_FOUND:INTERNAL": "",
}


def run(mode, cache_entries, installed):
    """Writes a cache of `cache_entries` (None: no cache file) and a dpkg that
    knows `installed`, runs the script and returns (exit code, stdout lines)."""
    with tempfile.TemporaryDirectory() as work:
        cache = os.path.join(work, "CMakeCache.txt")
        if cache_entries is not None:
            with open(cache, "w", encoding="utf-8") as f:
                f.write("# This is the CMakeCache file.\n//A comment\n")
                f.write("CMAKE_BUILD_TYPE:STRING=Release\n")
                for key, value in cache_entries.items():
                    f.write(f"{key}={value}\n")
        bin_dir = os.path.join(work, "bin")
        os.mkdir(bin_dir)
        dpkg = os.path.join(bin_dir, "dpkg")
        with open(dpkg, "w", encoding="utf-8") as f:
            f.write("#!/bin/sh\n[ \"$1\" = -s ] || exit 2\ncase \" %s \" in *\" $2 \"*) exit 0 ;; esac\nexit 1\n"
                    % " ".join(installed))
        os.chmod(dpkg, os.stat(dpkg).st_mode | stat.S_IXUSR)
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""))
        done = subprocess.run([sys.executable, SCRIPT, mode, cache], env=env,
                              capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout.splitlines()


class NeedsConfigure(unittest.TestCase):
    def test_decisions(self):
        mixed = dict(FOUND, **{"TBB_DIR:PATH": "TBB_DIR-NOTFOUND"})
        cases = [
            ("every reference found", FOUND, ALL, 1),
            ("installed after the first configure", NOT_FOUND, ALL, 0),
            ("one installed by hand later", mixed, ALL, 0),
            ("the lacking one is not installed", mixed, ["libmimalloc-dev", "liblua5.4-dev", "libbullet-dev"], 1),
            ("nothing installed, nothing found", NOT_FOUND, [], 1),
            ("a cache from before the entries existed", {}, ["liblua5.4-dev"], 0),
            ("a flag of OFF is not found", dict(FOUND, **{"BENCH_LUA_FOUND:INTERNAL": "0"}), ALL, 0),
        ]
        for name, entries, installed, expected in cases:
            with self.subTest(name):
                code, _ = run("needs-configure", entries, installed)
                self.assertEqual(code, expected)


class LeftOut(unittest.TestCase):
    def test_each_lacking_reference_names_its_rows_and_why(self):
        entries = dict(FOUND, **{"TBB_DIR:PATH": "TBB_DIR-NOTFOUND", "BENCH_BULLET_FOUND:INTERNAL": ""})
        code, lines = run("left-out", entries, ["libtbb-dev"])
        self.assertEqual(code, 0)
        self.assertEqual(len(lines), 2, lines)
        self.assertIn("oneTBB rows", lines[0])
        self.assertIn("libtbb-dev is installed, but CMake did not find it (TBB_DIR in", lines[0])
        self.assertIn("Bullet rows", lines[1])
        self.assertIn("libbullet-dev is not installed", lines[1])

    def test_a_tree_that_found_every_reference_says_nothing(self):
        code, lines = run("left-out", FOUND, ALL)
        self.assertEqual((code, lines), (0, []))


class OneList(unittest.TestCase):
    def test_the_bench_script_installs_the_packages_the_table_knows(self):
        with open(os.path.join(TOP, "scripts", "bench"), encoding="utf-8") as f:
            listed = re.search(r"^references=\(([^)]*)\)", f.read(), re.M)
        self.assertIsNotNone(listed)
        self.assertEqual(sorted(listed.group(1).split()), sorted(ALL))


if __name__ == "__main__":
    unittest.main()
