#!/usr/bin/env python3
"""quorvel-compare --stream through the Python client (make bench):

- small dialogues judged pipelined (judge_many), a second; goal 50,000 on
  two cores;
- the round trip of one dialogue judged interactively (judge), median;
  goal 100 microseconds;
- the peak memory of a stream of 10^7 small dialogues (GNU time), goal
  16 MiB.

usage: stream_bench.py BIN_DIR REPO_DIR [--dialogues N] [--stream-length N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

SMALL = b"10\n12\n0.3\n20\n\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin_dir")
    ap.add_argument("repo_dir")
    ap.add_argument("--dialogues", type=int, default=300000, help="judged pipelined (default 300000)")
    ap.add_argument("--stream-length", type=int, default=10 ** 7, help="of the stream measured for memory")
    args = ap.parse_args()
    sys.path.insert(0, os.path.join(args.repo_dir, "python"))
    import quorvel
    tool = os.path.join(args.bin_dir, "quorvel-compare")
    print("\nquorvel-compare --stream through the Python client (python/quorvel.py), on %d processors" %
          os.cpu_count())
    status = 0

    def goal(met, text):
        nonlocal status
        print("  %s %s" % ("met " if met else "MISS", text))
        if not met:
            status = 1

    best, cpu = 0, None
    for _ in range(3):
        before = os.times()
        start = time.perf_counter()
        with quorvel.Judge(tool=tool) as j:
            seen = 0
            for v in j.judge_many(SMALL for _ in range(args.dialogues)):
                seen |= v.mask
        seconds = time.perf_counter() - start
        after = os.times()
        own = (after.user + after.system - before.user - before.system) / args.dialogues
        tool_cpu = (after.children_user + after.children_system - before.children_user -
                    before.children_system) / args.dialogues
        if args.dialogues / seconds > best:
            best, cpu = args.dialogues / seconds, (own, tool_cpu)
    print("  pipelined: %d small dialogues, %.0f a second (best of 3, -j %s), %.1f us each;" %
          (args.dialogues, best, j.jobs, 1e6 / best))
    # The client and the tool work side by side, each on a core: the
    # slower of the two sets the pace.
    print("    processor time per dialogue: %.1f us in the client, %.1f us in the tool: %.0f a second"
          " on two free cores" % (cpu[0] * 1e6, cpu[1] * 1e6, 1 / max(cpu)))
    with quorvel.Judge(tool=tool) as j:
        times = []
        for _ in range(20000):
            start = time.perf_counter()
            j.judge(SMALL)
            times.append(time.perf_counter() - start)
        median = statistics.median(times) * 1e6
        print("  interactive: 20,000 round trips, median %.1f us, 90th percentile %.1f us" %
              (median, statistics.quantiles(times, n=10)[-1] * 1e6))
    load = os.getloadavg()[0]
    print("  load average while measured: %.1f (the machine's other work takes its share of the two cores)" % load)
    goal(best >= 50000, "at least 50,000 small dialogues a second, pipelined (%.0f)" % best)
    goal(median <= 100, "a round trip of at most 100 us, median (%.1f us)" % median)

    line = b'{"text":"10\\n12\\n0.3\\n20\\n\\n"}\n'
    with tempfile.NamedTemporaryFile() as peak:
        start = time.perf_counter()
        feed = subprocess.Popen(["sh", "-c", 'yes "$0" | head -n "$1"', line[:-1].decode(), str(args.stream_length)],
                                stdout=subprocess.PIPE)
        done = subprocess.run(["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name, tool, "--stream", "-j", "2"],
                              stdin=feed.stdout, stdout=subprocess.DEVNULL)
        feed.stdout.close()
        feed.wait()
        seconds = time.perf_counter() - start
        kib = int(open(peak.name).read().split()[-1])
    print("  memory: a stream of %d small dialogues (-j 2) in %.0f s, peak %d KiB (exit status %d)" %
          (args.stream_length, seconds, kib, done.returncode))
    goal(kib <= 16 * 1024, "a peak of at most 16 MiB for a stream of %d dialogues (%.1f MiB)" %
         (args.stream_length, kib / 1024))
    return status


if __name__ == "__main__":
    sys.exit(main())
