#!/usr/bin/env python3
"""quorvel-compare against the sixteen real programs run as processes.

Every dialogue of a corpus (the fuzz seed corpus, the dialogues of the
end-to-end tests, generated ones) is judged by quorvel-compare --format json;
then each program runs as a process on it, and the tool must agree with the
processes on every count:

- for every run not cut by the row limit: the length of standard output,
  the exit status, the failure kind of the standard error line and the line
  its Check_Error report names;
- for every variant: the verdict, which must equal a byte comparison of the
  real standard outputs, exit statuses and failure kinds. A run the tool cut
  is compared on the bytes written until the cut, as the tool says it does.

The corpus can be judged in parts (--part K/N: every N-th dialogue from the
K-th), each a test of its own.

usage: faithful_test.py BIN_DIR REPO_DIR [--generated N] [--seed S] [--part K/N]
"""
import argparse
import concurrent.futures
import json
import os
import random
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "differential"))
import compare_with_model  # noqa: E402  (its dialogue generator)
from tool_run import run, start  # noqa: E402

REPORT = re.compile(rb"^(quorvel_\d{4}): (\w+)(?: at (quorvel_\d{4}):(\d+))?\n$")


def e2e_dialogues(repo):
    """The four inputs the end-to-end tests give, as whole dialogues."""
    found = set()
    quoted = r'"((?:[^"\\]|\\.)*)"'
    four = re.compile(r"\{\s*" + r",\s*".join([quoted] * 4) + r"\s*[,}]")
    call = re.compile(r"Dialogue\(\s*" + r",\s*".join([quoted] * 4) + r"\s*\)")
    for name in sorted(os.listdir(os.path.join(repo, "tests", "e2e"))):
        text = open(os.path.join(repo, "tests", "e2e", name), encoding="utf-8").read()
        for m in list(four.finditer(text)) + list(call.finditer(text)):
            values = [v.encode().decode("unicode_escape") for v in m.groups()]
            found.add(("\n".join(values) + "\n\n").encode("latin-1"))
    return sorted(found)


def corpus(repo, generated, seed):
    seen, out = set(), []

    def add(data):
        if data not in seen:
            seen.add(data)
            out.append(data)

    fuzz = os.path.join(repo, "fuzz", "corpus")
    for target in sorted(os.listdir(fuzz)):
        if target == "reader":
            continue
        for name in sorted(os.listdir(os.path.join(fuzz, target))):
            add(open(os.path.join(fuzz, target, name), "rb").read())
    for data in e2e_dialogues(repo):
        add(data)
    rng = random.Random(seed)
    for _ in range(generated):
        add(compare_with_model.dialogue(rng))
    return out


def run_real(path, dialogue_file, cut_at):
    """stdout, stderr, status; when cut_at is not None, the first cut_at
    bytes of stdout, and the run is then stopped (its stderr and status
    are not kept). An output past 64 MiB is cut there too."""
    limit = cut_at if cut_at is not None else 1 << 26
    with open(dialogue_file, "rb") as stdin:
        with start([path], stdin=stdin, cap=limit) as proc:
            out = bytearray()
            while len(out) < limit:
                chunk = proc.read(limit - len(out))
                if not chunk:
                    break
                out += chunk
            if cut_at is None and len(out) < limit:
                _, err = proc.communicate()
                return bytes(out), err, proc.returncode
        return bytes(out), b"", proc.returncode


def ending_of(stderr, status, program):
    """The failure kind and place from the standard error line."""
    if status == 0 and stderr == b"":
        return "complete", None
    m = REPORT.match(stderr)
    if not m or m.group(1).decode() != program:
        return "unreadable report %r" % stderr, None
    place = int(m.group(4)) if m.group(4) else None
    return m.group(2).decode(), place


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin_dir")
    ap.add_argument("repo_dir")
    ap.add_argument("--generated", type=int, default=300)
    ap.add_argument("--seed", type=int, default=10)
    ap.add_argument("--part", default="0/1", help="K/N: only every N-th dialogue, from the K-th")
    args = ap.parse_args()
    k, n = map(int, args.part.split("/"))
    dialogues = corpus(args.repo_dir, args.generated, args.seed)[k::n]
    tool = os.path.join(args.bin_dir, "quorvel-compare")
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        for i, data in enumerate(dialogues):
            with open(os.path.join(folder, "d%05d" % i), "wb") as f:
                f.write(data)
        # A low row limit, so that cut runs are part of the test too.
        status, out, err = run([tool, "--format", "json", "--max-rows", "3000", folder], stdin=None)
        if status not in (0, 1) or err:
            sys.exit("quorvel-compare failed (%d): %r" % (status, err))
        records = [json.loads(line) for line in out.splitlines()]
        judged = [r for r in records if "dialogue" in r]
        if len(judged) != len(dialogues):
            sys.exit("%d dialogues judged of %d" % (len(judged), len(dialogues)))

        def check(i):
            record = judged[i]
            name = os.path.join(folder, "d%05d" % i)
            if record["dialogue"] != name:
                return ["record %d names %s" % (i, record["dialogue"])]
            runs = {r["program"]: r for r in record["runs"]}
            real = {}
            found = []
            for code, run in runs.items():
                program = "quorvel_" + code
                cut = run["ending"] == "cut"
                out, err, status = run_real(os.path.join(args.bin_dir, program), name,
                                            run["bytes"] if cut else None)
                real[code] = (out, status, ending_of(err, status, program), cut)
                if cut:
                    if len(out) != run["bytes"]:
                        found.append("%s %s: cut at %d bytes, the program wrote only %d"
                                     % (name, program, run["bytes"], len(out)))
                    continue
                kind, place = real[code][2]
                facts = (len(out), status, kind, place)
                said = (run["bytes"], run["exit_status"], run["ending"], run["place"])
                if facts != said:
                    found.append("%s %s: the program gave %s, the tool says %s" % (name, program, facts, said))
            ref = real["0100"]
            for code, run in runs.items():
                if code == "0100":
                    continue
                var = real[code]
                if ref[3] or var[3]:
                    agree = ref[3] and var[3] and ref[0] == var[0]
                else:
                    agree = ref[0] == var[0] and ref[1] == var[1] and ref[2][0] == var[2][0]
                if agree != (run["verdict"] == "agrees"):
                    found.append("%s %s: the processes %s, the tool says %s"
                                 % (name, code, "agree" if agree else "differ", run["verdict"]))
            return found

        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            for found in pool.map(check, range(len(dialogues))):
                problems += found
    for p in problems[:20]:
        print(p)
    print("faithful: %d dialogues, %d pairs, %d problems" % (len(dialogues), 15 * len(dialogues), len(problems)))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
