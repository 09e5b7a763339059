#!/usr/bin/env python3
"""Runs scripts/stress on a small program of its own that fails on chosen
runs, and checks what the script does with it: the runs counted and their
failures named with their logs and first error lines, each run in folders
of its own and pinned to the cores asked for, and the busy loops and runs
ended both when the script finishes and when it is stopped.

    python3 tests/scripts/stress_test.py
"""
import os
import signal
import stat
import subprocess
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "stress")

# The program: writes what it was given and what it runs beside (the busy
# loops are the script's other children running 'while :'), then fails on
# the runs FAIL_RUNS names and sleeps on those SLEEP_RUNS names.
PROGRAM = r"""#!/bin/sh
run=$(basename "$(dirname "$XDG_RUNTIME_DIR")")
echo "argument $1"
echo "run $run"
for name in HOME XDG_RUNTIME_DIR XDG_DOCUMENTS_DIR TMPDIR; do
  eval "echo \"folder $name \$$name\""
done
echo "cores $(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)"
stress=$STRESS_PID
for task in /proc/[0-9]*; do
  [ "$(sed -n 's/^PPid:[[:space:]]*//p' "$task/status" 2>/dev/null)" = "$stress" ] || continue
  case "$(tr '\0' ' ' <"$task/cmdline" 2>/dev/null)" in
    *"while :"*) echo "loop ${task#/proc/}" ;;
  esac
done
echo "program $$"
case " $SLEEP_RUNS " in *" $run "*) sleep 60 ;; esac
case " $FAIL_RUNS " in
  *" $run "*) echo "noise before"; echo "thing_test.cpp:12: Failure"; echo "Value of: it holds"
    echo "[  FAILED  ] Suite.Broken (5 ms)"; echo "[  FAILED  ] 1 test, listed below:"
    echo "[  FAILED  ] Suite.Broken"; echo "==77==ERROR: LeakSanitizer: detected memory leaks"; exit 3 ;;
esac
exit 0
"""


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A zombie no one reaps yet is gone for our purpose.
    try:
        with open(f"/proc/{pid}/status", encoding="utf-8") as f:
            return "State:\tZ" not in f.read()
    except FileNotFoundError:
        return False


def wait_gone(pids, seconds=10.0):
    """The pids still alive after up to `seconds`."""
    deadline = time.monotonic() + seconds
    left = [p for p in pids if alive(p)]
    while left and time.monotonic() < deadline:
        time.sleep(0.05)
        left = [p for p in left if alive(p)]
    return left


