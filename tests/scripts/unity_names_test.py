#!/usr/bin/env python3
"""Plants each kind of file-local name clash the unity-batch scan knows in a
small tree of its own and checks what scripts/unity_names reports for it:
the clash, its library or program, and the file and line of each side.

    python3 tests/scripts/unity_names_test.py [path/to/unity_names]
"""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "unity_names")


def run_scan(files, *flags):
    """Writes `files` ({relative path: text}) into a fresh tree, scans it and
    returns (exit code, {report line: [location lines]})."""
    with tempfile.TemporaryDirectory() as top:
        for rel, text in files.items():
            path = os.path.join(top, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "--top", top, *flags],
                              capture_output=True, text=True, timeout=60)
    reports = {}
    current = None
    for line in done.stdout.splitlines():
        if line.startswith("    "):
            reports[current].append(line.strip())
        else:
            current = line
            reports[current] = []
    return done.returncode, reports


# Each case: a tree, the report lines expected (exactly these, no more),
# and whether the scan must fail.
CASES = [
    ("anonymous-namespace functions of one library",
     {"libs/host/a.cpp": "namespace host {\nnamespace {\nint Twice(int x) { return 2 * x; }\n}\n}\n",
      "libs/host/b.cpp": "namespace host {\nnamespace {\nint Twice(int y) { return y + y; }\n}\n}\n"},
     {"host: host::Twice (clash)": ["libs/host/a.cpp:3: function (int)",
                                    "libs/host/b.cpp:3: function (int)"]}),
    ("static variables and constants of a named namespace",
     {"prg/layout/a.cpp": "namespace Layout {\nstatic int sCount = 0;\nconstexpr int kGuideBack = 4;\n}\n",
      "prg/layout/b.cpp": "namespace Layout {\nstatic float sCount;\n\nconst int kGuideBack = 5;\n}\n"},
     {"game: Layout::sCount (clash)": ["prg/layout/a.cpp:2: variable", "prg/layout/b.cpp:2: variable"],
      "game: Layout::kGuideBack (clash)": ["prg/layout/a.cpp:3: variable", "prg/layout/b.cpp:4: variable"]}),
    ("file-local types and aliases that name different types",
     {"libs/qmgl/a.cpp": "namespace qmgl { namespace {\nstruct Entry { int a; };\nusing Index = int;\nusing Same = long;\n} }\n",
      "libs/qmgl/b.cpp": "namespace qmgl { namespace {\nstruct Entry { float b; };\nusing Index = unsigned;\nusing Same = long;\n} }\n"},
     {"qmgl: qmgl::Entry (clash)": ["libs/qmgl/a.cpp:2: type", "libs/qmgl/b.cpp:2: type"],
      "qmgl: qmgl::Index (clash)": ["libs/qmgl/a.cpp:3: alias", "libs/qmgl/b.cpp:3: alias"]}),
    ("a header's constant meets a source file's local of its namespace",
     {"libs/qmgl/include/qmgl/limits.h": "#pragma once\nnamespace qmgl {\nconstexpr int kMaxPanes = 64;\n}\n",
      "prg/screen/a.cpp": "namespace qmgl {\nnamespace {\nconstexpr int kMaxPanes = 8;\n}\n}\n"},
     {"game: qmgl::kMaxPanes (clash)": ["prg/screen/a.cpp:3: variable",
                                        "libs/qmgl/include/qmgl/limits.h:3: variable"]}),
    ("test files of one program, fuzz targets, the fixture libraries",
     {"tests/prg/a_test.cpp": "namespace {\nint MakeFixture() { return 1; }\n}\n",
      "tests/prg/sub/b_test.cpp": "namespace {\nint MakeFixture() { return 2; }\n}\n",
      "fuzz/a_fuzz.cpp": "namespace { const int kSeed = 1; }\n",
      "fuzz/b_fuzz.cpp": "namespace { const int kSeed = 2; }\n",
      "tests/support/content/a.cpp": "namespace { const int kSize = 1; }\n",
      "tests/support/layout/art_book_layout_builder.cpp": "namespace { const int kSize = 2; }\n",
      "tests/support/x_writer.cpp": "namespace { const int kWord = 1; }\n",
      "tests/support/y_writer.cpp": "namespace { const int kWord = 2; }\n"},
     {"game_tests: MakeFixture (clash)": ["tests/prg/a_test.cpp:2: function ()",
                                          "tests/prg/sub/b_test.cpp:2: function ()"],
      "fuzz_replay: kSeed (clash)": ["fuzz/a_fuzz.cpp:1: variable", "fuzz/b_fuzz.cpp:1: variable"],
      "template_content: kSize (clash)": ["tests/support/content/a.cpp:1: variable",
                                          "tests/support/layout/art_book_layout_builder.cpp:1: variable"],
      "test_support: kWord (clash)": ["tests/support/x_writer.cpp:1: variable",
                                      "tests/support/y_writer.cpp:1: variable"]}),
    ("the same name in separate libraries, programs or namespaces",
     {"libs/host/a.cpp": "namespace { int Shared() { return 1; } }\n",
      "prg/a.cpp": "namespace { int Shared() { return 2; } }\n",
      "tests/host/a_test.cpp": "namespace { int Helper() { return 1; } }\n",
      "tests/prg/a_test.cpp": "namespace { int Helper() { return 2; } }\n",
      "prg/b.cpp": "namespace A { namespace { int Each() { return 1; } } }\n",
      "prg/c.cpp": "namespace B { namespace { int Each() { return 2; } } }\n",
      "prg/app/main.cpp": "namespace A { namespace { int Each() { return 3; } } }\n",
      "tests/prg/helper.cpp": "namespace { int Helper() { return 3; } }\n"},
     {}),
    ("what is not a file-local definition",
     {"prg/a.cpp": ("namespace Game {\n"
                    "extern const int kShared;\n"
                    "struct Later;\n"
                    "int Exported() { return 1; }\n"
                    "void Thing::Member() {}\n"
                    "static_assert(sizeof(int) == 4);\n"
                    "template <> int Pick<int>() { return 0; }\n"
                    "}\n"),
      "prg/b.cpp": ("namespace Game {\n"
                    "extern const int kShared = 3;\n"
                    "struct Later { int x; };\n"
                    "int Exported() { return 2; }\n"
                    "void Thing::Member() {}\n"
                    "template <> int Pick<int>() { return 1; }\n"
                    "}\n")},
     {}),
    ("names in comments, strings, raw strings and preprocessor lines",
     {"prg/a.cpp": ("namespace Game {\n"
                    "// static int kHidden = 1;\n"
                    "/* static int kHidden = 2; */\n"
                    "const char* kText = \"static int kHidden = 3;\";\n"
                    "const char* kRaw = R\"x(\n"
                    "static int kHidden = 4;\n"
                    ")x\";\n"
                    "#define HIDE static int kHidden = 5; \\\n"
                    "  static int kHidden2 = 6;\n"
                    "static char kQuote = '\"';\n"
                    "static long kMillion = 1'000'000;\n"
                    "}\n"),
      "prg/b.cpp": "namespace Game {\nstatic int kHidden = 1;\nstatic int kHidden2 = 2;\n}\n"},
     {"game: Game::kText (clash)": None, "game: Game::kRaw (clash)": None,
      "game: Game::kQuote (clash)": None, "game: Game::kMillion (clash)": None}),
]


