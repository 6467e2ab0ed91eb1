#!/usr/bin/env python3
"""quorvel-compare as a user's script runs it: options, formats and exit
statuses, one table row per case.

usage: cli_test.py BIN_DIR REPO_DIR
"""
import json
import os
import re
import subprocess
import sys
import tempfile

BASIC = r"10\n12\n0.3\n20\n\n"
BASIC_MARKS = ".    .    .    x    x    .    .    x    .    .    .    .    .    .    x"
CODES = "0000 0001 0010 0011 0101 0110 0111 1000 1001 1010 1011 1100 1101 1110 1111"
BASIC_SUMMARY = "told apart: 4 of 15; not told apart: 0000 0001 0010 0110 0111 1001 1010 1011 1100 1101 1110\n"


def text(*lines):
    return "".join(line + "\n" for line in lines)


def cases(examples):
    # (name, arguments, standard input, exit status, standard output: the
    #  exact text, or a list of regular expressions it must match, standard
    #  error: a list of expressions, each matching one of its lines, in order)
    return [
        ("inline dialogue", ["-e", BASIC], b"", 1,
         text("dialogue  " + CODES, "-e 1      " + BASIC_MARKS) + BASIC_SUMMARY, []),
        ("long option", ["--dialogue=" + BASIC], b"", 1, [r"^-e 1 +\. +\. +\. +x"], []),
        ("standard input", ["-"], b"10\n12\n0.3\n20\n\n", 1,
         text("dialogue  " + CODES, "-         " + BASIC_MARKS) + BASIC_SUMMARY, []),
        ("every variant told apart", [examples], b"", 0, [r"told apart: 15 of 15\n$"], []),
        ("operands in order", ["-e", "x", examples + "/basic", "-e", BASIC], b"", 1,
         [r"\n-e 1 .*\n\S*examples/dialogues/basic .*\n-e 2 "], []),
        ("help", ["--help"], b"", 0, [r"^Usage: quorvel-compare \[OPTIONS\] PATH\.\.\."], []),
        ("help, short", ["-h"], b"", 0, [r"^Usage: "], []),
        ("version", ["--version"], b"", 0, "quorvel-compare 1.0.0\n", []),
        ("version, short", ["-V"], b"", 0, "quorvel-compare 1.0.0\n", []),
        ("no dialogue", [], b"", 2, "", [r"^quorvel-compare: no dialogue given"]),
        ("unknown option, the rest compared", ["--bogus", "-e", BASIC], b"", 2,
         [r"\n-e 1 +\. +\. +\. +x"], [r"^quorvel-compare: --bogus: no such option$"]),
        ("unknown short option", ["-q", "-e", BASIC], b"", 2, [r"-e 1"], [r"^quorvel-compare: -q: no such option$"]),
        ("missing path, the rest compared", ["/nonexistent/d", "-e", BASIC], b"", 2, [r"\n-e 1 "],
         [r"^quorvel-compare: /nonexistent/d: No such file or directory$"]),
        ("bad format", ["--format", "xml", "-e", BASIC], b"", 2, [r"^dialogue "],
         [r"^quorvel-compare: --format: 'xml' is not text, csv or json$"]),
        ("bad row limit", ["--max-rows", "-5", "-e", BASIC], b"", 2, [r"-e 1"], [r"--max-rows: '-5'"]),
        ("row limit without its value", ["-e", BASIC, "-m"], b"", 2, [r"-e 1"], [r"-m: needs a value$"]),
        ("bad jobs", ["-j", "0", "-e", BASIC], b"", 2, [r"-e 1"], [r"--jobs: '0'"]),
        ("explain: a line", ["-x", "-e", BASIC], b"", 1,
         [r"\n    0101 line 9\n      0100 \|       10\.00             2\.00               12\.00\n"
          r"      0101 \|       10\.00             2\.00             12\.00\n",
          r"\n    1000 line 16\n      0100 \|Press ENTER to finish the program\.\n"], []),
        ("explain: a line one output stops inside", ["--explain", "-e", r"-1\n5\n1\n10\n\n"], b"", 1,
         [r"\n    0000 line 4\n      0100 \|Enter first price: ERROR: First price must be at least 0 \(zero\) SEK\n"
          r"      0000 \|Enter first price: Enter last price: Enter stride: Enter tax percent: \n"], []),
        ("explain: one run cut", ["-x", "-m", "5", "-e", r"0\n1e6\n0.01\n10\n\n"], b"", 1,
         [r"\n-e 1 +\.c +\.c +\.c +x  ", r"\n    0011 reference cut at row 6, variant complete\n"], []),
        ("explain: a difference past the kept prefix", ["-x", "-e", r"0\n1000\n0.01\n5\n\n"], b"", 1,
         [r"\n    1000 line 99943\n      0100 \|Press ENTER to finish the program\.\n"
          r"      1000 \|     1000\.00            50\.00             1050\.00\n"], []),
        ("no row limit", ["-m", "0", "-e", r"0\n2000\n0.01\n10\n\n"], b"", 1, [r"\n-e 1 +\. +\. "], []),
        ("strict: nothing more with this reference", ["--strict", "-e", BASIC], b"", 1,
         text("dialogue  " + CODES, "-e 1      " + BASIC_MARKS) + BASIC_SUMMARY, []),
        ("show", ["--show", "-e", BASIC], b"", 1,
         [r"^dialogue .*\n==> -e 1 <==\n--- quorvel_0000\n\nINPUT PART\n",
          r"\n--- quorvel_0100 \(reference\)\n\nINPUT PART\n==========\nEnter first price: Enter last price: "
          r"Enter stride: Enter tax percent: \nTAX TABLE\n",
          r"Press ENTER to finish the program\.\n--- quorvel_0100: complete, exit status 0\n",
          r"\n-e 1 +\. +\. +\. +x"], []),
        ("show a failure", ["--show", "-e", "abc"], b"", 1,
         [r"Enter first price: \n--- quorvel_0100: Data_Error, exit status 1\n"], []),
        ("escapes", ["-e", r"\x31\x30\n12\n0.3\n20\n\n"], b"", 1,
         text("dialogue  " + CODES, "-e 1      " + BASIC_MARKS) + BASIC_SUMMARY, []),
        ("one job", ["-j", "1", examples], b"", 0, [r"told apart: 15 of 15\n$"], []),
        ("csv", ["--format", "csv", "-e", BASIC], b"", 1,
         [r"^dialogue,program,verdict,ending,place,exit_status,bytes,difference,line,reference_text,program_text\n"
          r"-e 1,0000,agrees,complete,,0,599,,,,\n",
          r"\n-e 1,0100,reference,complete,,0,599,,,,\n",
          r"\n-e 1,0101,told_apart,complete,,0,585,line,9,       10\.00             2\.00               12\.00,"
          r"       10\.00             2\.00             12\.00\n"], []),
        ("csv: a failure", ["-f", "csv", "-e", r"-1\nx"], b"", 1,
         [r"\n-e 1,0100,reference,Data_Error,,1,\d+,,,,\n", r"\n-e 1,0000,told_apart,Data_Error,,1,60,line,4,Enter first price: ERROR: First price must be at least 0 \(zero\) SEK,Enter first price: Enter last price: \n"], []),
    ]


