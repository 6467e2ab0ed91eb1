#!/usr/bin/env python3
"""quorvel-compare --find as a user's script runs it, each dialogue it writes
checked against the sixteen real programs run as processes.

- From the example dialogue "basic" (which tells apart four variants), with
  a fixed seed: the search writes found-NN files and nothing else into the
  folder; the real programs tell apart, on the files written, every variant
  the tool's report says they do, and together with "basic" all fifteen.
- The same folder again, another seed: the files there stay as they were,
  the new ones take the next free names.
- From nothing, under a short budget: whatever is written is checked the
  same way, and what the tool says it did not find is what the files miss.

usage: find_test.py BIN_DIR REPO_DIR [--budget SECONDS]
"""
import argparse
import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import faithful_test  # noqa: E402  (the programs run as processes)
from tool_run import run  # noqa: E402

CODES = ["%d%d%d%d" % (a, b, c, d) for a in (0, 1) for b in (0, 1) for c in (0, 1) for d in (0, 1)]
VARIANTS = [c for c in CODES if c != "0100"]


def real_told_apart(bin_dir, path):
    """The variants the real programs tell apart on a dialogue file: other
    standard output bytes, exit status or failure kind than the reference."""
    results = {}
    for code in CODES:
        program = "quorvel_" + code
        out, err, status = faithful_test.run_real(os.path.join(bin_dir, program), path, None)
        results[code] = (out, status, faithful_test.ending_of(err, status, program)[0])
    return {c for c in VARIANTS if results[c] != results["0100"]}


def find(tool, folder, seed, budget, given):
    status, out, err = run([tool, "--find", folder, "--seed", str(seed), "--budget", str(budget), "-f", "json"] + given,
                           timeout=budget + 40)
    records = [json.loads(line) for line in out.decode().splitlines()]
    return status, err, records


def check_run(bin_dir, folder, status, err, records, given_told, before):
    """Problems with one run's report and files."""
    problems = []
    if err:
        problems.append("standard error %r" % err)
    names = sorted(os.listdir(folder))
    if any(not n.startswith("found-") for n in names):
        problems.append("the folder holds %r" % names)
    for name, data in before.items():
        if open(os.path.join(folder, name), "rb").read() != data:
            problems.append("%s was changed" % name)
    dialogues = [r for r in records if "dialogue" in r]
    summary = [r["summary"] for r in records if "summary" in r]
    report = [r["find"] for r in records if "find" in r]
    if not report or len(report[0]) == 0:
        return problems + ["no find record in %r" % records[-2:]]
    report = report[0]
    new = [n for n in names if n not in before]
    if report["written"] != len(new) or len(dialogues) != len(new):
        problems.append("%d written, %d files new, %d dialogues reported" % (report["written"], len(new), len(dialogues)))
    told = set(given_told)
    for record in dialogues:
        path = record["dialogue"]
        claimed = {r["program"] for r in record["runs"] if r["verdict"] == "told_apart"}
        real = real_told_apart(bin_dir, path)
        if claimed != real:
            problems.append("%s: the tool says %s told apart, the programs %s" % (path, sorted(claimed), sorted(real)))
        told |= real
    if set(report["found"]) - told:
        problems.append("found %s, but the files tell apart only %s" % (report["found"], sorted(told)))
    missing = set(VARIANTS) - told
    if set(report["not_found"]) != missing - set(given_told):
        problems.append("not found %s, but the files miss %s" % (report["not_found"], sorted(missing)))
    if status != (0 if not missing else 1):
        problems.append("exit status %d with %s missing" % (status, sorted(missing)))
    if summary and summary[0]["dialogues"] != len(new):
        problems.append("summary %r" % summary[0])
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin_dir")
    ap.add_argument("repo_dir")
    ap.add_argument("--budget", type=float, default=5)
    args = ap.parse_args()
    tool = os.path.join(args.bin_dir, "quorvel-compare")
    basic = os.path.join(args.repo_dir, "examples", "dialogues", "basic")
    basic_told = real_told_apart(args.bin_dir, basic)
    problems = []
    with tempfile.TemporaryDirectory() as work:
        folder = os.path.join(work, "found")
        status, err, records = find(tool, folder, 7, args.budget, [basic])
        problems += ["seed 7: " + p for p in check_run(args.bin_dir, folder, status, err, records, basic_told, {})]
        before = {n: open(os.path.join(folder, n), "rb").read() for n in os.listdir(folder)}
        status, err, records = find(tool, folder, 8, args.budget, [basic])
        problems += ["again: " + p for p in check_run(args.bin_dir, folder, status, err, records, basic_told, before)]

        nothing = os.path.join(work, "from-nothing")
        status, err, records = find(tool, nothing, 1, args.budget, [])
        problems += ["from nothing: " + p for p in check_run(args.bin_dir, nothing, status, err, records, set(), {})]
    for p in problems:
        print("FAILED " + p)
    print("find: %d problems" % len(problems))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
