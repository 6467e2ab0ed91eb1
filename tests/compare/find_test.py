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
- Under a budget in dialogues: the same seed writes the same bytes with one
  worker and with two while another process keeps a core busy, and with the
  built-in value lists given as a file (examples/values/built-in.values);
  with --values none the files are checked as above. Its log holds an event
  for each variant first told apart, as the report's figures give it, for
  each file written, and an end with its reason; its text says what each
  variant took and that the budget ended the search before its goal.

usage: find_test.py BIN_DIR REPO_DIR [--budget SECONDS] [--part search|budgets] [--scale S]
"""
import argparse
import json
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import faithful_test  # noqa: E402  (the programs run as processes)
from tool_run import run, start  # noqa: E402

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
                           timeout=min(50, budget + 40))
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


def find_files(tool, folder, args):
    """(exit status, stdout, stderr, {name: bytes}) of a search into a new folder."""
    status, out, err = run([tool, "--find", folder] + args, timeout=50)
    files = {n: open(os.path.join(folder, n), "rb").read() for n in sorted(os.listdir(folder))} \
        if os.path.isdir(folder) else {}
    return status, out, err, files


def budgets(bin_dir, repo, work, scale):
    """The search under a budget in dialogues, its log and its text; scale:
    a share of the dialogues, for a slower build."""
    tool = os.path.join(bin_dir, "quorvel-compare")
    problems = []
    builtin = os.path.join(repo, "examples", "values", "built-in.values")
    for seed, count in ((2, int(8000 * scale)), (5, int(15000 * scale))):
        common = ["--seed", str(seed), "--budget-dialogues", str(count), "-f", "json"]
        _, _, _, one = find_files(tool, os.path.join(work, "j1-%d" % seed), common + ["-j", "1"])
        # Another process keeps a core busy meanwhile.
        with start([sys.executable, "-c", "while True: pass"]):
            _, _, _, two = find_files(tool, os.path.join(work, "j2-%d" % seed), common + ["-j", "2"])
        _, _, _, listed = find_files(tool, os.path.join(work, "v-%d" % seed), common + ["--values", builtin])
        if not one or one != two or one != listed:
            problems.append("seed %d, %d dialogues: -j 1 wrote %r, -j 2 under load %r, the lists from a file %r"
                            % (seed, count, one, two, listed))

    folder = os.path.join(work, "none")
    log = os.path.join(work, "none.log")
    status, out, err, files = find_files(tool, folder, ["--values", "none", "--budget-dialogues", str(int(20000 * scale)), "--log", log,
                                                        "-f", "json"])
    records = [json.loads(x) for x in out.decode().splitlines()]
    problems += ["--values none: " + p for p in check_run(bin_dir, folder, status, err, records, set(), {})]
    report = [r["find"] for r in records if "find" in r][0]
    events = [json.loads(x) for x in open(log, encoding="utf-8")]
    if not all({"event", "elapsed", "cpu", "judged"} <= set(e) for e in events):
        problems.append("log events without their figures: %r" % events[:3])
    firsts = {e["variant"]: e["judged"] for e in events if e["event"] == "told_apart"}
    wanted = {k: v["judged"] for k, v in report["first_told_apart"].items() if v is not None}
    if firsts != wanted:
        problems.append("the log's first told apart %r, the report's %r" % (firsts, wanted))
    best = [e["count"] for e in events if e["event"] == "best"]
    if not best or best != sorted(set(best)):
        problems.append("the log's best dialogues count %r" % best)
    written = [os.path.basename(e["file"]) for e in events if e["event"] == "written"]
    if written != sorted(files):
        problems.append("the log's files %r, the folder's %r" % (written, sorted(files)))
    end = events[-1]
    if end["event"] != "end" or end["reason"] != report["ended_by"] or end["written"] != len(files):
        problems.append("the log's end %r, the report %r" % (end, report))

    # A budget too small for the goal: the text says so, and what each took.
    status, out, err, files = find_files(tool, os.path.join(work, "small"), ["--budget-dialogues", "300"])
    text = out.decode()
    # The last line, wrapped at 80 columns, as one.
    last = text[text.rindex("find: searched"):].replace("\n    ", " ")
    firsts = [x for x in text.splitlines() if re.match(r"find: \d{4} (first told apart after [\d.]+ s, \d+ "
                                                       r"dialogues? judged|never told apart)$", x)]
    if len(firsts) != 15 or "the budget of 300 dialogues ended the search before" not in last or "found them all;" in last:
        problems.append("a budget of 300 dialogues: %r" % text[-1500:])
    return problems


# Searches that end by themselves, well within their budgets in dialogues:
# (seed, the suite given, the value lists).
SHORTEST_CASES = [
    (2, ["basic"], []),
    (4, ["basic"], []),
    (11, ["basic"], []),
    (2, [], []),
    (5, [], ["--values", "none"]),
    (2, ["basic"], ["--values", "none"]),
]


def told_of(tool, folder):
    """{file name: (variants told apart, whether a run was cut)} of the
    dialogue files of a folder, as the tool judges them."""
    status, out, err = run([tool, "-f", "json", folder], timeout=50)
    result = {}
    for line in out.decode().splitlines():
        record = json.loads(line)
        if "dialogue" in record:
            runs = record["runs"]
            result[os.path.basename(record["dialogue"])] = (
                {r["program"] for r in runs if r["verdict"] == "told_apart"}, any(r["ending"] == "cut" for r in runs))
    return result


def shortest_in_lines(tool, repo, work):
    """A search that ends by itself has shrunk every dialogue it writes: one
    of its lines left out (the end of the input where it was), the dialogue
    no longer tells apart every searched variant it told apart."""
    problems = []
    for case, (seed, given, values) in enumerate(SHORTEST_CASES):
        label = "seed %d from %s%s" % (seed, given or "nothing", " " + " ".join(values) if values else "")
        folder = os.path.join(work, "shortest-%d" % case)
        status, out, err, files = find_files(tool, folder, ["--seed", str(seed), "--budget-dialogues", "300000",
                                                            "-f", "json"] + values +
                                             [os.path.join(repo, "examples", "dialogues", g) for g in given])
        report = [json.loads(x)["find"] for x in out.decode().splitlines() if x.startswith('{"find"')]
        if not report or report[0]["ended_by"] != "done" or not files:
            problems.append("%s: status %d, %r, %r" % (label, status, report, err))
            continue
        searched = set(report[0]["searched"])
        shorter = os.path.join(work, "shorter-%d" % case)
        os.mkdir(shorter)
        for name, data in files.items():
            lines = data.split(b"\n")
            ends = lines[-1] == b""  # the last line ended by a line end
            if ends:
                lines.pop()
            for i in range(len(lines)):
                rest = lines[:i] + lines[i + 1:]
                text = b"\n".join(rest) + (b"\n" if rest and ends else b"")
                with open(os.path.join(shorter, "%s-without-%d" % (name, i + 1)), "wb") as f:
                    f.write(text)
        whole, cut = told_of(tool, folder), told_of(tool, shorter)
        for candidate, (told, was_cut) in sorted(cut.items()):
            name = candidate.split("-without-")[0]
            kept = whole[name][0] & searched
            if not was_cut and kept <= told:
                problems.append("%s: %s still tells apart %s: %r" % (label, candidate, sorted(kept),
                                                                     open(os.path.join(shorter, candidate), "rb").read()))
    return problems


def searches(args, tool, basic, basic_told, work):
    """From basic with two seeds into one folder, and from nothing."""
    problems = []
    folder = os.path.join(work, "found")
    status, err, records = find(tool, folder, 7, args.budget, [basic])
    problems += ["seed 7: " + p for p in check_run(args.bin_dir, folder, status, err, records, basic_told, {})]
    before = {n: open(os.path.join(folder, n), "rb").read() for n in os.listdir(folder)}
    status, err, records = find(tool, folder, 8, args.budget, [basic])
    problems += ["again: " + p for p in check_run(args.bin_dir, folder, status, err, records, basic_told, before)]

    nothing = os.path.join(work, "from-nothing")
    status, err, records = find(tool, nothing, 1, args.budget, [])
    problems += ["from nothing: " + p for p in check_run(args.bin_dir, nothing, status, err, records, set(), {})]
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin_dir")
    ap.add_argument("repo_dir")
    ap.add_argument("--budget", type=float, default=5)
    ap.add_argument("--part", choices=["search", "budgets"], help="only the searches from a suite and from nothing, "
                    "or only those under a budget in dialogues (default: both)")
    ap.add_argument("--scale", type=float, default=1, help="of the budgets in dialogues (default 1)")
    args = ap.parse_args()
    tool = os.path.join(args.bin_dir, "quorvel-compare")
    basic = os.path.join(args.repo_dir, "examples", "dialogues", "basic")
    basic_told = real_told_apart(args.bin_dir, basic) if args.part != "budgets" else set()
    problems = []
    with tempfile.TemporaryDirectory() as work:
        if args.part != "budgets":
            problems += searches(args, tool, basic, basic_told, work)
            problems += shortest_in_lines(tool, args.repo_dir, work)
        if args.part != "search":
            problems += budgets(args.bin_dir, args.repo_dir, work, args.scale)
    for p in problems:
        print("FAILED " + p)
    print("find: %d problems" % len(problems))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
