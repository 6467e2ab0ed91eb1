#!/usr/bin/env python3
"""A random test generator for the sixteen quorvel programs, judged through
the Python client (import quorvel): it types four values and a last line,
each value a random number of random size and precision or a random word,
keeps going until its dialogues tell apart all fifteen variants or its
budget runs out, and prints its coverage as it grows.

    PYTHONPATH=/usr/lib/python3/dist-packages examples/generators/random_generator.py --seed 1

It knows the dialogue's shape (four values, then ENTER) and nothing of the
programs' ranges.
"""
import argparse
import os
import random
import sys
import time

try:
    import quorvel
except ImportError:  # run from the source tree
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
    import quorvel


def number(r):
    """A number of random size and precision, now and then negative or
    written with an exponent."""
    digits = "".join(r.choice("0123456789") for _ in range(r.randint(1, 10))).lstrip("0") or "0"
    point = r.randint(0, len(digits))
    text = digits[:point] or "0"
    if point < len(digits) or r.random() < 0.3:
        text += "." + (digits[point:] or r.choice("0123456789"))
    if r.random() < 0.1:
        text += "e" + str(r.randint(-40, 40))
    if r.random() < 0.15:
        text = "-" + text
    return text


def word(r):
    return "".join(r.choice("abcxyz +-.,eE0123456789 \t") for _ in range(r.randint(0, 4)))


def dialogue(r):
    values = []
    for _ in range(4):
        for _ in range(r.choice((0, 0, 0, 1, 2))):
            values.append(word(r) if r.random() < 0.5 else number(r))
        values.append(number(r) if r.random() < 0.9 else word(r))
    return ("\n".join(values) + "\n" + r.choice(("", "", "", "x")) + "\n").encode()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--budget", type=float, default=60, help="seconds (default 60)")
    ap.add_argument("--tool", help="the path of quorvel-compare (default: the one on PATH)")
    args = ap.parse_args()
    r = random.Random(args.seed)
    start = time.monotonic()
    seen, judged, shown = 0, 0, 0.0
    first = {}
    with quorvel.Judge(tool=args.tool, max_rows=1000) as judge:
        dialogues = (dialogue(r) for _ in iter(int, 1))
        for v in judge.judge_many(dialogues):
            judged += 1
            new = v.mask & ~seen
            for code in quorvel.codes_of(new):
                first[code] = (time.monotonic() - start, judged, v.dialogue)
            seen |= v.mask
            elapsed = time.monotonic() - start
            if new or elapsed - shown >= 1 or elapsed > args.budget:
                shown = elapsed
                print("%7.2f s %9d dialogues  %2d/15 told apart" % (elapsed, judged, bin(seen).count("1")), flush=True)
            if seen == quorvel.ALL or elapsed > args.budget:
                break
    for code in quorvel.VARIANTS:
        if code in first:
            seconds, count, text = first[code]
            print("  %s first told apart after %.3f s, %d dialogues: %r" % (code, seconds, count, text))
        else:
            print("  %s never told apart" % code)
    print("coverage: %d/15" % bin(seen).count("1"))
    return 0 if seen == quorvel.ALL else 1


if __name__ == "__main__":
    sys.exit(main())