def check_json(tool, examples):
    """Every line one JSON object: the head with its version, a record per
    dialogue with sixteen runs, the summary."""
    out = subprocess.run([tool, "--format", "json", examples, "-e", r"10\n12\n1e10\n5\n\n"], capture_output=True)
    records = [json.loads(line) for line in out.stdout.decode().splitlines()]
    problems = []
    head, summary = records[0], records[-1]
    if head.get("version") != 1 or head.get("reference") != "0100" or len(head.get("variants", [])) != 15:
        problems.append("json head: %r" % head)
    if summary.get("summary", {}).get("exit_status") != out.returncode or summary["summary"]["dialogues"] != 6:
        problems.append("json summary: %r (status %d)" % (summary, out.returncode))
    for r in records[1:-1]:
        runs = r["runs"]
        if len(runs) != 16 or [x["verdict"] for x in runs].count("reference") != 1:
            problems.append("json record: %r" % r)
        for x in runs:
            if (x["verdict"] == "agrees") != (x["difference"] is None and x["verdict"] != "reference"):
                if x["verdict"] != "reference":
                    problems.append("json verdict without its difference: %r" % x)
    return problems


def main():
    bin_dir, repo = sys.argv[1], sys.argv[2]
    tool = os.path.join(bin_dir, "quorvel-compare")
    examples = os.path.join(repo, "examples", "dialogues")
    failures = []
    for name, args, stdin, status, want_out, want_err in cases(examples):
        done = subprocess.run([tool] + args, input=stdin, capture_output=True)
        out, err = done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")
        problems = []
        if done.returncode != status:
            problems.append("exit status %d, expected %d" % (done.returncode, status))
        if isinstance(want_out, str):
            if out != want_out:
                problems.append("standard output:\n%s\nexpected:\n%s" % (out, want_out))
        else:
            problems += ["standard output does not match %r:\n%s" % (p, out)
                         for p in want_out if not re.search(p, out, re.M)]
        lines = err.splitlines()
        if len(lines) != len(want_err) or not all(re.search(p, l) for p, l in zip(want_err, lines)):
            problems.append("standard error %r, expected lines matching %r" % (err, want_err))
        if problems:
            failures.append("%s (%s):\n  %s" % (name, " ".join(args), "\n  ".join(problems)))
    failures += check_json(tool, examples)
    for f in failures:
        print("FAILED " + f)
    print("cli: %d cases, %d failed" % (len(cases(examples)) + 1, len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
