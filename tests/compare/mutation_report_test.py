#!/usr/bin/env python3
"""quorvel-compare --format mutation-testing against version 2 of the
mutation-testing report schema, the schema file of the npm package
mutation-testing-report-schema, installed with npm into CACHE_DIR at the
first run. Validated with the jsonschema module (Debian's
python3-jsonschema). Besides the schema: every variant a mutant, Killed by
exactly the dialogues that tell it apart in the JSON Lines report, each
dialogue a test whose file's source is its text (as Shown_Lines writes it).

Exits with 77 (not run, the reason on standard output) when npm or the
registry cannot be reached.

usage: mutation_report_test.py BIN_DIR REPO_DIR CACHE_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tool_run import run  # noqa: E402

SKIP = 77
PACKAGE = "mutation-testing-report-schema@2"
SCHEMA = os.path.join("node_modules", "mutation-testing-report-schema", "dist", "src",
                      "mutation-testing-report-schema.json")


def schema_file(cache):
    path = os.path.join(cache, SCHEMA)
    if os.path.exists(path):
        return path
    npm = shutil.which("npm")
    if npm is None:
        print("not run: npm is not installed")
        sys.exit(SKIP)
    os.makedirs(cache, exist_ok=True)
    try:
        done = subprocess.run([npm, "install", "--no-save", "--no-audit", "--no-fund", "--prefix", cache, PACKAGE],
                              capture_output=True, timeout=300)
    except subprocess.TimeoutExpired:
        done = None
    if done is None or done.returncode != 0 or not os.path.exists(path):
        print("not run: npm could not install %s: %s" % (PACKAGE, done.stderr.decode()[-300:] if done else "timeout"))
        sys.exit(SKIP)
    return path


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
            table = report["files"]["quorvel-programs.txt"]
            mutants = {m["id"]: m for m in table["mutants"]}
            if sorted(mutants) != sorted(r["program"] for r in runs[0]["runs"] if r["program"] != "0100"):
                problems.append("%s: mutants %r" % (args, sorted(mutants)))
            for code, m in mutants.items():
                killers = [str(i + 1) for i, r in enumerate(runs)
                           if any(x["program"] == code and x["verdict"] == "told_apart" for x in r["runs"])]
                if m["killedBy"] != killers or m["status"] != ("Killed" if killers else "Survived"):
                    problems.append("%s: mutant %s %s by %r, the JSON report %r" % (args, code, m["status"],
                                                                                    m["killedBy"], killers))
                row = table["source"].splitlines()[m["location"]["start"]["line"] - 1]
                if not row.startswith("quorvel_" + code) or m["replacement"].split(", ")[0] not in row:
                    problems.append("%s: mutant %s placed on %r" % (args, code, row))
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
