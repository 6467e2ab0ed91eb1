#!/usr/bin/env python3
"""Runs the built programs and the executable model on the same generated
dialogues and compares standard output, standard error and exit status byte
for byte. Deterministic for a given seed.

usage: compare_with_model.py BIN_DIR [--cases N] [--seed S] [--jobs J]
"""
import argparse
import multiprocessing
import os
import random
import tempfile
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "model"))
sys.path.insert(0, os.path.join(HERE, "..", "compare"))
import quorvel_model  # noqa: E402
from tool_run import run, WroteTooMuch  # noqa: E402

PROGRAMS = sorted(quorvel_model.PROGRAMS)

# Values with a story: bounds of the tests, halves, values near the hundredths
# and near the conversion limits, and the catalogue's own inputs.
SPECIAL = [
    "0", "-0", "0.0", "+0", "-0.01", "0.01", "0.0099999999", "0.009999999", "0.005", "0.001", "-0.001",
    "100", "100.000001", "100.00001", "-5", "150", "200", "12.5", "6", "25", "20", "10", "15", "0.5",
    "0.3", ".3", "0.1", "0.6", "0.4", "0.333", "0.53", "0.52", "0.58", "0.59", "0.7", "1.05", "2.09",
    "2.5", "2.375", "0.125", "1e1", "1E1", "10.0000001", "10.000001", "262144", "262145", "100000",
    "100001", "16777216", "13123511", "13123513", "21474834", "21474835", "21474836", "-21474837",
    "-21474838", "167772.17", "1234567890", "3.4E38", "1e-45", "-1e-50", "1e38", "99.995", "9.999",
]

GARBAGE = ["abc", "-", ".", "- 5", "E5", "inf", "nan", "\r", "1E39", "\x00", "\xff7", "12abc", "12,50",
           "10 20", "0x10", "12E", "12e+", "1_000", "16#FF#", "  \t 7", "5.", ".5", "1e99999999999999999999",
           "1e-99999999999999999999"]


def number(rng):
    r = rng.random()
    if r < 0.35:
        return rng.choice(SPECIAL)
    if r < 0.6:
        return str(rng.randint(-20, 2000))
    if r < 0.85:
        return "%.*f" % (rng.randint(0, 4), rng.uniform(-10, 5000))
    return "%de%d" % (rng.randint(1, 999), rng.randint(-6, 6))


def small_table(rng):
    """Four inputs that give a table of modest size in every program."""
    first = rng.choice([0, 0, 1, 5, 10, 99, 0.25, 100000, 262144, 13123511, 1234567890, 21474834])
    span = rng.choice([0, 0.3, 1, 2, 2.5, 5, 10, 30])
    stride = rng.choice([0.01, 0.1, 0.3, 0.333, 0.5, 0.6, 1, 1.5, 2.56, 3])
    while span / stride > 1500:
        stride *= 10
    tax = rng.choice([0, 5, 6, 10, 12.5, 20, 25, 33.3, 100])
    return [repr(first) if isinstance(first, float) else str(first), repr(first + span), repr(stride), repr(tax)]


def dialogue(rng):
    lines = []
    if rng.random() < 0.5:
        values = small_table(rng)
    else:
        values = [number(rng) for _ in range(4)]
    for v in values:
        # Refused or odd values before the real one, blank lines, blanks.
        for _ in range(rng.choice([0, 0, 0, 1, 2])):
            lines.append(number(rng))
        if rng.random() < 0.1:
            lines.append("")
        text = v
        if rng.random() < 0.1:
            text = "  " + text
        if rng.random() < 0.1:
            text += rng.choice([" 7", "abc", "\r", " \t", ",5"])
        lines.append(text)
    if rng.random() < 0.1:
        lines.insert(rng.randrange(len(lines) + 1), rng.choice(GARBAGE))
    data = "\n".join(lines)
    ending = rng.random()
    if ending < 0.7:
        data += "\n\n"
    elif ending < 0.8:
        data += "\n"
    elif ending < 0.9:
        pass
    else:
        data = data[: rng.randrange(len(data) + 1)]
    if rng.random() < 0.05:
        data = data.replace("\n", "\r\n")
    return data.encode("latin-1")


def run_limited(path, data, limit=200000):
    """Runs a program on data (a file on its standard input): stdout, stderr,
    status; None when it writes more than limit bytes to stdout. (The
    runner's cap counts stderr too, which holds one short line.)"""
    with tempfile.TemporaryFile() as stdin:
        stdin.write(data)
        stdin.seek(0)
        try:
            status, out, err = run([path], stdin=stdin, cap=limit + 4096)
        except WroteTooMuch:
            return None
    return (out, err, status) if len(out) <= limit else None


def compare_case(job):
    """Runs one dialogue through every program and the model; returns the
    case's counts and the reports of its mismatches."""
    bin_dir, i, data = job
    passed = failed = skipped = 0
    reports = []
    for program in PROGRAMS:
        # Tables of many thousands of rows are left to the end-to-end
        # tests: the model takes its time over every row.
        got = run_limited(os.path.join(bin_dir, program), data)
        if got is None:
            skipped += 1
            continue
        want = quorvel_model.run(program, data)
        if got == want:
            passed += 1
            continue
        failed += 1
        report = ["MISMATCH %s case %d input %r" % (program, i, data)]
        if got[0] != want[0]:
            a, b = got[0].decode("latin-1"), want[0].decode("latin-1")
            k = next((j for j in range(min(len(a), len(b))) if a[j] != b[j]), min(len(a), len(b)))
            report.append("  stdout differs at %d: program %r / model %r" % (k, a[k - 80:k + 80], b[k - 80:k + 80]))
        if got[1:] != want[1:]:
            report.append("  program: %r %d / model: %r %d" % (got[1], got[2], want[1], want[2]))
        reports.append("\n".join(report))
    return passed, failed, skipped, reports


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin_dir")
    ap.add_argument("--cases", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="worker processes (default: one a core)")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    # The dialogues are drawn in order before any runs, so that a seed gives
    # the same cases whatever the number of workers.
    jobs = [(args.bin_dir, i, dialogue(rng)) for i in range(args.cases)]
    with multiprocessing.Pool(max(1, args.jobs)) as pool:
        results = pool.map(compare_case, jobs, chunksize=4)
    passed = sum(r[0] for r in results)
    failed = sum(r[1] for r in results)
    skipped = sum(r[2] for r in results)
    for report in [m for r in results for m in r[3]][:5]:
        print(report)
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
