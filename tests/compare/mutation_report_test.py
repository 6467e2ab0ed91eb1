#!/usr/bin/env python3
"""quorvel-compare --format mutation-testing against version 2 of the
mutation-testing report schema, the schema file of the npm package
mutation-testing-report-schema, installed with npm into CACHE_DIR at the
first run. Validated with the jsonschema module (Debian's
python3-jsonschema). Besides the schema: every variant a mutant, Killed by
exactly the dialogues that tell it apart in the JSON Lines report, each
dialogue a test whose file's source is its text (as Shown_Lines writes it).

The mutated file is the reference's profile, one field a line, and each
mutant sits on the values its variant changes (from the first to the end of
the last, the lines between as they are), replaced by the variant's own
values: the text at its location differs from its replacement, and both
are what the one table of the programs (programs/deliverables.hpp) says.

Exits with 77 (not run, the reason on standard output) when npm or the
registry cannot be reached.

usage: mutation_report_test.py BIN_DIR REPO_DIR CACHE_DIR
"""
import json
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tool_run import npm_package, run  # noqa: E402

SKIP = 77
PACKAGE = "mutation-testing-report-schema@2"
SCHEMA = os.path.join("node_modules", "mutation-testing-report-schema", "dist", "src",
                      "mutation-testing-report-schema.json")


def schema_file(cache):
    return npm_package(cache, PACKAGE, SCHEMA)


FIELDS = ["Check_Policy", "Stride_Check", "Tax_Check", "Row_Stepping", "Arithmetic", "Row_Layout", "Canned_Table"]


def profiles(repo):
    """Each program's seven values, read from the one table of the programs."""
    found = {}
    row = re.compile(r'^\s*\{"quorvel_(\d{4})", \{([^}]*)\}')
    for line in open(os.path.join(repo, "programs", "deliverables.hpp"), encoding="utf-8"):
        m = row.match(line)
        if m:
            found[m.group(1)] = [v.strip().split("::")[-1] for v in m.group(2).split(",")]
    return found


def located(source, location):
    """The text of a source between two positions (from 1, the end column
    the one after the last character)."""
    lines = source.split("\n")
    start, end = location["start"], location["end"]
    if start["line"] == end["line"]:
        return lines[start["line"] - 1][start["column"] - 1:end["column"] - 1]
    return "\n".join([lines[start["line"] - 1][start["column"] - 1:]] + lines[start["line"]:end["line"] - 1] +
                     [lines[end["line"] - 1][:end["column"] - 1]])


def check_mutants(table, known):
    """The profile and each mutant's place and replacement."""
    problems = []
    reference = known["0100"]
    if table["source"] != "".join("%s: %s\n" % fv for fv in zip(FIELDS, reference)):
        problems.append("the mutated file %r is not the reference's profile" % table["source"])
    for m in table["mutants"]:
        mine = known[m["id"]]
        changed = [i for i in range(len(FIELDS)) if mine[i] != reference[i]]
        at = located(table["source"], m["location"])
        want_at = "\n".join([reference[changed[0]]] + ["%s: %s" % (FIELDS[i], reference[i])
                                                        for i in range(changed[0] + 1, changed[-1] + 1)])
        want_by = "\n".join([mine[changed[0]]] + ["%s: %s" % (FIELDS[i], mine[i])
                                                  for i in range(changed[0] + 1, changed[-1] + 1)])
        if at == m["replacement"]:
            problems.append("mutant %s: its replacement %r is the text at its location" % (m["id"], at))
        if (at, m["replacement"], m["mutatorName"]) != (want_at, want_by, ", ".join(FIELDS[i] for i in changed)):
            problems.append("mutant %s: %r at %r replaced by %r; expected %r at %r by %r" % (
                m["id"], m["mutatorName"], at, m["replacement"], ", ".join(FIELDS[i] for i in changed), want_at,
                want_by))
    return problems


