#!/usr/bin/env python3
"""Plants dead links and paths of each kind scripts/docs_links knows in a
small tree of its own, beside live ones and words that are no tree paths,
and checks that it reports exactly the dead ones, each with its line.

    python3 tests/scripts/docs_links_test.py
"""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "docs_links")

# The tree every case runs in: folders and files the documents may name.
TREE = [
    ".gitignore",
    "libs/host/gpu/context/device_context.h",
    "libs/host/gpu/resource/buffer.h",
    "prg/app/main.cpp",
    "scripts/run",
    "tests/corpus/g1t/seed_0",
    "docs/running-the-game.md",
]


def run_check(documents):
    """Writes the tree and `documents` ({relative path: text}), runs the check
    and returns (exit code, [report lines without the summary])."""
    with tempfile.TemporaryDirectory() as top:
        for rel in TREE:
            path = os.path.join(top, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write("/build/\n/.cache/\n" if rel == ".gitignore" else "")
        for rel, text in documents.items():
            path = os.path.join(top, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "--top", top], capture_output=True, text=True, timeout=60)
    lines = done.stdout.splitlines()
    assert lines and lines[-1].startswith("docs links: "), done.stdout + done.stderr
    return done.returncode, lines[:-1]


LIVE_README = """# Title

Run `scripts/run`, read [the options](docs/running-the-game.md#options) and
`libs/host/gpu/context/device_context.h`; seeds lie in `tests/corpus/NAME/`
for `tests/corpus/NAME_fuzz.cpp`,
builds in `build/<kind>/` and `build/test/tests/game_tests`, content at
"RES:/boot/local_light.xml" and "story/m01a.spd", the web at
[a page](https://example.org/a/b) and [here](#title).

    scripts/run --content FOLDER
    libs/host/gpu/    context/ (contexts), resource/
                      (buffers)
    system            memory/, banks/ (the game's, not a tree folder)
"""

CASES = [
    ("live links and paths, and words that are no tree paths", {"README.md": LIVE_README}, 0, []),
    ("a dead backticked path, also one broken across lines",
     {"README.md": "# T\n\nSee `prg/app/mane.cpp` and `scripts/run --content\nlibs/host/audio/x.h`.\n"},
     1, ["README.md:3: `prg/app/mane.cpp` names nothing in the tree",
         "README.md:3: `libs/host/audio/x.h` names nothing in the tree"]),
    ("a dead link, relative to the document's folder, and one out of the tree",
     {"README.md": "# T\n\n[gone](docs/building.md) and [fine](docs/running-the-game.md).\n",
      "docs/running-the-game.md": "# R\n\n[back](../README.md), [sister](fuzzing.md), [out](../../x.md)\n"},
     1, ["README.md:3: `docs/building.md` names nothing in the tree",
         "docs/running-the-game.md:3: `fuzzing.md` names nothing in the tree",
         "docs/running-the-game.md:3: link (../../x.md) leaves the tree"]),
    ("a dead quoted path and a placeholder under a dead folder",
     {"README.md": "# T\n\nthe file \"prg/app/gone.h\" and `tests/gone/NAME/`\n"},
     1, ["README.md:3: `prg/app/gone.h` names nothing in the tree",
         "README.md:3: `tests/gone/NAME/` names nothing in the tree"]),
    ("a dead sub-folder of a tree block, on its line and on a continuation",
     {"README.md": "# T\n\n    libs/host/gpu/    context/, display/\n                      shader/ (programs)\n"},
     1, ["README.md:3: `libs/host/gpu/display/` names nothing in the tree",
         "README.md:4: `libs/host/gpu/shader/` names nothing in the tree"]),
    ("a dead path in a fenced block", {"docs/running-the-game.md": "# R\n\n```\nscripts/runn\n```\n"},
     1, ["docs/running-the-game.md:4: `scripts/runn` names nothing in the tree"]),
]


class DocsLinksTest(unittest.TestCase):
    def test_cases(self):
        for name, documents, code, expected in CASES:
            with self.subTest(name):
                got_code, got = run_check(documents)
                self.assertEqual(got, expected, name)
                self.assertEqual(got_code, code, name)


if __name__ == "__main__":
    unittest.main()
