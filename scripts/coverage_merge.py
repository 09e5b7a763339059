"""The counting side of scripts/coverage: gcov's JSON documents (one per
object file, `gcov --json-format --stdout`) merged into one count per
function of prg/ and libs/, the figures per top folder, and the functions of
prg/ that never ran behind a caller that ran.

A function is named by the place its definition starts, FILE:LINE: every
instance of a template and every object's copy of an inline function sit
there, so their counts add up into one (the linker keeps one copy of an
inline function, whose counters alone move; the others count nothing). A
line is counted the same way, and it ran when its count is not zero."""
import concurrent.futures
import json
import os
import subprocess
import sys

COUNTED = ("prg/", "libs/")


class Counts:
    """The merged counts: functions {(file, line): [count, name]} and lines
    {(file, line): count}, files relative to the tree's top."""

    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.functions = {}
        self.lines = {}
        self.places = {}

    def relative(self, cwd, name):
        """The file's path under the tree's top, or None outside it."""
        key = (cwd, name)
        rel = self.places.get(key)
        if rel is None:
            path = os.path.normpath(os.path.join(cwd, name))
            rel = os.path.relpath(path, self.root)
            rel = rel if rel.startswith(COUNTED) else ""
            self.places[key] = rel
        return rel or None

    def add(self, document):
        """Adds one object's counts (a gcov JSON document)."""
        cwd = document.get("current_working_directory", self.root)
        for entry in document["files"]:
            rel = self.relative(cwd, entry["file"])
            if rel is None:
                continue
            for function in entry["functions"]:
                key = (rel, function["start_line"])
                name = function.get("demangled_name") or function["name"]
                known = self.functions.get(key)
                if known is None:
                    self.functions[key] = [function["execution_count"], name]
                else:
                    known[0] += function["execution_count"]
                    # One name for all instances, whatever order the objects come in.
                    known[1] = min(known[1], name, key=lambda n: (len(n), n))
            for line in entry["lines"]:
                key = (rel, line["line_number"])
                self.lines[key] = self.lines.get(key, 0) + line["count"]

    def table(self):
        """The rows of functions.tsv: count, FILE:LINE, name; by place."""
        return ["%d\t%s:%d\t%s" % (count, key[0], key[1], name)
                for key, (count, name) in sorted(self.functions.items())]


