#!/usr/bin/env python3
"""quorvel-compare tried as a hostile user would: binary, empty and 1 GiB
files, a folder of 100,000 dialogues, names with spaces and bytes that are
not UTF-8, a symbolic link loop, devices, a consumer that closes its pipe.
Each gets a result, or a one-line message and exit status 2; never a crash,
a hang, or memory that grows with the input.

usage: hostile_test.py BIN_DIR [--folder-size N]
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

# Peak resident memory allowed to the tool and its workers, KiB.
MEMORY_LIMIT = 8 * 1024


def run(tool, args, stdin=subprocess.DEVNULL, timeout=120):
    """(exit status, stdout, stderr, peak memory in KiB). GNU time measures
    the tool and its workers: a child of this script would count the
    script's own memory from before its exec."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, \
            tempfile.NamedTemporaryFile() as peak:
        proc = subprocess.Popen(["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name, tool] + args,
                                stdin=stdin, stdout=out, stderr=err)
        try:
            proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            raise RuntimeError("hang: %r" % args)
        out.seek(0)
        err.seek(0)
        return proc.returncode, out.read(), err.read(), int(open(peak.name).read().split()[-1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin_dir")
    ap.add_argument("--folder-size", type=int, default=100000)
    ap.add_argument("--memory-limit", type=int, default=MEMORY_LIMIT,
                    help="KiB; 0 for none (a sanitizer build needs far more)")
    args = ap.parse_args()
    tool = os.path.join(args.bin_dir, "quorvel-compare")
    failures = []

    def expect(what, result, status, out_has=None, err_is=None, memory=True):
        """One case: its exit status, a text its output holds, its whole
        standard error, its peak memory."""
        code, out, err, peak = result
        problems = []
        if code != status:
            problems.append("exit status %d, expected %d" % (code, status))
        if out_has is not None and out_has not in out:
            problems.append("standard output without %r: %r" % (out_has, out[:400]))
        if err_is is not None and err != err_is:
            problems.append("standard error %r, expected %r" % (err, err_is))
        if err_is is None and err:
            problems.append("standard error %r" % err)
        if memory and args.memory_limit and peak > args.memory_limit:
            problems.append("peak memory %d KiB" % peak)
        if problems:
            failures.append("%s: %s" % (what, "; ".join(problems)))

    with tempfile.TemporaryDirectory() as tmp:
        def path(name):
            return os.path.join(tmp, name)

        rng = random.Random(7)
        with open(path("binary"), "wb") as f:
            f.write(bytes(rng.randrange(256) for _ in range(200000)))
        open(path("empty"), "wb").close()
        with open(path("huge"), "wb") as f:
            f.truncate(1 << 30)  # 1 GiB of zero bytes
        with open(path("long number"), "wb") as f:
            for _ in range(64):
                f.write(b"1" * (1 << 20))
            f.write(b"\n2\n1\n5\n\n")
        odd = path(b"name with spaces \xff\xfe".decode("utf-8", "surrogateescape"))
        with open(odd, "wb") as f:
            f.write(b"10\n12\n0.3\n20\n\n")
        os.symlink("loop", path("loop"))

        expect("binary file", run(tool, [path("binary")]), 1, b"binary ")
        expect("empty file", run(tool, [path("empty")]), 1, b"empty ")
        expect("1 GiB file", run(tool, [path("huge")]), 1, b"huge ")
        expect("64 MiB number", run(tool, [path("long number")]), 1, b"long number ")
        expect("name not UTF-8", run(tool, [odd]), 1, b"name with spaces \\xff\\xfe\n")
        code, out, _, _ = run(tool, ["--format", "json", odd])
        try:
            names = [json.loads(line).get("dialogue") for line in out.decode("utf-8").splitlines()]
            if not any(n and n.endswith("name with spaces \\xff\\xfe") for n in names):
                failures.append("json name not UTF-8: %r" % names)
        except ValueError as e:
            failures.append("json with a name not UTF-8: %s" % e)
        expect("symbolic link loop", run(tool, [path("loop"), odd]), 2, b"name with spaces",
               ("quorvel-compare: %s: Too many levels of symbolic links\n" % path("loop")).encode())
        expect("a device", run(tool, ["/dev/zero"]), 2, b"told apart: 0 of 15",
               b"quorvel-compare: /dev/zero: a device, not a dialogue file\n")
        with open("/dev/zero", "rb") as zero:
            expect("a device on standard input", run(tool, ["-"], stdin=zero), 2, None,
                   b"quorvel-compare: -: standard input is a device, not a dialogue\n")
        feeder = subprocess.Popen(["head", "-c", str(300 << 20), "/dev/zero"], stdout=subprocess.PIPE)
        expect("300 MiB through a pipe", run(tool, ["-"], stdin=feeder.stdout), 1, b"\n-   ")
        feeder.stdout.close()
        feeder.wait()

        folder = path("many")
        os.mkdir(folder)
        texts = [b"10\n12\n0.3\n20\n\n", b"1\n5\n0\n10\n\n", b"x", b""]
        for i in range(args.folder_size):
            with open(os.path.join(folder, "%06d" % (args.folder_size - 1 - i)), "wb") as f:
                f.write(texts[i % len(texts)])
        os.mkdir(os.path.join(folder, "sub"))
        os.symlink("nowhere", os.path.join(folder, "zz broken"))
        result = run(tool, [folder], timeout=600)
        expect("a folder of %d dialogues" % args.folder_size, result, 2, None,
               ("quorvel-compare: %s/zz broken: No such file or directory\n" % folder).encode())
        lines = result[1].splitlines()
        if len(lines) != args.folder_size + 2 or not lines[1].startswith(os.path.join(folder, "000000").encode()):
            failures.append("folder: %d lines, the first %r" % (len(lines), lines[1:2]))

        # A consumer that takes three records and closes the pipe: the tool
        # stops, and what was read is whole records.
        proc = subprocess.Popen([tool, "--format", "json", folder], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        got = [proc.stdout.readline() for _ in range(3)]
        proc.stdout.close()
        try:
            proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            proc.kill()
            failures.append("closed pipe: the tool went on")
        for line in got:
            try:
                json.loads(line)
            except ValueError:
                failures.append("closed pipe: a record %r" % line[:200])

    for f in failures:
        print("FAILED " + f)
    print("hostile: %d failed" % len(failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