def main():
    bin_dir, repo, cache = sys.argv[1:4]
    try:
        import jsonschema
    except ImportError:
        if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
            os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
        print("not run: the jsonschema module (python3-jsonschema) is missing")
        sys.exit(SKIP)
    schema = json.load(open(schema_file(cache), encoding="utf-8"))
    tool = os.path.join(bin_dir, "quorvel-compare")
    examples = os.path.join(repo, "examples", "dialogues")
    problems = []
    with tempfile.TemporaryDirectory() as work:
        odd = os.path.join(work, 'a"b\\c x\xc0\xafy'.encode("latin-1").decode("utf-8", "surrogateescape"))
        with open(odd, "wb") as f:
            f.write(b"10\r\n\x00\xff\xc3\xa9\n12\n")
        suites = [
            [examples, odd, "-e", r"0\n1\n0.1\n20\n\n", examples + "/basic"],  # a name given twice
            ["-e", "x", "-e", "y"],  # every dialogue fails the same way: all Survived
        ]
        for args in suites:
            _, out, _ = run([tool, "-f", "mutation-testing"] + args)
            records = [json.loads(line) for line in run([tool, "-f", "json"] + args)[1].splitlines()]
            runs = [r for r in records if "dialogue" in r]
            try:
                report = json.loads(out)
                jsonschema.validate(report, schema)
            except (ValueError, jsonschema.ValidationError) as e:
                problems.append("%s: %s" % (args, str(e)[:500]))
                continue
            tests = [t for f in report["testFiles"].values() for t in f["tests"]]
            if [t["id"] for t in tests] != [str(i + 1) for i in range(len(runs))]:
                problems.append("%s: tests %r" % (args, tests))
            if len(report["testFiles"]) != len(runs):
                problems.append("%s: %d test files for %d dialogues" % (args, len(report["testFiles"]), len(runs)))
            table = report["files"]["quorvel_0100.profile"]
            problems += ["%s: %s" % (args, p) for p in check_mutants(table, profiles(repo))]
            mutants = {m["id"]: m for m in table["mutants"]}
            if sorted(mutants) != sorted(r["program"] for r in runs[0]["runs"] if r["program"] != "0100"):
                problems.append("%s: mutants %r" % (args, sorted(mutants)))
            for code, m in mutants.items():
                killers = [str(i + 1) for i, r in enumerate(runs)
                           if any(x["program"] == code and x["verdict"] == "told_apart" for x in r["runs"])]
                if m["killedBy"] != killers or m["status"] != ("Killed" if killers else "Survived"):
                    problems.append("%s: mutant %s %s by %r, the JSON report %r" % (args, code, m["status"],
                                                                                    m["killedBy"], killers))
        _, out, _ = run([tool, "-f", "mutation-testing", odd])
        source = list(json.loads(out)["testFiles"].values())[0]["source"]
        # As the page shows a dialogue: line ends as they are, other bytes
        # that are not text as \xHH.
        if source != "10\\x0d\n\\x00\\xff\xe9\n12\n":
            problems.append("the source of a dialogue with odd bytes: %r" % source)
        # A regular file on standard input is the dialogue from where its
        # descriptor stands, a large one (read again by each run) too.
        big = os.path.join(work, "big")
        with open(big, "wb") as f:
            f.write(b"not this\n10\n12\n0.3\n20\n\n" + b" " * (100 << 10))
        with open(big, "rb") as f:
            f.seek(len(b"not this\n"))
            _, out, _ = run([tool, "-f", "mutation-testing", "-"], stdin=f)
        source = list(json.loads(out)["testFiles"].values())[0]["source"]
        if not source.startswith("10\n12\n0.3\n") or "(102414 bytes in all)" not in source:
            problems.append("the source of standard input read from its offset: %r" % source[:40])
    for p in problems:
        print("FAILED " + p)
    print("mutation report: %d problems" % len(problems))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
