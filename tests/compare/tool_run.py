"""Running quorvel-compare or one of the programs in a test as a user's
script does, bounded. Every process a test starts goes through here: it gets
a session (and so a process group) of its own, a time limit after which the
whole group is killed, and a cap on what it may write, so that a tool or
program that loops or writes without end fails its case in seconds instead
of holding the suite or filling the disk. Whatever way a run ends, nothing
of its group is left behind.

run() is a whole run: bytes in, (status, stdout, stderr) out. start() hands
back the live process, for the cases that need signals, descriptors of
their own, input fed in steps or output read a little at a time.

Once a run of a test has gone past its time limit, the test has failed and
every later run of it is refused at once: a fault that makes a program loop
costs one time limit per test, not one per run."""
import fcntl
import os
import resource
import shutil
import selectors
import signal
import stat
import subprocess
import sys
import threading
import time

# What a run may take before it is killed, unless it says otherwise. No run
# may be given more: no test waits longer than this for a program that
# loops.
TIMEOUT = 50
MAX_TIMEOUT = 50
OUTPUT_CAP = 64 << 20

PIPE = subprocess.PIPE
DEVNULL = subprocess.DEVNULL
STDOUT = subprocess.STDOUT

_overrun = []  # the first run of this process that went past its time limit


class Bounds(Exception):
    """The process ran past its time or wrote past its cap."""


class RanTooLong(Bounds):
    pass


class WroteTooMuch(Bounds):
    pass


def _regular(target):
    """Whether target (a descriptor or a file object) is a regular file."""
    if target in (None, PIPE, DEVNULL, STDOUT):
        return False
    fd = target if isinstance(target, int) else target.fileno()
    return stat.S_ISREG(os.fstat(fd).st_mode)


def _non_blocking(fd):
    fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)


class Process:
    """A started process; see start()."""

    def __init__(self, argv, stdin, stdout, stderr, timeout, cap, non_blocking_stdin, non_blocking_stdout,
                 preexec_fn, popen):
        if timeout > MAX_TIMEOUT:
            raise ValueError("a time limit of %s s: at most %d s" % (timeout, MAX_TIMEOUT))
        if _overrun:
            raise RanTooLong("not started, as an earlier run of this test ran past its time limit (%s)" % _overrun[0])
        self.argv = [a if isinstance(a, (str, bytes)) else str(a) for a in argv]
        self.timeout, self.cap = timeout, cap
        self.out = bytearray()  # everything read from standard output
        self.err = b""
        self.returncode = None
        self.timed_out = False
        self._buffer = bytearray()  # read from standard output, not yet handed out
        self._taken = 0
        self._closed = False
        ours = []  # the program's ends of the pipes made here, closed once it runs
        self._in = self._out = None
        if non_blocking_stdin:
            r, w = os.pipe()
            _non_blocking(r)
            stdin, self._in = r, os.fdopen(w, "wb", buffering=0)
            ours.append(r)
        if non_blocking_stdout:
            r, w = os.pipe()
            _non_blocking(w)
            stdout, self._out = w, os.fdopen(r, "rb", buffering=0)
            ours.append(w)
        # A regular file the process writes into grows at most to the cap.
        limited = [t for t in (stdout, stderr) if _regular(t)]

        def child():
            if limited:
                hard = resource.getrlimit(resource.RLIMIT_FSIZE)[1]
                size = cap if hard == resource.RLIM_INFINITY else min(cap, hard)
                resource.setrlimit(resource.RLIMIT_FSIZE, (size, hard))
            if preexec_fn:
                preexec_fn()
        try:
            self._proc = subprocess.Popen(self.argv, stdin=stdin, stdout=stdout, stderr=stderr, bufsize=0,
                                          start_new_session=True,
                                          preexec_fn=child if (limited or preexec_fn) else None, **popen)
        finally:
            for fd in ours:
                os.close(fd)
        self.pid = self._proc.pid
        self._in = self._in or self._proc.stdin
        self._out = self._out or self._proc.stdout
        self.deadline = time.monotonic() + timeout
        self._timer = threading.Timer(timeout, self._time_up)
        self._timer.daemon = True
        self._timer.start()

    def _time_up(self):
        self.timed_out = True
        if not _overrun:
            _overrun.append("%r" % self.argv[:6])
        self._kill_group()

    def _kill_group(self):
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except OSError:
            pass

    def _check(self):
        if self.timed_out:
            raise RanTooLong("ran past %s s: %r" % (self.timeout, self.argv[:6]))

    def _take(self, chunk):
        self._taken += len(chunk)
        if self._taken > self.cap:
            self._kill_group()
            raise WroteTooMuch("wrote more than %d bytes: %r" % (self.cap, self.argv[:6]))

    def _fill(self, n=1 << 16):
        """Reads once from standard output into the buffer; False at its end."""
        chunk = self._out.read(n)
        if not chunk:
            self._check()
            return False
        self._take(chunk)
        self._buffer += chunk
        return True

    def _hand_out(self, n):
        part = bytes(self._buffer[:n])
        del self._buffer[:n]
        self.out += part
        return part

    # Standard input, when it is a pipe of this runner.
    def write(self, data):
        """Writes data to the process's standard input; False when it has gone."""
        try:
            view = memoryview(data)
            while view:
                view = view[self._in.write(view):]
            return True
        except (OSError, ValueError):  # gone, or closed here
            return False

    def close_stdin(self):
        if self._in and not self._in.closed:
            self._in.close()

    # Standard output, when it is a pipe of this runner.
    def read(self, n=1 << 16):
        """At most n bytes as they come; b"" at the end of the output."""
        if not self._buffer and not self._fill(n):
            return b""
        return self._hand_out(n)

    def readline(self):
        while b"\n" not in self._buffer:
            if not self._fill():
                break
        at = self._buffer.find(b"\n")
        return self._hand_out(len(self._buffer) if at < 0 else at + 1)

    def read_until(self, text):
        """Reads until the output holds text, and hands out what comes up to
        its end; None when the output ends first."""
        while text not in self._buffer:
            if not self._fill():
                return None
        return self._hand_out(self._buffer.index(text) + len(text))

    def close_stdout(self):
        if self._out and not self._out.closed:
            self._out.close()

    def wait(self, timeout=None):
        """The exit status once the process has ended, or None when it is
        still running after timeout seconds (None: until the time limit)."""
        try:
            self.returncode = self._proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
        self._check()
        return self.returncode

    def communicate(self, input=None):
        """Writes input (bytes, or an iterable of bytes) to standard input and
        closes it, reads standard output and standard error to their ends,
        and waits: (stdout read since the last read, stderr)."""
        if input is not None:
            def feed():
                chunks = [input] if isinstance(input, (bytes, bytearray)) else input
                for chunk in chunks:
                    if not self.write(chunk):
                        break
                self.close_stdin()
            threading.Thread(target=feed, daemon=True).start()
        streams = {}
        with selectors.DefaultSelector() as sel:
            for stream in (self._out, self._proc.stderr):
                if stream and not stream.closed:
                    sel.register(stream, selectors.EVENT_READ)
                    streams[stream] = bytearray()
            while sel.get_map():
                for key, _ in sel.select():
                    chunk = key.fileobj.read(1 << 16)
                    if not chunk:
                        sel.unregister(key.fileobj)
                        continue
                    self._take(chunk)
                    streams[key.fileobj] += chunk
        self._check()
        if self._out in streams:
            self._buffer += streams[self._out]
        if self._proc.stderr in streams:
            self.err += bytes(streams[self._proc.stderr])
        self.wait()
        return self._hand_out(len(self._buffer)), self.err

    def send_signal(self, sig):
        self._proc.send_signal(sig)

    def close(self):
        """Ends the run: kills whatever is left of its process group, reaps
        the process and closes the pipes."""
        if self._closed:
            return
        self._closed = True
        self._timer.cancel()
        self._kill_group()
        self._proc.wait()
        if self.returncode is None:
            self.returncode = self._proc.returncode
        for stream in (self._in, self._out, self._proc.stderr):
            if stream and not stream.closed:
                try:
                    stream.close()
                except OSError:
                    pass
        self._check()

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        if kind is None:
            self.close()
        else:
            try:
                self.close()
            except Bounds as bounds:
                raise bounds from value


