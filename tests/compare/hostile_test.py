#!/usr/bin/env python3
"""quorvel-compare tried as a hostile user would, each case as a user's
script meets it, with real processes, descriptors and signals: binary,
empty and 1 GiB files, a folder of 10,000 dialogues, names with spaces and
bytes that are not UTF-8, a symbolic link loop, devices, a consumer that
closes its pipe or stalls; a folder or file that changes while it is
judged; closed and non-blocking standard streams; signals, file-size,
memory, process and descriptor limits. Each gets a result, or a one-line
message and exit status 2: never a crash, a hang, a verdict judged twice or
on changing bytes, a half record, a process left behind, or memory that
grows with the input.

Every process starts through the runner (tool_run), which bounds its time
and output and kills its whole process group at the end. The cases fall
into groups, each run as a test of its own (--group).

usage: hostile_test.py BIN_DIR [--folder-size N] [--memory-limit KIB] [--sanitized] [--group G] [CASE...]
"""
import argparse
import json
import os
import random
import re
import resource
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tool_run import run, start, DEVNULL  # noqa: E402

BASIC = b"10\n12\n0.3\n20\n\n"
# A text record of one dialogue: its name and fifteen marks.
RECORD = re.compile(rb"^\S.* +[.x]c?( +[.x]c?){14}( +reference: .*)?$")


class Context:
    def __init__(self, tool, tmp, args):
        self.tool, self.tmp, self.args = tool, tmp, args

    def path(self, *names):
        return os.path.join(self.tmp, *names)

    def folder(self, name, count, texts=(BASIC,)):
        """A folder of count dialogues named f00000, f00001, ..."""
        folder = self.path(name)
        if not os.path.isdir(folder):
            os.mkdir(folder)
            for i in range(count):
                with open(os.path.join(folder, "f%05d" % i), "wb") as f:
                    f.write(texts[i % len(texts)])
        return folder


