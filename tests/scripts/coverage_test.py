#!/usr/bin/env python3
"""Checks scripts/coverage's merge and zero rule: on planted gcov output, a
template's instances and an inline function's copies count once, only prg/
and libs/ count, the figures per folder and their totals (partial when
said); a zero behind a caller that ran is listed with its busiest caller,
one behind a caller that did not run is not. Then the whole chain on a
small tree built with gcov and run: gcov's own output merged, and the call
graph of scripts/joins --calls meeting gcov's functions at their places.

    python3 tests/scripts/coverage_test.py
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "..", "..", "scripts")
sys.dont_write_bytecode = True
sys.path.insert(0, SCRIPTS)
import coverage_merge  # noqa: E402

ROOT = "/top"


def function(line, count, name):
    return {"start_line": line, "execution_count": count, "demangled_name": name, "name": "_Z" + name}


def document(cwd, files):
    """A gcov JSON document: {file: ([functions], {line: count})}."""
    return {"current_working_directory": cwd,
            "files": [{"file": name, "functions": functions,
                       "lines": [{"line_number": n, "count": c} for n, c in sorted(lines.items())]}
                      for name, (functions, lines) in files.items()]}


# Two objects of the game. Both hold the header's template (an instance
# each) and its inline function (one copy counts, the linker's choice; the
# other stays zero); a system header and a test support file count nowhere.
OBJECT_A = document("/top/build/coverage", {
    "/top/prg/item/bag.h": ([function(10, 5, "int Game::Twice<int>(int)"),
                             function(20, 12, "Game::Bag::Size() const")],
                            {10: 5, 11: 5, 20: 12}),
    "../../prg/item/bag.cpp": ([function(30, 100, "Game::Bag::Update()"),
                                function(40, 0, "Game::Bag::Drop(int)"),
                                function(50, 0, "Game::Bag::Sort()")],
                               {30: 100, 31: 100, 32: 0, 40: 0, 41: 0, 50: 0}),
    "/usr/include/c++/12/bits/stl_vector.h": ([function(5, 900, "std::vector<int>::size() const")], {5: 900}),
    "/top/tests/support/content/writer.cpp": ([function(7, 0, "Writer::Write()")], {7: 0}),
})
OBJECT_B = document("/top/build/coverage", {
    "/top/prg/item/bag.h": ([function(10, 7, "double Game::Twice<double>(double)"),
                             function(20, 0, "Game::Bag::Size() const")],
                            {10: 7, 11: 7, 20: 0}),
    "/top/prg/act/walk.cpp": ([function(8, 3, "Game::Walk::Step()"),
                               function(12, 0, "Game::Walk::Idle()"),
                               function(16, 0, "Game::Walk::Rest()")],
                              {8: 3, 9: 3, 12: 0, 16: 0}),
    "/top/libs/qmx/list.cpp": ([function(4, 2, "Qmx::List::Add()"),
                                function(9, 0, "Qmx::List::Clear()")],
                               {4: 2, 9: 0}),
})

# Calls as scripts/joins --calls writes them: caller, callee, site, how.
EDGES = [
    ["prg/item/bag.cpp:30", "prg/item/bag.cpp:40", "prg/item/bag.cpp:33", "call"],    # Update (100) -> Drop
    ["prg/act/walk.cpp:8", "prg/item/bag.cpp:40", "prg/act/walk.cpp:10", "slot"],     # Step (3) -> Drop
    ["prg/item/bag.cpp:30", "prg/item/bag.cpp:40", "prg/item/bag.cpp:31", "call"],    # an earlier site
    ["prg/item/bag.cpp:30", "prg/act/walk.cpp:16", "prg/item/bag.cpp:30", "slot"],    # Update -> Rest
    ["prg/act/walk.cpp:8", "prg/act/walk.cpp:16", "prg/act/walk.cpp:9", "call"],      # Step (3) -> Rest
    ["prg/item/bag.cpp:30", "prg/act/walk.cpp:12", "prg/item/bag.cpp:36", "slot"],    # Update -> Idle
    ["prg/act/walk.cpp:12", "prg/item/bag.cpp:50", "prg/act/walk.cpp:13", "call"],    # Idle (0) -> Sort
    ["prg/item/bag.cpp:30", "prg/item/bag.h:10", "prg/item/bag.cpp:32", "call"],      # to one that ran
    ["prg/item/bag.cpp:30", "libs/qmx/list.cpp:9", "prg/item/bag.cpp:34", "call"],    # a zero of libs/
    ["prg/item/bag.cpp:30", "prg/item/gone.cpp:3", "prg/item/bag.cpp:35", "call"],    # not in the game
]


def merged(*documents):
    counts = coverage_merge.Counts(ROOT)
    for d in documents:
        counts.add(d)
    return counts


class PlantedGcovOutput(unittest.TestCase):
    def test_instances_and_copies_count_once_and_only_prg_and_libs_count(self):
        counts = merged(OBJECT_A, OBJECT_B)
        self.assertEqual(counts.table(), [
            "2\tlibs/qmx/list.cpp:4\tQmx::List::Add()",
            "0\tlibs/qmx/list.cpp:9\tQmx::List::Clear()",
            "3\tprg/act/walk.cpp:8\tGame::Walk::Step()",
            "0\tprg/act/walk.cpp:12\tGame::Walk::Idle()",
            "0\tprg/act/walk.cpp:16\tGame::Walk::Rest()",
            "100\tprg/item/bag.cpp:30\tGame::Bag::Update()",
            "0\tprg/item/bag.cpp:40\tGame::Bag::Drop(int)",
            "0\tprg/item/bag.cpp:50\tGame::Bag::Sort()",
            "12\tprg/item/bag.h:10\tint Game::Twice<int>(int)",
            "12\tprg/item/bag.h:20\tGame::Bag::Size() const",
        ])
        # The objects' order changes nothing, the chosen name neither.
        self.assertEqual(merged(OBJECT_B, OBJECT_A).table(), counts.table())
        self.assertEqual(counts.lines[("prg/item/bag.h", 11)], 12)

    def test_figures_per_folder_then_libs_then_prg_last(self):
        counts = merged(OBJECT_A, OBJECT_B)
        self.assertEqual(coverage_merge.figures(counts), [
            "coverage: prg/act   functions 1 / 3 (33.3 %), lines 2 / 4 (50.0 %)",
            "coverage: prg/item  functions 3 / 5 (60.0 %), lines 5 / 9 (55.6 %)",
            "coverage: libs/qmx  functions 1 / 2 (50.0 %), lines 1 / 2 (50.0 %)",
            "coverage: libs/ functions 1 / 2 (50.0 %), lines 1 / 2 (50.0 %)",
            "coverage: prg/ functions 4 / 8 (50.0 %), lines 7 / 13 (53.8 %)",
        ])
        totals = coverage_merge.figures(counts, "1 of 11 routes failed: program.death_route")[-2:]
        for line in totals:
            self.assertTrue(line.endswith(" (partial: 1 of 11 routes failed: program.death_route)"), line)

    def test_the_engine_counts_per_module_then_as_a_whole(self):
        engine = document("/top/build/coverage", {
            "/top/libs/qmgl/cloth/cloth_set.cpp": ([function(3, 0, "qmgl::CClothSet::Step()"),
                                                    function(9, 4, "qmgl::CClothSet::HasCloth() const")],
                                                   {3: 0, 9: 4}),
            "/top/libs/qmgl/terrain/terrain.cpp": ([function(5, 0, "qmgl::CTerrain::Draw()")], {5: 0}),
            "/top/libs/qmsl/voice.cpp": ([function(2, 1, "qmsl::Voice::Play()")], {2: 1}),
        })
        self.assertEqual(coverage_merge.figures(merged(engine)), [
            "coverage: libs/qmgl/cloth    functions 1 / 2 (50.0 %), lines 1 / 2 (50.0 %)",
            "coverage: libs/qmgl/terrain  functions 0 / 1 (0.0 %), lines 0 / 1 (0.0 %)",
            "coverage: libs/qmgl (all)    functions 1 / 3 (33.3 %), lines 1 / 3 (33.3 %)",
            "coverage: libs/qmsl          functions 1 / 1 (100.0 %), lines 1 / 1 (100.0 %)",
            "coverage: libs/ functions 2 / 4 (50.0 %), lines 2 / 4 (50.0 %)",
            "coverage: prg/ functions 0 / 0 (0.0 %), lines 0 / 0 (0.0 %)",
        ])

    def test_zeros_behind_callers_that_ran_and_none_behind_those_that_did_not(self):
        found = coverage_merge.zeros(merged(OBJECT_A, OBJECT_B), EDGES)
        # Drop behind its busiest caller, at its first site, and one other
        # caller that ran; Rest behind Step, which calls it by name, though
        # Update, which reaches it through a slot, ran more; Idle behind a
        # slot alone. Sort's one caller never ran; what ran, libs/ and what
        # the game does not hold are no zeros of prg/.
        self.assertEqual(found, [
            (100, "prg/act/walk.cpp:12", "Game::Walk::Idle()", "prg/item/bag.cpp:30", "Game::Bag::Update()",
             "prg/item/bag.cpp:36", "slot", 0),
            (100, "prg/item/bag.cpp:40", "Game::Bag::Drop(int)", "prg/item/bag.cpp:30", "Game::Bag::Update()",
             "prg/item/bag.cpp:31", "call", 1),
            (3, "prg/act/walk.cpp:16", "Game::Walk::Rest()", "prg/act/walk.cpp:8", "Game::Walk::Step()",
             "prg/act/walk.cpp:9", "call", 1),
        ])
        lines = coverage_merge.zero_lines(found)
        self.assertEqual(lines[1], "zero: prg/item/bag.cpp:40 Game::Bag::Drop(int): never ran; prg/item/bag.cpp:30 "
                         "Game::Bag::Update() ran 100 times and calls it at prg/item/bag.cpp:31, "
                         "and 1 other caller that ran")
        self.assertIn("calls it at prg/item/bag.cpp:36 through its virtual slot", lines[0])
        self.assertEqual(coverage_merge.zero_folders(found),
                         "coverage: 3 zeros behind callers that ran, 2 of them called by name, the others only "
                         "through a virtual slot: prg/act 2 (1), prg/item 1 (1)")


# A small game built with gcov: a template called from two objects, a
# virtual slot, a definition whose name is on the line after its return
# type, and calls that never happen.
PLANT_H = """#pragma once

