#!/usr/bin/env python3
"""The page's engine, the WebAssembly module, run under node on the model
comparison's dialogues: for all sixteen programs, the same output bytes, exit
status and failure kind as the native executables. Under the row limit, as
in the page: a run the engine cut is compared on the bytes it wrote until
the cut.

usage: engine_node_test.py ENGINE_JS BIN_DIR [--cases N] [--seed S] [--max-rows N]
"""
import argparse
import concurrent.futures
import json
import os
import random
import struct
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "differential"))
sys.path.insert(0, os.path.join(HERE, "..", "compare"))
import compare_with_model  # noqa: E402
import faithful_test  # noqa: E402  (a real run, cut where the tool cut it)
from tool_run import run  # noqa: E402

# The runs of the engine, each output whole up to the row limit: 150
# dialogues write about 370 MB.
ENGINE_OUTPUT_CAP = 1 << 29


def native(bin_dir, program, data, cut_at):
    with tempfile.NamedTemporaryFile() as f:
        f.write(data)
        f.flush()
        out, err, status = faithful_test.run_real(os.path.join(bin_dir, program), f.name, cut_at)
    if cut_at is not None:
        return out, {"ending": "cut", "place": None, "exit_status": None}
    ending, place = faithful_test.ending_of(err, status, program)
    return out, {"ending": ending, "place": place, "exit_status": status}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("engine")
    ap.add_argument("bin_dir")
    ap.add_argument("--cases", type=int, default=300)
    ap.add_argument("--seed", type=int, default=2026)
    ap.add_argument("--max-rows", type=int, default=200000)
    args = ap.parse_args()
    if not os.path.exists(args.engine):
        print("not built: %s (make web)" % args.engine)
        sys.exit(77)
    rng = random.Random(args.seed)
    dialogues = [compare_with_model.dialogue(rng) for _ in range(args.cases)]
    framed = b"".join(struct.pack("<I", len(d)) + d for d in dialogues)
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    status, runs, err = run(["node", os.path.join(HERE, "run_engine.js"), args.engine, str(args.max_rows)],
                            stdin=framed, env=env, cap=ENGINE_OUTPUT_CAP)
    if status != 0:
        sys.exit("the engine under node failed (%d): %r" % (status, err[-300:]))
    programs = compare_with_model.PROGRAMS
    engine, at = [], 0
    for _ in range(len(dialogues) * len(programs)):
        end = runs.index(b"\n", at)
        ending = json.loads(runs[at:end])
        (n,) = struct.unpack_from("<I", runs, end + 1)
        engine.append((runs[end + 5:end + 5 + n], ending))
        at = end + 5 + n
    jobs = [(d, p) for d in dialogues for p in programs]
    problems = []
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        cuts = [len(out) if ending["ending"] == "cut" else None for out, ending in engine]
        wants = pool.map(lambda j: native(args.bin_dir, j[0][1], j[0][0], j[1]), zip(jobs, cuts))
        for (data, program), got, want in zip(jobs, engine, wants):
            if got != want:
                what = "output" if got[0] != want[0] else "ending %r, natively %r" % (got[1], want[1])
                problems.append("%s on %r: %s" % (program, data[:60], what))
    for p in problems[:20]:
        print("FAILED " + p)
    print("engine under node: %d dialogues x %d programs, %d differ" % (len(dialogues), len(programs), len(problems)))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