def measured(tool, args, stdin=None, **more):
    """(exit status, stdout, stderr, peak memory in KiB). GNU time measures
    the tool and its workers: a child of this script would count the
    script's own memory from before its exec."""
    with tempfile.NamedTemporaryFile() as peak:
        code, out, err = run(["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name, tool] + args, stdin=stdin, **more)
        return code, out, err, int(open(peak.name).read().split()[-1])


def expect(result, status, out_has=None, err_is=None, memory_limit=0):
    """The problems of one result: its exit status, a text its output holds,
    its whole standard error, its peak memory."""
    code, out, err = result[:3]
    problems = []
    if code != status:
        problems.append("exit status %d, expected %d (stderr %r)" % (code, status, err[:300]))
    if out_has is not None and out_has not in out:
        problems.append("standard output without %r: %r" % (out_has, out[:400]))
    if err_is is not None and err != err_is:
        problems.append("standard error %r, expected %r" % (err, err_is))
    if err_is is None and err:
        problems.append("standard error %r" % err)
    if memory_limit and len(result) > 3 and result[3] > memory_limit:
        problems.append("peak memory %d KiB" % result[3])
    return problems


def session_processes(sid):
    """The processes still alive in session sid."""
    alive = []
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                with open("/proc/%s/stat" % pid) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if int(fields[3]) == sid and fields[0] != "Z":
                    alive.append(int(pid))
            except (OSError, IndexError, ValueError):
                pass
    return alive


def wait_for(condition, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.01)
    return False


def whole_text_records(out):
    """The lines of a text report cut anywhere by a stop: each line whole."""
    lines = out.split(b"\n")
    problems = [] if lines[-1] == b"" else ["a line cut short: %r" % lines[-1][-100:]]
    bad = [l for l in lines[2:-1] if not RECORD.match(l)]
    return problems + ["not a record: %r" % l[:120] for l in bad[:3]]


def every_line(out, dialogues):
    """Whether a text report of dialogues of BASIC holds a record for each
    and ends with its summary, whose last line is wrapped at 80 columns."""
    return (len([l for l in out.splitlines() if RECORD.match(l)]) == dialogues
            and out.endswith(b"0111 1001 1010 1011\n    1100 1101 1110\n"))


CASES = []


def case(group):
    """Puts a case in a group of cases that run as one test (a case
    decorated without a group goes to "other")."""
    if callable(group):
        group.group = "other"
        CASES.append(group)
        return group

    def add(function):
        function.group = group
        CASES.append(function)
        return function
    return add


@case("files")
def files_of_every_kind(c):
    """Binary, empty, 1 GiB, a 64 MiB number, a name with spaces and bytes
    that are not UTF-8, a symbolic link loop, devices."""
    rng = random.Random(7)
    with open(c.path("binary"), "wb") as f:
        f.write(bytes(rng.randrange(256) for _ in range(200000)))
    open(c.path("empty"), "wb").close()
    with open(c.path("huge"), "wb") as f:
        f.truncate(1 << 30)
    with open(c.path("long number"), "wb") as f:
        for _ in range(64):
            f.write(b"1" * (1 << 20))
        f.write(b"\n2\n1\n5\n\n")
    odd = c.path(b"name with spaces \xff\xfe".decode("utf-8", "surrogateescape"))
    with open(odd, "wb") as f:
        f.write(BASIC)
    os.symlink("loop", c.path("loop"))
    m = c.args.memory_limit
    problems = []
    problems += expect(measured(c.tool, [c.path("binary")]), 1, b"binary ", memory_limit=m)
    problems += expect(measured(c.tool, [c.path("empty")]), 1, b"empty ", memory_limit=m)
    problems += expect(measured(c.tool, [c.path("huge")]), 1, b"huge ", memory_limit=m)
    problems += expect(measured(c.tool, [c.path("long number")]), 1, b"long number ", memory_limit=m)
    problems += expect(run([c.tool, odd]), 1, b"name with spaces \\xff\\xfe  ")
    problems += expect(run([c.tool, c.path("loop"), odd]), 2, b"name with spaces",
                       ("quorvel-compare: %s: Too many levels of symbolic links\n" % c.path("loop")).encode())
    problems += expect(run([c.tool, "/dev/zero"]), 2, b"told apart: 0 of 15",
                       b"quorvel-compare: /dev/zero: a device, not a dialogue file\n")
    with open("/dev/zero", "rb") as zero:
        problems += expect(run([c.tool, "-"], stdin=zero), 2, None,
                           b"quorvel-compare: -: standard input is a device, not a dialogue\n")
    return problems


@case("files")
def a_long_pipe_and_a_regular_file_on_standard_input(c):
    """300 MiB through a pipe is spooled; a large regular file on standard
    input is read in place (no spool: a missing TMPDIR does not matter),
    from where standard input stands."""
    problems = []
    zeros = (bytes(1 << 20) for _ in range(300))
    problems += expect(measured(c.tool, ["-"], stdin=zeros), 1, b"\n-    ", memory_limit=c.args.memory_limit)
    with open(c.path("in place"), "wb") as f:
        f.write(b"skipped\n" + BASIC + b" " * (200 << 10))
    with open(c.path("in place"), "rb") as f:
        f.readline()
        os.lseek(f.fileno(), len(b"skipped\n"), os.SEEK_SET)
        problems += expect(run([c.tool, "-"], stdin=f, env=dict(os.environ, TMPDIR="/nonexistent")), 1,
                           b"\n-         .  .  .  x  x  .  .  x")
    return problems


def many_dialogues(folder, n):
    """A folder of n dialogues named in the reverse of the order they are
    made, four kinds in turn."""
    os.mkdir(folder)
    texts = [BASIC, b"1\n5\n0\n10\n\n", b"x", b""]
    where = os.open(folder, os.O_RDONLY)
    for i in range(n):
        fd = os.open("%06d" % (n - 1 - i), os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=where)
        os.write(fd, texts[i % len(texts)])
        os.close(fd)
    os.close(where)


@case("folders")
def a_folder_of_many_dialogues(c):
    """Every dialogue once, in name order, in bounded memory: a folder twice
    as large takes at most 96 bytes a dialogue more (the little the tool
    keeps of each: its classes, its identity of eight bytes, and the first
    mebibyte of names for the analysis; not a name of its own, nor its
    outputs); a broken link is trouble;
    a reader that closes the pipe holds only whole records."""
    n = c.args.folder_size
    folder = c.path("many")
    many_dialogues(folder, n)
    os.mkdir(os.path.join(folder, "sub"))
    os.symlink("nowhere", os.path.join(folder, "zz broken"))
    result = measured(c.tool, [folder])
    problems = expect(result, 2, None, ("quorvel-compare: %s/zz broken: No such file or directory\n" % folder).encode(),
                      memory_limit=c.args.memory_limit)
    if c.args.memory_limit:
        # In one process, its output dropped: the peak is then the same from
        # one run to the next within a few pages.
        many_dialogues(c.path("twice as many"), 2 * n)
        peaks = [measured(c.tool, ["-j", "1", f], stdout=DEVNULL)[3] for f in (folder, c.path("twice as many"))]
        if peaks[1] - peaks[0] > n * 96 >> 10:
            problems.append("folder: peak memory %d KiB for %d dialogues, %d KiB for %d" % (peaks[1], 2 * n, peaks[0], n))
    lines = result[1].splitlines()
    records = [l for l in lines if RECORD.match(l)]
    if len(records) != n or not records[0].startswith(os.path.join(folder, "000000").encode()):
        problems.append("folder: %d records, the first %r" % (len(records), records[:1]))
    with start([c.tool, "--format", "json", folder], stderr=DEVNULL) as proc:
        got = [proc.readline() for _ in range(3)]
        proc.close_stdout()
        if proc.wait(30) is None:
            problems.append("closed pipe: the tool went on")
    for line in got:
        try:
            json.loads(line)
        except ValueError:
            problems.append("closed pipe: a record %r" % line[:200])
    return problems


@case("folders")
def a_folder_that_changes_with_two_workers(c):
    """A file added while two workers judge a folder: every file that was
    there all along judged once, in order; the new one at most once; the
    change is trouble."""
    folder = c.folder("changing", 9000)
    with start([c.tool, "-j", "2", folder]) as proc:
        first = b""
        while len(first) < 4096:  # the tool then waits on a full pipe
            chunk = proc.read(4096 - len(first))
            if not chunk:
                break
            first += chunk
        time.sleep(0.3)
        with open(os.path.join(folder, "f05000a"), "wb") as f:
            f.write(b"10\n12\n0.3\n20\n\n")
        rest, err = proc.communicate()
    names = [l.split(b" ", 1)[0] for l in (first + rest).splitlines() if RECORD.match(l)]
    want = [os.path.join(folder, "f%05d" % i).encode() for i in range(9000)]
    problems = []
    added = os.path.join(folder, "f05000a").encode()
    if [n for n in names if n != added] != want or names.count(added) > 1:
        problems.append("%d records for 9000 files (%d distinct)" % (len(names), len(set(names))))
    if proc.returncode != 2 or err != ("quorvel-compare: %s: the folder changed while it was judged\n"
                                        % folder).encode():
        problems.append("status %d, stderr %r" % (proc.returncode, err))
    return problems


@case("folders")
def a_file_renamed_while_its_folder_is_judged(c):
    """A file judged under its name and then renamed to one later in the
    order, while two workers judge a folder of 10,000: it is one dialogue by
    its device and inode, judged once whatever its name; every other file
    once; the change is trouble. The reader renames it as soon as its line
    comes, while the tool, held by the full pipe, is still at the first of
    the folder's names; then it reads the rest."""
    folder = c.path("renamed")
    os.mkdir(folder)
    names = ["a-first"] + ["m%05d" % i for i in range(9999)]
    for name in names:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(BASIC)
    script = ('set -o pipefail; "$0" -j 2 "$1" | { IFS= read -r a && IFS= read -r b && IFS= read -r first && '
              'mv "$1/a-first" "$1/z-last" && printf "%s\\n" "$a" "$b" "$first" && cat; }')
    code, out, err = run(["bash", "-c", script, c.tool, folder], timeout=50)
    judged = [l.split(b" ", 1)[0] for l in out.splitlines() if RECORD.match(l)]
    want = [os.path.join(folder, n).encode() for n in names]
    problems = []
    if judged != want:
        extra = [n for n in judged if n not in want]
        problems.append("%d records for 10000 files, %r beyond them" % (len(judged), extra[:3]))
    if code != 2 or err != ("quorvel-compare: %s: the folder changed while it was judged\n" % folder).encode():
        problems.append("status %d, stderr %r" % (code, err[:300]))
    return problems


@case("folders")
def a_file_that_changes_while_it_is_judged(c):
    """A dialogue file cut short while its runs read it is trouble, with no
    verdict."""
    name = c.path("shrinking")
    with open(name, "wb") as f:
        f.write(b"0\n100000\n0.01\n10\n\n" + b" " * (1 << 17))
    with start([c.tool, "-j", "1", "-m", "0", "-f", "json", name]) as proc:
        def opened():
            try:
                return any(os.readlink("/proc/%d/fd/%s" % (proc.pid, fd)) == name
                           for fd in os.listdir("/proc/%d/fd" % proc.pid))
            except OSError:
                return False
        if not wait_for(opened):
            return ["the tool never opened the file"]
        time.sleep(0.05)
        os.truncate(name, 13)
        out, err = proc.communicate()
    problems = []
    if proc.returncode != 2 or err != ("quorvel-compare: %s: the file changed while it was judged\n" % name).encode():
        problems.append("status %d, stderr %r" % (proc.returncode, err))
    if b'"dialogue"' in out:
        problems.append("a verdict on a changing file")
    return problems


@case("streams")
def closed_standard_streams(c):
    """A closed standard output fails the first write with a line; a closed
    standard error takes nothing from the spooled dialogue; a closed
    standard input is an unreadable '-', and /dev/null beside it is a
    device, not '-' named twice."""
    big = BASIC + b" " * (100 << 10)
    problems = []
    code, _, err = run([c.tool, "-"], stdin=big, stdout=DEVNULL, preexec_fn=lambda: os.close(1))
    if code != 2 or err != b"quorvel-compare: standard output: Bad file descriptor\n":
        problems.append("closed stdout: status %d, stderr %r" % (code, err))
    code, out, _ = run([c.tool, "-f", "csv", c.path("nofile"), "-"], stdin=big, stderr=DEVNULL,
                       preexec_fn=lambda: os.close(2))
    if code != 2 or b"\n-,0100,reference,complete,,0," not in out:
        problems.append("closed stderr: status %d, %r" % (code, out[:300]))
    code, out, err = run([c.tool, "-"], stdin=None, preexec_fn=lambda: os.close(0))
    if code != 2 or err != b"quorvel-compare: -: Bad file descriptor\n":
        problems.append("closed stdin: status %d, stderr %r" % (code, err))
    # What stands in for the closed stream is not standard input named again.
    code, out, err = run([c.tool, "-", "/dev/null"], stdin=None, preexec_fn=lambda: os.close(0))
    if code != 2 or err != b"quorvel-compare: -: Bad file descriptor\n" \
                           b"quorvel-compare: /dev/null: a device, not a dialogue file\n":
        problems.append("closed stdin and /dev/null: status %d, stderr %r" % (code, err))
    return problems


@case("signals")
def killed_with_workers(c):
    """SIGTERM, SIGINT or SIGHUP to the tool while two workers run endless
    tables: no process of it is left."""
    slow = c.folder("slow", 2, [b"0\n1e9\n0.01\n10\n\n"])
    problems = []
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        with start([c.tool, "-j", "2", "-m", "0", slow], stdout=DEVNULL, stderr=DEVNULL) as proc:
            if not wait_for(lambda: len(session_processes(proc.pid)) >= 3):
                problems.append("%s: the workers never started" % sig.name)
            proc.send_signal(sig)
            proc.wait()
            if not wait_for(lambda: not session_processes(proc.pid), 5):
                problems.append("%s: processes left: %r" % (sig.name, session_processes(proc.pid)))
            if proc.returncode != -sig:
                problems.append("%s: status %d" % (sig.name, proc.returncode))
    return problems


@case("signals")
def stopped_behind_a_stalled_reader(c):
    """SIGTERM while the reader has stopped reading: the tool ends within
    its grace, and what the reader then gets is whole records."""
    folder = c.folder("stalled", 9000)
    problems = []
    for jobs in ("1", "2"):
        with start([c.tool, "-j", jobs, folder]) as proc:
            time.sleep(1)  # the pipe is full long before
            proc.send_signal(signal.SIGTERM)
            if proc.wait(10) is None:
                problems.append("-j %s: still running 10 s after SIGTERM" % jobs)
                proc.send_signal(signal.SIGKILL)
            out, _ = proc.communicate()
        problems += ["-j %s: %s" % (jobs, p) for p in whole_text_records(out)]
        if proc.returncode != -signal.SIGTERM:
            problems.append("-j %s: status %d" % (jobs, proc.returncode))
    return problems


@case("streams")
def non_blocking_streams(c):
    """A non-blocking standard output with a slow reader gets every line; a
    non-blocking standard input whose dialogue comes late is waited for."""
    folder = c.folder("stalled", 9000)
    problems = []
    got = bytearray()
    with start([c.tool, folder], non_blocking_stdout=True) as proc:
        while True:
            chunk = proc.read(4096)
            if not chunk:
                break
            got += chunk
            time.sleep(0.001)
        proc.communicate()
    # A line per dialogue, and the summary's last line (wrapped at 80 columns) at the end.
    if proc.returncode != 1 or not every_line(got, 9000):
        problems.append("non-blocking stdout: status %d, %d lines" % (proc.returncode, len(got.splitlines())))
    with start([c.tool, "-"], non_blocking_stdin=True) as proc:
        time.sleep(0.3)
        out, err = proc.communicate(BASIC)
    problems += ["non-blocking stdin: " + p for p in expect((proc.returncode, out, err), 1,
                                                            b"\n-         .  .  .  x  x")]
    return problems


@case("limits")
def a_file_size_limit(c):
    """Standard output into a file that reaches the file-size limit: one
    line, status 2, and whole records in the file; a spool that reaches it
    is trouble."""
    folder = c.folder("stalled", 9000)
    limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (10 << 10, 10 << 10))  # noqa: E731
    problems = []
    for form in ("text", "json"):
        out_path = c.path("limited." + form)
        with open(out_path, "wb") as out:
            code, _, err = run([c.tool, "-j", "2", "-f", form, folder], stdin=None, stdout=out, preexec_fn=limit)
        data = open(out_path, "rb").read()
        if code != 2 or err != b"quorvel-compare: standard output: File too large\n":
            problems.append("%s: status %d, stderr %r" % (form, code, err))
        if form == "json":
            try:
                [json.loads(line) for line in data.splitlines()]
            except ValueError as e:
                problems.append("json: a record cut short (%s): %r" % (e, data[-100:]))
            if not data.endswith(b"\n"):
                problems.append("json: the last record cut short")
        else:
            problems += ["text: " + p for p in whole_text_records(data)]
    code, out, err = run([c.tool, "-"], stdin=BASIC + b" " * (100 << 10), preexec_fn=limit,
                         env=dict(os.environ, TMPDIR=c.tmp))
    if code != 2 or err != ("quorvel-compare: -: cannot write a temporary file in %s: File too large\n"
                            % c.tmp).encode():
        problems.append("spool: status %d, stderr %r" % (code, err))
    return problems


@case("files")
def no_temporary_folder(c):
    """A spool in a folder that does not exist: the line names the folder."""
    code, out, err = run([c.tool, "-"], stdin=BASIC + b" " * (100 << 10),
                         env=dict(os.environ, TMPDIR="/nonexistent"))
    return expect((code, out, err), 2, b"told apart: 0 of 15",
                  b"quorvel-compare: -: cannot make a temporary file in /nonexistent: No such file or directory\n")


@case("limits")
def out_of_memory(c):
    """With little address space the tool gives its results or one line and
    status 2, never an abort. (Below what the C library needs to start, no
    program starts at all: the limits begin where --version runs.)"""
    if c.args.sanitized:
        return []  # the sanitizers need address space of their own
    def runs(kib, args):
        lim = lambda: resource.setrlimit(resource.RLIMIT_AS, (kib << 10, kib << 10))  # noqa: E731
        return run([c.tool] + args, preexec_fn=lim)
    low, high = 256, 16384
    while high - low > 8:
        mid = (low + high) // 2
        low, high = (low, mid) if runs(mid, ["--version"])[0] == 0 else (mid, high)
    problems = []
    for kib in range(high, high + 512, 16):
        code, out, err = runs(kib, ["-x", "-e", r"0\n500\n0.25\n20\n\n"])
        if code == 1 and not err and out.endswith(b"1010\n    1011 1100 1110 1111\n"):
            continue
        if code != 2 or err != b"quorvel-compare: out of memory\n":
            problems.append("%d KiB: status %d, stderr %r" % (kib, code, err[:200]))
    return problems


@case("limits")
def workers_that_cannot_start(c):
    """With too few descriptors for the workers, the dialogues are judged in
    one process, and the user learns why."""
    if c.args.sanitized:
        return []  # the sanitizers' own checks need descriptors
    lim = lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (5, 5))  # noqa: E731
    folder = c.folder("stalled", 9000)
    code, out, err = run([c.tool, "-j", "2", folder], preexec_fn=lim)
    problems = expect((code, out, err), 1, None,
                      b"quorvel-compare: 0 of 2 worker processes started (Too many open files); "
                      b"judging in one process\n")
    if not every_line(out, 9000):
        problems.append("%d lines" % len(out.splitlines()))
    return problems