class StressTest(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.TemporaryDirectory()
        self.addCleanup(self.top.cleanup)
        self.program = os.path.join(self.top.name, "fake_tests")
        with open(self.program, "w", encoding="utf-8") as f:
            f.write(PROGRAM)
        os.chmod(self.program, 0o755)
        self.logs = os.path.join(self.top.name, "logs")

    def start(self, runs, fail="", sleep="", extra=()):
        env = dict(os.environ, FAIL_RUNS=fail, SLEEP_RUNS=sleep)
        # The program finds the busy loops by their parent, the script.
        process = subprocess.Popen(["bash", "-c", 'export STRESS_PID=$$; exec "$@"', "stress", SCRIPT,
                                    "--cores", "0", "--logs", self.logs, *extra, self.program, "Suite.*",
                                    str(runs)],
                                   env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return process

    def read_log(self, k):
        fields = {"folder": {}, "loop": []}
        with open(os.path.join(self.logs, f"run-{k}.log"), encoding="utf-8") as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition(" ")
                if key == "folder":
                    name, _, path = value.partition(" ")
                    fields["folder"][name] = path
                elif key == "loop":
                    fields["loop"].append(int(value))
                else:
                    fields[key] = value
        return fields

    def test_counts_the_failed_runs_and_names_their_logs_and_first_errors(self):
        process = self.start(4, fail="run-2 run-4", extra=("--no-busy",))
        out, _ = process.communicate(timeout=120)
        self.assertEqual(process.returncode, 1, out)
        self.assertIn("stress: 2 of 4 runs failed", out)
        for k in (2, 4):
            log = os.path.join(self.logs, f"run-{k}.log")
            self.assertIn(f"stress: run {k} FAILED (exit 3), log {log}", out)
            self.assertIn(f"  run {k}: {log}: thing_test.cpp:12: Failure Value of: it holds\n"
                          "    failed: Suite.Broken\n"
                          "    ERROR: LeakSanitizer: detected memory leaks\n", out)
        for k in (1, 3):
            self.assertIn(f"stress: run {k} passed", out)
            self.assertNotIn(f"  run {k}: ", out)

    def test_every_run_has_folders_of_its_own_and_the_cores_asked_for(self):
        process = self.start(3)
        out, _ = process.communicate(timeout=120)
        self.assertEqual(process.returncode, 0, out)
        self.assertIn("stress: 0 of 3 runs failed", out)
        seen = set()
        loops = set()
        for k in (1, 2, 3):
            log = self.read_log(k)
            self.assertEqual(log["argument"], "--gtest_filter=Suite.*")
            self.assertEqual(log["run"], f"run-{k}")
            self.assertEqual(log["cores"], "0")
            folders = log["folder"]
            self.assertEqual(sorted(folders), ["HOME", "TMPDIR", "XDG_DOCUMENTS_DIR", "XDG_RUNTIME_DIR"])
            for name, path in folders.items():
                self.assertTrue(path.startswith(os.path.join(self.logs, f"run-{k}") + "/"), (name, path))
                self.assertTrue(os.path.isdir(path), (name, path))
                self.assertNotIn(path, seen)
                seen.add(path)
            # The runtime folder is private, as the game's check of it asks.
            mode = stat.S_IMODE(os.stat(folders["XDG_RUNTIME_DIR"]).st_mode)
            self.assertEqual(mode, 0o700)
            self.assertEqual(len(log["loop"]), 2, "two busy loops beside each run")
            loops.update(log["loop"])
        self.assertEqual(len(loops), 2, "the same two loops for all runs")
        self.assertEqual(wait_gone(loops), [], "busy loops left running after the end")

    def test_a_stopped_script_ends_its_busy_loops_and_the_run_going(self):
        process = self.start(2, sleep="run-1")
        log = os.path.join(self.logs, "run-1.log")
        deadline = time.monotonic() + 60
        fields = {}
        while time.monotonic() < deadline:
            if os.path.exists(log):
                fields = self.read_log(1)
                if "program" in fields:
                    break
            time.sleep(0.05)
        self.assertIn("program", fields, "the first run never started")
        process.send_signal(signal.SIGTERM)
        out, _ = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 143, out)
        self.assertFalse(os.path.exists(os.path.join(self.logs, "run-2.log")), "a run started after the stop")
        left = wait_gone(fields["loop"] + [int(fields["program"])])
        self.assertEqual(left, [], "processes left running after the stop")

    def test_refuses_bad_arguments_before_running_anything(self):
        cases = [
            ("no filter", [self.program]),
            ("a count that is no number", [self.program, "Suite.*", "many"]),
            ("a zero count", [self.program, "Suite.*", "0"]),
            ("a core the machine lacks", ["--cores", str(os.cpu_count() + 4), self.program, "Suite.*", "1"]),
            ("cores that are no list", ["--cores", "a-b", self.program, "Suite.*", "1"]),
            ("no jobs", ["--jobs", "0", self.program, "Suite.*", "1"]),
            ("an unknown option", ["--fast", self.program, "Suite.*", "1"]),
        ]
        for what, arguments in cases:
            with self.subTest(what):
                done = subprocess.run(["bash", SCRIPT, "--logs", self.logs, *arguments],
                                      capture_output=True, text=True, timeout=60)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.logs, "run-1.log")))


if __name__ == "__main__":
    unittest.main()