class PlantedClashes(unittest.TestCase):
    def test_each_kind_is_reported_with_its_files_and_lines(self):
        for name, files, expected in CASES:
            with self.subTest(name):
                # Cases that check what is hidden repeat the visible names
                # in a second file so that only those clash.
                if any(v is None for v in expected.values()):
                    files = dict(files)
                    files["prg/c.cpp"] = ("namespace Game {\nconst char* kText;\nconst char* kRaw;\n"
                                          "static char kQuote;\nstatic long kMillion;\n}\n")
                code, reports = run_scan(files)
                self.assertEqual(set(reports), set(expected))
                for report, where in expected.items():
                    if where is not None:
                        self.assertEqual(reports[report], where, report)
                self.assertEqual(code, 1 if expected else 0)

    def test_lines_after_multi_line_comments_and_literals_are_the_files_own(self):
        # Block comments, continued preprocessor lines and raw strings that
        # span lines must not shift the lines reported after them.
        files = {"prg/a.cpp": ("/* one\n   two\n   three */\n"
                               "#define WIDE(x) \\\n  (x)\n"
                               "const char* kDoc = R\"(\nfour\nfive\n)\";\n"
                               "namespace { int Late() { return 1; } }\n"),
                 "prg/b.cpp": "namespace { int Late() { return 2; } }\n"}
        code, reports = run_scan(files)
        self.assertEqual(reports, {"game: Late (clash)": ["prg/a.cpp:10: function ()",
                                                          "prg/b.cpp:1: function ()"]})
        self.assertEqual(code, 1)

    def test_overloads_are_listed_apart_from_clashes(self):
        files = {"libs/host/a.cpp": "namespace { int Size(int x) { return x; } }\n",
                 "libs/host/b.cpp": "namespace { int Size(const char* s) { return 0; } }\n"}
        code, reports = run_scan(files)
        self.assertEqual((code, reports), (0, {}))
        code, reports = run_scan(files, "--all")
        self.assertEqual(code, 0)
        self.assertEqual(reports, {"host: Size (overloads)": ["libs/host/a.cpp:1: function (int)",
                                                               "libs/host/b.cpp:1: function (const char *)"]})


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        SCRIPT = sys.argv.pop(1)
    unittest.main()