@case("files")
def explained_past_the_prefix_without_proc(c):
    """A dialogue file over 64 KiB whose outputs part past the kept prefix:
    the side-by-side run reads the file itself, with or without /proc."""
    name = c.path("big dialogue")
    with open(name, "wb") as f:
        f.write(b"0\n1000\n0.01\n5\n\n" + b" " * (100 << 10))
    want = b"\n    1000 line 99943\n      0100 |Press ENTER to finish the program.\n"
    problems = expect(run([c.tool, "-x", name]), 1, want)
    if c.args.sanitized:
        return problems  # the sanitizers read /proc themselves
    hidden = ["unshare", "--mount", "sh", "-c", 'mount -t tmpfs none /proc && exec "$0" "$@"', c.tool, "-x", name]
    code, out, err = run(hidden)
    if code == 1 or want in out:  # unshare runs only with the rights for it
        problems += ["without /proc: " + p for p in expect((code, out, err), 1, want)]
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin_dir")
    ap.add_argument("--folder-size", type=int, default=10000)
    ap.add_argument("--memory-limit", type=int, default=8 * 1024,
                    help="peak KiB of the tool and its workers; 0 for none (the sanitizers need far more)")
    ap.add_argument("--sanitized", action="store_true",
                    help="a build under the sanitizers: no limits on address space or descriptors, no /proc hidden")
    ap.add_argument("--group", help="only the cases of this group")
    ap.add_argument("cases", nargs="*", help="only these cases")
    args = ap.parse_intermixed_args()
    chosen = [f for f in CASES if (not args.cases or f.__name__ in args.cases)
              and (not args.group or f.group == args.group)]
    tool = os.path.join(os.path.abspath(args.bin_dir), "quorvel-compare")
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        c = Context(tool, tmp, args)
        for function in chosen:
            began = time.monotonic()
            try:
                problems = function(c)
            except Exception as e:  # a hang or a crash of the case itself
                problems = ["%s: %s" % (type(e).__name__, e)]
            print("%-55s %5.1f s %s" % (function.__name__, time.monotonic() - began,
                                        "ok" if not problems else "FAILED"))
            failures += ["%s: %s" % (function.__name__, p) for p in problems]
    for f in failures:
        print("FAILED " + f)
    print("hostile: %d cases, %d failed" % (len(chosen), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
