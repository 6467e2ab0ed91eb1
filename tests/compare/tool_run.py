"""Running quorvel-compare in a test as a user's script does, bounded: every
run has a time limit and a cap on what it may write, so that a tool that
loops or writes without end fails its case in seconds instead of holding
the suite."""
import os
import signal
import subprocess
import tempfile
import threading
import time

# What a case may take before it fails, unless it says otherwise.
TIMEOUT = 60
OUTPUT_CAP = 64 << 20


class Bounds(Exception):
    """The tool ran past its time or wrote past its cap."""


def run(argv, stdin=b"", timeout=TIMEOUT, cap=OUTPUT_CAP, **popen):
    """(exit status, stdout, stderr). stdin: bytes, an open file or None
    (/dev/null). The process gets a session of its own, so that a timeout
    kills its workers too."""
    feed = stdin if isinstance(stdin, (bytes, bytearray)) else None
    with tempfile.TemporaryFile() as err:
        proc = subprocess.Popen(
            argv, stdin=subprocess.PIPE if feed is not None else (stdin or subprocess.DEVNULL),
            stdout=subprocess.PIPE, stderr=err, start_new_session=True, **popen)
        if feed is not None:
            def write():
                try:
                    proc.stdin.write(feed)
                    proc.stdin.close()
                except OSError:
                    pass
            threading.Thread(target=write, daemon=True).start()
        out = bytearray()
        deadline = time.monotonic() + timeout
        timer = threading.Timer(timeout, lambda: _kill(proc))
        timer.start()
        try:
            while True:
                chunk = proc.stdout.read1(1 << 16)
                if not chunk:
                    break
                out += chunk
                if len(out) > cap:
                    _kill(proc)
                    raise Bounds("wrote more than %d bytes: %r" % (cap, argv[:6]))
            proc.wait()
        finally:
            timer.cancel()
        if time.monotonic() > deadline:
            raise Bounds("ran past %d s: %r" % (timeout, argv[:6]))
        err.seek(0)
        return proc.returncode, bytes(out), err.read()


def _kill(proc):
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except OSError:
        pass
