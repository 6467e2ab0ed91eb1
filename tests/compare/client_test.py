#!/usr/bin/env python3
"""The Python client (python/quorvel.py) against the built quorvel-compare,
as a generator's script uses it:

- judge() gives each dialogue's variants told apart, mask and runs as the
  tool's JSON format does, under the settings of the Judge and of the call;
- judge_many() gives the same verdicts in the same order, whatever its
  window, and the stream stays in step after a loop broken off early or a
  generator that raises;
- a dialogue the tool refuses raises in judge() and is a Verdict with its
  error in judge_many();
- close() gives the tool's summary;
- examples/generators/random_generator.py reaches 15/15.

The checks run in a child of this script, through the test runner's time
limit, so that the tool the client starts is ended with it whatever happens.

usage: client_test.py BIN_DIR REPO_DIR
"""
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from stream_test import json_runs  # noqa: E402
from tool_run import run  # noqa: E402

BASIC = b"10\n12\n0.3\n20\n\n"


def generated(count, seed):
    r = random.Random(seed)
    values = ["0", "1", "-1", "0.01", "0.005", "10", "12", "0.3", "20", "100", "101", "1e10", "x", "", "2.5"]
    return ["".join(r.choice(values) + "\n" for _ in range(r.randint(0, 6))).encode() for _ in range(count)]


def json_format(tool, texts, args):
    """For each dialogue, (the codes told apart, its runs without differences)
    as the JSON format gives them."""
    runs, _ = json_runs(tool, texts, args, differences=False)
    return [(tuple(x["program"] for x in rs if x["verdict"] == "told_apart"), rs) for rs in runs]


def inner(bin_dir, repo):
    sys.path.insert(0, os.path.join(repo, "python"))
    import quorvel
    tool = os.path.join(bin_dir, "quorvel-compare")
    problems = []

    def expect(what, got, wanted):
        if got != wanted:
            problems.append("%s: %r, expected %r" % (what, got, wanted))

    texts = generated(300, 26) + [BASIC]
    plain = json_format(tool, texts, [])
    cut = json_format(tool, texts, ["-m", "2", "--strict"])

    def facts(v):
        return (v.told_apart, v.runs)

    with quorvel.Judge(tool=tool, jobs=1) as j:
        v = j.judge(BASIC)
        expect("judge(BASIC)", (v.told_apart, v.mask, v.error), (("0011", "0101", "1000", "1111"), 16536, None))
        expect("a dialogue as str", facts(j.judge(BASIC.decode())), facts(v))
        expect("the mask", sum(1 << quorvel.VARIANTS.index(c) for c in v.told_apart), v.mask)
        expect("one at a time", [facts(j.judge(t)) for t in texts], plain)
        expect("max_rows and strict of the call", [facts(j.judge(t, max_rows=2, strict=True)) for t in texts], cut)
        for window in (1, 7, 1024):
            j.window = window
            many = list(j.judge_many(iter(texts)))
            expect("judge_many, window %d" % window, [facts(x) for x in many], plain)
            expect("judge_many, window %d: the dialogues" % window, [x.dialogue for x in many], texts)
        expect("judge_many of the call's settings", [facts(x) for x in j.judge_many(texts, max_rows=2, strict=True)],
               cut)
        # A loop broken off, a generator that raises: the next answers are
        # still those of the next dialogues.
        for x in j.judge_many(iter(texts)):
            break
        expect("after a loop broken off", facts(j.judge(texts[5])), plain[5])

        def failing():
            yield BASIC
            yield BASIC
            raise KeyError("the generator's own error")
        try:
            list(j.judge_many(failing()))
            problems.append("a generator's error was not raised")
        except KeyError:
            pass
        expect("after a generator's error", facts(j.judge(texts[7])), plain[7])
        too_long = b"x" * (1 << 20)
        try:
            j.judge(too_long)
            problems.append("judge() of a dialogue too long raised nothing")
        except quorvel.Judge_Error as e:
            expect("judge() of a dialogue too long", str(e), "a line longer than 1048576 bytes")
        many = list(j.judge_many([BASIC, too_long, BASIC]))
        expect("judge_many with a dialogue too long", [(x.error, x.mask) for x in many],
               [(None, 16536), ("a line longer than 1048576 bytes", 0), (None, 16536)])
    summary = j.summary
    expect("the summary", (summary["troubles"], summary["exit_status"]), (2, 2))
    with quorvel.Judge(tool=tool, jobs=2, max_rows=2, strict=True) as j:
        expect("-j 2 -m 2 --strict of the Judge", [facts(x) for x in j.judge_many(texts)], cut)
    # A setting of the call, false too, over the Judge's.
    with quorvel.Judge(tool=tool, jobs=1, explain=True) as j:
        runs = j.judge(BASIC).runs
        expect("explain of the Judge: a first difference in each of the runs",
               (len(runs), [r["program"] for r in runs if "difference" not in r]), (16, []))
        expect("explain=False of the call over the Judge's", [facts(j.judge(t, explain=False)) for t in texts], plain)
        expect("judge_many with explain=False over the Judge's",
               [facts(x) for x in j.judge_many(texts, explain=False)], plain)
    expect("the summary of a clean stream", j.summary["troubles"], 0)
    try:
        quorvel.Judge(tool=os.path.join(bin_dir, "no-such-tool"))
        problems.append("a missing tool raised nothing")
    except quorvel.Judge_Error:
        pass

    status, out, err = run([sys.executable, os.path.join(repo, "examples", "generators", "random_generator.py"),
                            "--seed", "3", "--budget", "20", "--tool", tool], timeout=50)
    if status != 0 or not out.endswith(b"coverage: 15/15\n") or err:
        problems.append("random_generator.py: status %d, %r, stderr %r" % (status, out[-300:], err))
    for p in problems:
        print("FAILED " + p[:1500])
    print("client: %d problems" % len(problems))
    return 1 if problems else 0


def main():
    if sys.argv[1] == "--inner":
        sys.exit(inner(sys.argv[2], sys.argv[3]))
    status, out, err = run([sys.executable, os.path.abspath(__file__), "--inner"] + sys.argv[1:3], timeout=50)
    sys.stdout.write(out.decode(errors="replace"))
    sys.stdout.write(err.decode(errors="replace"))
    sys.exit(status)


if __name__ == "__main__":
    main()
