#!/usr/bin/env python3
"""quorvel-compare --stream as a generator's script drives it: JSON Lines in,
one record out per line, in order.

- Each dialogue's record holds the verdicts, endings, places, exit statuses
  and byte counts the JSON format gives for the same dialogue (and, with
  explain or -x, the same first differences), under its own max_rows and
  strict as under -m and --strict; its mask has bit i for the i-th variant
  of the head's list, and its told_apart lists the same codes.
- The answers are the same bytes with one process and with two workers.
- Each malformed line gets an error record with its number, in its place,
  and the lines after it are judged; the summary counts them as troubles.
- A line far longer than the longest line is an error of its own, read past
  in bounded memory, and a long stream of dialogues runs in bounded memory.

usage: stream_test.py BIN_DIR REPO_DIR [--memory-limit KIB] [--sanitized]
"""
import argparse
import base64
import json
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tool_run import run  # noqa: E402

LONGEST_LINE = 1 << 20


def line(**fields):
    return (json.dumps(fields) + "\n").encode()


def dialogues(repo):
    """The example dialogues and generated ones, some with odd bytes."""
    found = []
    examples = os.path.join(repo, "examples", "dialogues")
    for name in sorted(os.listdir(examples)):
        found.append(open(os.path.join(examples, name), "rb").read())
    r = random.Random(26)
    values = ["0", "1", "-1", "0.01", "0.005", "10", "12", "0.3", "20", "100", "101", "1e10", "16777216", "x", "",
              " 5", "99.995", "2147483648", "0.1"]
    for _ in range(40):
        found.append("".join(r.choice(values) + "\n" for _ in range(r.randint(0, 7))).encode())
    found += [b"10\n12\n0.3\n20\n", b"\x00\xff\r\n10", b"1\n2\n0.01\n5\n\n"]
    return found


def json_runs(tool, texts, args, differences):
    """The runs of each dialogue as the JSON format gives them."""
    with tempfile.TemporaryDirectory() as work:
        paths = []
        for i, t in enumerate(texts):
            paths.append(os.path.join(work, "d%03d" % i))
            with open(paths[-1], "wb") as f:
                f.write(t)
        _, out, _ = run([tool, "-f", "json", "-j", "1"] + args + ["--"] + paths)
    records = [json.loads(x) for x in out.splitlines()]
    runs = [r["runs"] for r in records if "dialogue" in r]
    if not differences:
        for rs in runs:
            for x in rs:
                del x["difference"]
    return runs, records[-1]["summary"]["reference_stopped"]


def check_records(records, expected_runs, variants, what):
    problems = []
    if len(records) != len(expected_runs):
        return ["%s: %d records for %d dialogues" % (what, len(records), len(expected_runs))]
    for i, (r, runs) in enumerate(zip(records, expected_runs)):
        if r.get("id") != i:
            problems.append("%s: record %d has id %r" % (what, i, r.get("id")))
        if r.get("runs") != runs:
            problems.append("%s: dialogue %d: runs %r, the JSON format %r" % (what, i, r.get("runs"), runs))
            continue
        told = [x["program"] for x in runs if x["verdict"] == "told_apart"]
        if r["told_apart"] != told:
            problems.append("%s: dialogue %d: told_apart %r, runs %r" % (what, i, r["told_apart"], told))
        mask = sum(1 << variants.index(code) for code in told)
        if r["mask"] != mask:
            problems.append("%s: dialogue %d: mask %d, expected %d" % (what, i, r["mask"], mask))
    return problems


def stream(tool, args, data, **kw):
    status, out, err = run([tool, "--stream"] + args, stdin=data, **kw)
    records = [json.loads(x) for x in out.splitlines()]
    return status, records, err