def start(argv, stdin=DEVNULL, stdout=PIPE, stderr=PIPE, timeout=TIMEOUT, cap=OUTPUT_CAP, non_blocking_stdin=False,
          non_blocking_stdout=False, preexec_fn=None, **popen):
    """Starts argv; use it in a with statement, whose end kills what is left
    of the process group. stdin, stdout, stderr: PIPE (a pipe of this
    runner), DEVNULL, a descriptor or a file object of the caller's (a
    regular file is limited to cap bytes), or STDOUT for stderr.
    non_blocking_stdin / non_blocking_stdout: a pipe of this runner whose
    end in the process is non-blocking. The process is killed after timeout
    seconds, or once more than cap bytes have been read from it."""
    return Process(argv, stdin, stdout, stderr, timeout, cap, non_blocking_stdin, non_blocking_stdout, preexec_fn,
                   popen)


def run(argv, stdin=b"", timeout=TIMEOUT, cap=OUTPUT_CAP, **popen):
    """(exit status, stdout, stderr). stdin: bytes, an iterator of pieces of
    bytes, an open file or None (/dev/null). Further arguments as start()'s,
    for stdout and stderr among them."""
    pieces = hasattr(stdin, "__next__") and not hasattr(stdin, "fileno")
    feed = stdin if isinstance(stdin, (bytes, bytearray)) or pieces else None
    given = PIPE if feed is not None else (DEVNULL if stdin is None else stdin)
    with start(argv, stdin=given, timeout=timeout, cap=cap, **popen) as proc:
        out, err = proc.communicate(feed)
    return proc.returncode, out, err


# The exit status of a test that cannot run here (ctest's SKIP_RETURN_CODE).
NOT_RUN = 77


def npm_package(cache, package, wanted):
    """The path of the file wanted (relative to cache) of an npm package,
    installed into the folder cache at the first call. A test that needs it
    is not run (exit status NOT_RUN, the reason on standard output) when npm
    is missing or cannot install it: the registry is not always reachable.
    npm is not a program under test; its install may take minutes."""
    path = os.path.join(cache, wanted)
    if os.path.exists(path):
        return path
    npm = shutil.which("npm")
    if npm is None:
        print("not run: npm is not installed")
        sys.exit(NOT_RUN)
    os.makedirs(cache, exist_ok=True)
    try:
        done = subprocess.run([npm, "install", "--no-save", "--no-audit", "--no-fund", "--prefix", cache, package],
                              capture_output=True, timeout=300, start_new_session=True)
    except subprocess.TimeoutExpired:
        done = None
    if done is None or done.returncode != 0 or not os.path.exists(path):
        print("not run: npm could not install %s: %s" % (package, done.stderr.decode()[-300:] if done else "timeout"))
        sys.exit(NOT_RUN)
    return path