def gcov_documents(path):
    """gcov's JSON documents for one object file. An object no run reached
    has no .gcda: gcov then counts all of it zero."""
    path = os.path.abspath(path)
    done = subprocess.run(["gcov", "--json-format", "--stdout", path], cwd=os.path.dirname(path),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0 or not done.stdout.strip():
        sys.exit("coverage: gcov failed on %s: %s" % (path, done.stderr.strip()))
    return [json.loads(line) for line in done.stdout.splitlines() if line.strip()]


def read_objects(objects, root, jobs):
    """The merged counts of the object files (paths ending in .o)."""
    counts = Counts(root)
    with concurrent.futures.ThreadPoolExecutor(max(1, jobs)) as pool:
        for documents in pool.map(gcov_documents, objects):
            for document in documents:
                counts.add(document)
    return counts


# The engine counts per module (libs/qmgl/cloth, libs/qmgl/terrain, ...):
# one figure for the whole of it hides the modules no route reaches.
ENGINE = "libs/qmgl"
ENGINE_SUM = ENGINE + " (all)"


def folder(rel):
    """The folder a file of prg/ or libs/ counts in: prg/app, libs/qmx, and
    for the engine its module, libs/qmgl/cloth."""
    parts = rel.split("/")
    if "/".join(parts[:2]) == ENGINE and len(parts) > 3:
        return "/".join(parts[:3])
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def percent(part, whole):
    return 100.0 * part / whole if whole else 0.0


def figure(ran, total, ran_lines, total_lines):
    return "functions %d / %d (%.1f %%), lines %d / %d (%.1f %%)" % (
        ran, total, percent(ran, total), ran_lines, total_lines, percent(ran_lines, total_lines))


def figures(counts, partial=None):
    """The report: a line per top folder of prg/ and of libs/ (per module of
    the engine, then the engine's sum), the libs/ total, and last the prg/
    total; each total says when it is partial."""
    tally = {}
    for (rel, _), (count, _) in counts.functions.items():
        row = tally.setdefault(folder(rel), [0, 0, 0, 0])
        row[0] += count > 0
        row[1] += 1
    for (rel, _), count in counts.lines.items():
        row = tally.setdefault(folder(rel), [0, 0, 0, 0])
        row[2] += count > 0
        row[3] += 1
    names = list(tally) + [ENGINE_SUM if any(n.startswith(ENGINE) for n in tally) else ""]
    width = max([len(name) for name in names] + [4])
    out = []
    for top in COUNTED:
        rows = sorted(name for name in tally if name.startswith(top) or name + "/" == top)
        engine = [name for name in rows if name == ENGINE or name.startswith(ENGINE + "/")]
        for name in rows:
            out.append("coverage: %-*s  %s" % (width, name, figure(*tally[name])))
            if engine and name == engine[-1]:
                sums = [sum(tally[module][i] for module in engine) for i in range(4)]
                out.append("coverage: %-*s  %s" % (width, ENGINE_SUM, figure(*sums)))
    note = " (partial: %s)" % partial if partial else ""
    for top in reversed(COUNTED):
        sums = [sum(tally[name][i] for name in tally if (name + "/").startswith(top)) for i in range(4)]
        out.append("coverage: %s %s%s" % (top, figure(*sums), note))
    return out


def place(text):
    rel, _, line = text.rpartition(":")
    return (rel, int(line))


def zeros(counts, edges):
    """The functions of prg/ that never ran while a function that calls
    them ran: [(caller's count, callee, callee's name, caller, caller's
    name, call site, how, how many other callers ran)], the caller the
    one that ran most among those that call it by name ("call"), else
    among those that reach it through a virtual slot ("slot"); sorted by
    that count, most first. An edge is (caller, callee, call site, how) by
    FILE:LINE, as scripts/joins --calls writes them; a function gcov does
    not know (never compiled into the game) is left out."""
    behind = {}
    for caller, callee, site, how in edges:
        target = place(callee)
        if not target[0].startswith("prg/"):
            continue
        known = counts.functions.get(target)
        source = counts.functions.get(place(caller))
        if known is None or known[0] != 0 or source is None or source[0] == 0:
            continue
        behind.setdefault(target, {})
        # A caller that calls it at several sites is named at the first
        # where it calls it by name.
        was = behind[target].get(caller)
        if was is None or (how != "call", place(site)) < (was[2] != "call", place(was[1])):
            behind[target][caller] = (source[0], site, how)
    found = []
    for target, callers in behind.items():
        caller, (count, site, how) = min(callers.items(),
                                         key=lambda c: (c[1][2] != "call", -c[1][0], place(c[0])))
        found.append((count, "%s:%d" % target, counts.functions[target][1], caller,
                      counts.functions[place(caller)][1], site, how, len(callers) - 1))
    found.sort(key=lambda z: (-z[0], place(z[1])))
    return found


def zero_lines(found):
    """The printed list, one zero a line."""
    out = []
    for count, callee, name, caller, caller_name, site, how, others in found:
        more = ", and %d other caller%s that ran" % (others, "s" if others > 1 else "") if others else ""
        through = " through its virtual slot" if how == "slot" else ""
        out.append("zero: %s %s: never ran; %s %s ran %d times and calls it at %s%s%s"
                   % (callee, name, caller, caller_name, count, site, through, more))
    return out


def zero_rows(found):
    """The rows of zeros.tsv: the caller's count, the callee, its name, the
    caller, its name, the call site, "call" or "slot", other callers that ran."""
    return ["\t".join(str(v) for v in z) for z in found]


def zero_folders(found):
    """The count of zeros per top folder of prg/, as one line: all of them,
    and (in brackets) those a caller that ran calls by name."""
    tally = {}
    for z in found:
        row = tally.setdefault(folder(z[1]), [0, 0])
        row[0] += 1
        row[1] += z[6] == "call"
    listed = ", ".join("%s %d (%d)" % (name, tally[name][0], tally[name][1]) for name in sorted(tally))
    direct = sum(row[1] for row in tally.values())
    return ("coverage: %d zeros behind callers that ran, %d of them called by name, the others only "
            "through a virtual slot: %s" % (len(found), direct, listed or "none"))