def faithful(tool, repo):
    """The records against the JSON format, under each way of asking."""
    problems = []
    texts = dialogues(repo)
    plain = b"".join(line(id=i, base64=base64.b64encode(t).decode()) for i, t in enumerate(texts))
    for args, extra, json_args, differences in [
        ([], {}, [], False),
        (["-x"], {}, [], True),
        ([], {"explain": True}, [], True),
        (["-m", "3", "--strict"], {}, ["-m", "3", "--strict"], False),
        ([], {"max_rows": 3, "strict": True}, ["-m", "3", "--strict"], False),
        (["-m", "3"], {"max_rows": 0}, ["-m", "0"], False),
    ]:
        data = plain if not extra else b"".join(
            line(id=i, base64=base64.b64encode(t).decode(), **extra) for i, t in enumerate(texts))
        expected, stopped = json_runs(tool, texts, json_args, differences)
        outputs = {}
        for jobs in ("1", "2"):
            status, records, err = stream(tool, args + ["-j", jobs], data)
            what = "%s %s -j %s" % (args, extra, jobs)
            head, body, summary = records[0], records[1:-1], records[-1]
            problems += check_records(body, expected, head["variants"], what)
            told = sorted({c for r in body for c in r["told_apart"]})
            if summary != {"summary": {"dialogues": len(texts), "told_apart": told,
                                       "not_told_apart": [v for v in head["variants"] if v not in told],
                                       "troubles": 0, "reference_stopped": stopped,
                                       "exit_status": 0 if len(told) == 15 else 1}}:
                problems.append("%s: summary %r" % (what, summary))
            if status != summary["summary"]["exit_status"] or err:
                problems.append("%s: exit status %d, stderr %r" % (what, status, err))
            outputs[jobs] = records
        if outputs["1"] != outputs["2"]:
            problems.append("%s %s: -j 1 and -j 2 answer differently" % (args, extra))
    # The text of a line is its UTF-8 bytes; ids are given back as they came.
    status, records, _ = stream(tool, [], line(id="é\"x", text="10\n12\n0.3\n20\n\n") +
                                b'{"text":"1\\u00e9\\n","id":-1.5e3}\n' + b'{"base64":"","id":null}\n')
    if [r.get("id") for r in records[1:-1]] != ["é\"x", -1500, None]:
        problems.append("ids given back as %r" % [r.get("id") for r in records[1:-1]])
    return problems


# (the line, the error it gets: a beginning of it)
MALFORMED = [
    (b"", "an empty line"),
    (b"   \r", "an empty line"),
    (b"not json", "not a JSON object"),
    (b"[1, 2]", "not a JSON object"),
    (b'{"id": 1}', 'no "text" or "base64"'),
    (b'{"id": 1, "text": "a", "base64": "YQ=="}', 'both "text" and "base64"'),
    (b'{"text": "a", "text": "b"}', '"text" given twice'),
    (b'{"text": "a", "maxrows": 5}', 'no field "maxrows"'),
    (b'{"text": 5}', '"text" is not a JSON string'),
    (b'{"text": "a\\q"}', '"text" is not a JSON string'),
    (b'{"text": "a\\ud800"}', '"text" is not a JSON string'),
    (b'{"text": "\xff"}', '"text" is not a JSON string'),
    # Bytes that are no UTF-8: a surrogate, overlong forms, past U+10FFFF, a
    # lone continuation byte, a character cut short.
    (b'{"text": "\xed\xa0\x80"}', '"text" is not a JSON string'),
    (b'{"text": "\xed\xbf\xbf"}', '"text" is not a JSON string'),
    (b'{"text": "\xc0\xaf"}', '"text" is not a JSON string'),
    (b'{"text": "\xe0\x80\xaf"}', '"text" is not a JSON string'),
    (b'{"text": "\xf0\x80\x80\xaf"}', '"text" is not a JSON string'),
    (b'{"text": "\xf4\x90\x80\x80"}', '"text" is not a JSON string'),
    (b'{"text": "a\x80"}', '"text" is not a JSON string'),
    (b'{"text": "\xe2\x82"}', '"text" is not a JSON string'),
    (b'{"text": "a\tb"}', '"text" is not a JSON string'),
    (b'{"base64": "YQ="}', '"base64" is not a string of base64'),
    (b'{"base64": "Y=Q="}', '"base64" is not a string of base64'),
    (b'{"text": "a", "max_rows": -1}', '"max_rows" is not a count of rows'),
    (b'{"text": "a", "max_rows": 2.5}', '"max_rows" is not a count of rows'),
    (b'{"text": "a", "strict": 1}', '"strict" is not true or false'),
    (b'{"text": "a", "id": {"x": 1}}', '"id" is not a string, a number or null'),
    (b'{"text": "a"} {"text": "b"}', "more after the JSON object"),
    (b'{"text": "a",}', "not valid JSON"),
    (b'{"text": "a"', "not valid JSON"),
]