namespace Game {

struct Part {
    virtual ~Part() = default;
    virtual int Step(int x) = 0;
};

struct Walk : Part {
    int Step(int x) override;
};

struct Swim : Part {
    int Step(int x) override;
};

template <class T>
T Twice(T value)
{
    return value + value;
}

int Rare(int x);
int Lonely(int x);
int Idle(int x);
int Run(Part& part, int x);

}  // namespace Game
"""

PLANT_CPP = """#include "act/plant.h"

namespace Game {

int Walk::Step(int x) { return x + 1; }
int Swim::Step(int x) { return x - 1; }

int
Rare(int x)
{
    return x * 3;
}

int Lonely(int x) { return x; }

int Idle(int x) { return Lonely(x); }

int Run(Part& part, int x)
{
    int sum = part.Step(x) + Twice(x) + static_cast<int>(Twice(0.5));
    if (x < 0)
        sum += Rare(x);
    return sum;
}

}  // namespace Game
"""

MAIN_CPP = """#include "act/plant.h"

int main(int argc, char**)
{
    Game::Walk walk;
    int sum = Game::Twice(argc);
    for (int i = 0; i < 3; ++i)
        sum += Game::Run(walk, i);
    if (argc > 5)
        sum += Game::Idle(sum);
    return sum > 0 ? 0 : 1;
}
"""


def line_of(text, needle):
    return next(n for n, line in enumerate(text.splitlines(), 1) if needle in line)


class BuiltAndRun(unittest.TestCase):
    def test_gcov_counts_meet_the_call_graph_of_joins(self):
        with tempfile.TemporaryDirectory() as top:
            files = {"prg/act/plant.h": PLANT_H, "prg/act/plant.cpp": PLANT_CPP, "prg/app/main.cpp": MAIN_CPP}
            for rel, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(top, rel)), exist_ok=True)
                with open(os.path.join(top, rel), "w", encoding="utf-8") as f:
                    f.write(text)
            build = os.path.join(top, "build")
            os.makedirs(build)
            database, objects = [], []
            for rel in ("prg/act/plant.cpp", "prg/app/main.cpp"):
                source = os.path.join(top, rel)
                obj = os.path.join(build, rel.replace("/", "_") + ".o")
                command = ["g++", "-std=c++20", "-O0", "--coverage", "-I" + os.path.join(top, "prg"),
                           "-o", obj, "-c", source]
                subprocess.run(command, cwd=build, check=True)
                database.append({"directory": build, "file": source, "arguments": command})
                objects.append(obj)
            with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as f:
                json.dump(database, f)
            game = os.path.join(build, "game")
            subprocess.run(["g++", "--coverage", "-o", game] + objects, check=True)
            subprocess.run([game], check=True)

            counts = coverage_merge.read_objects(objects, top, 2)
            twice = ("prg/act/plant.h", line_of(PLANT_H, "T Twice"))
            self.assertEqual(counts.functions[twice][0], 7)  # 1 + 3 <int> in two objects, 3 <double>
            self.assertEqual([key for key in counts.functions if key[0] == twice[0] and key[1] == twice[1]],
                             [twice])
            calls = os.path.join(build, "calls.json")
            done = subprocess.run([sys.executable, os.path.join(SCRIPTS, "joins"), "--root", top,
                                   "--build", build, "--calls", calls, "--jobs", "1"],
                                  capture_output=True, text=True, timeout=240)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            with open(calls, encoding="utf-8") as f:
                graph = json.load(f)
            found = [(z[1], z[3], z[6]) for z in coverage_merge.zeros(counts, graph["edges"])]
            cpp = "prg/act/plant.cpp:%d"
            run = cpp % line_of(PLANT_CPP, "int Run(")
            # Rare and Swim::Step behind Run (ran 3 times), Idle behind main
            # (once); Lonely's one caller, Idle, never ran.
            self.assertEqual(found, [
                (cpp % line_of(PLANT_CPP, "int Swim::Step"), run, "slot"),
                (cpp % line_of(PLANT_CPP, "Rare(int x)"), run, "call"),
                (cpp % line_of(PLANT_CPP, "int Idle("), "prg/app/main.cpp:%d" % line_of(MAIN_CPP, "int main("),
                 "call"),
            ])


if __name__ == "__main__":
    unittest.main()