def malformed(tool):
    """An error record for each bad line, in its place, and the stream goes on."""
    problems = []
    good = line(id="good", text="10\n12\n0.3\n20\n\n")
    data = good + b"".join(bad + b"\n" + good for bad, _ in MALFORMED)
    for jobs in ("1", "2"):
        status, records, err = stream(tool, ["-j", jobs], data)
        body = records[1:-1]
        if len(body) != 1 + 2 * len(MALFORMED):
            problems.append("-j %s: %d records for %d lines" % (jobs, len(body), 1 + 2 * len(MALFORMED)))
            continue
        for k, (bad, error) in enumerate(MALFORMED):
            r = body[1 + 2 * k]
            if r.get("line") != 2 + 2 * k or not r.get("error", "").startswith(error) or "mask" in r:
                problems.append("-j %s: line %r: %r, expected error %r on line %d" % (jobs, bad, r, error, 2 + 2 * k))
            if body[2 + 2 * k].get("id") != "good" or body[2 + 2 * k].get("mask") != 16536:
                problems.append("-j %s: the line after %r: %r" % (jobs, bad, body[2 + 2 * k]))
        summary = records[-1]["summary"]
        if summary["troubles"] != len(MALFORMED) or summary["dialogues"] != 1 + len(MALFORMED) or status != 2:
            problems.append("-j %s: summary %r, exit status %d" % (jobs, summary, status))
        if err:
            problems.append("-j %s: stderr %r" % (jobs, err))
    # The last line needs no line end; a line just within the bound is judged.
    within = b'{"id":1,"text":"' + b" " * (LONGEST_LINE - 25) + b'"}'
    status, records, _ = stream(tool, [], within + b"\n" + b'{"id":2,"text":"1"}')
    if [r.get("id") for r in records[1:-1]] != [1, 2] or any("error" in r for r in records):
        problems.append("a line of %d bytes and a last line without its end: %r" % (len(within), records[1:-1]))
    return problems


def measured(tool, args, stdin_path, timeout=50, cap=128 << 20):
    """(exit status, records, stderr, peak memory in KiB) under GNU time."""
    with tempfile.NamedTemporaryFile() as peak, open(stdin_path, "rb") as f:
        status, out, err = run(["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name, tool, "--stream"] + args,
                               stdin=f, timeout=timeout, cap=cap)
        return status, out, err, int(open(peak.name).read().split()[-1])


def bounded(tool, memory_limit):
    """A line of 32 MiB among small dialogues, and 30,000 dialogues."""
    problems = []
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "stream")
        small = line(text="10\n12\n0.3\n20\n\n")
        with open(path, "wb") as f:
            f.write(small + b'{"text":"' + b"1\\n" * (16 << 20) + b'"}\n' + small)
        for jobs in ("1", "2"):
            status, out, err, peak = measured(tool, ["-j", jobs], path)
            records = [json.loads(x) for x in out.splitlines()]
            errors = [(r["line"], r["error"]) for r in records if "error" in r]
            if errors != [(2, "a line longer than 1048576 bytes")] or len(records) != 5 or status != 2 or err:
                problems.append("-j %s: a line of 32 MiB: %r, status %d, stderr %r" % (jobs, errors, status, err))
            if memory_limit and peak > memory_limit:
                problems.append("-j %s: a line of 32 MiB: peak memory %d KiB" % (jobs, peak))
        with open(path, "wb") as f:
            f.write(small * 30000)
        status, out, err, peak = measured(tool, ["-j", "2"], path)
        if out.count(b"\n") != 30002 or status != 1 or err:
            problems.append("30,000 dialogues: %d lines out, status %d, stderr %r" % (out.count(b"\n"), status, err))
        if memory_limit and peak > memory_limit:
            problems.append("30,000 dialogues: peak memory %d KiB" % peak)
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin_dir")
    ap.add_argument("repo_dir")
    ap.add_argument("--memory-limit", type=int, default=0, help="KiB; 0: not measured")
    ap.add_argument("--sanitized", action="store_true", help="a build under the sanitizers (nothing changes)")
    args = ap.parse_args()
    tool = os.path.join(args.bin_dir, "quorvel-compare")
    problems = faithful(tool, args.repo_dir) + malformed(tool) + bounded(tool, args.memory_limit)
    for p in problems:
        print("FAILED " + p[:2000])
    print("stream: %d problems" % len(problems))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
