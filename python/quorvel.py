"""Judge test dialogues through the sixteen quorvel programs from Python.

A small client of ``quorvel-compare --stream`` (quorvel-compare(1)), with
nothing beyond the standard library: it starts the tool once and talks to it
through a pipe, one JSON line a dialogue each way.

    import quorvel

    with quorvel.Judge() as j:
        v = j.judge(b"10\\n12\\n0.3\\n20\\n\\n")   # one dialogue, its answer
        print(v.told_apart, v.mask)             # ('0011', '0101', '1000', '1111') 16536
        for v in j.judge_many(dialogues):        # many, pipelined, in order
            ...

A dialogue is the bytes a program reads on standard input (a str is taken
as its UTF-8 bytes). Each answer is a Verdict: the variants it tells apart
from the reference 0100 as codes (``told_apart``) and as a 15-bit mask
(``mask``: bit i for VARIANTS[i], the fifteen codes in order, the reference
left out), and each run's ending, exit status and place (``runs``).
"""
import base64
import json
import os
import queue
import shutil
import subprocess
import threading

__all__ = ["Judge", "Verdict", "Judge_Error", "REFERENCE", "VARIANTS", "codes_of"]

REFERENCE = "0100"
# The fifteen variants in the order of the mask's bits: VARIANTS[i] is bit i.
VARIANTS = tuple("%d%d%d%d" % (a, b, c, d) for a in (0, 1) for b in (0, 1) for c in (0, 1) for d in (0, 1)
                 if "%d%d%d%d" % (a, b, c, d) != REFERENCE)
ALL = (1 << len(VARIANTS)) - 1


def codes_of(mask):
    """The codes of the variants in a mask, in order."""
    return tuple(code for i, code in enumerate(VARIANTS) if mask >> i & 1)


class Judge_Error(Exception):
    """The tool could not be started, refused a dialogue, or ended early."""


class Verdict:
    """The answer for one dialogue. The record is read only as far as asked:
    ``mask`` at once, ``runs`` and the rest when first used."""

    __slots__ = ("id", "mask", "dialogue", "_line", "_record")

    def __init__(self, line, dialogue=None):
        self._line = line
        self._record = None
        self.dialogue = dialogue
        at = line.find(b',"mask":')
        if at < 0:
            self._record = json.loads(line)
            self.mask = 0
            self.id = self._record.get("id")
            return
        self.mask = int(line[at + 8:line.index(b",", at + 8)])
        try:
            self.id = int(line[6:at])
        except ValueError:
            self.id = json.loads(line[6:at])

    @property
    def record(self):
        """The whole JSON record, as the tool wrote it."""
        if self._record is None:
            self._record = json.loads(self._line)
        return self._record

    @property
    def error(self):
        """Why the tool refused the dialogue, or None."""
        return self.record.get("error") if self._line.find(b',"mask":') < 0 else None

    @property
    def told_apart(self):
        """The codes of the variants the dialogue tells apart."""
        return codes_of(self.mask)

    @property
    def runs(self):
        """The sixteen runs, the reference's among them: dicts with program,
        verdict, ending (complete, Data_Error, End_Error, Input_Error,
        Check_Error, Output_Error or cut), place (the line a Check_Error
        names, else None), exit_status (None when cut), bytes, and with
        explain the first difference."""
        return self.record.get("runs", [])

    def __repr__(self):
        if self.error is not None:
            return "Verdict(id=%r, error=%r)" % (self.id, self.error)
        return "Verdict(id=%r, told_apart=%r)" % (self.id, self.told_apart)


def _find_tool(tool):
    tool = tool or os.environ.get("QUORVEL_COMPARE") or shutil.which("quorvel-compare")
    if not tool:
        raise Judge_Error("quorvel-compare not found: put it on PATH, set QUORVEL_COMPARE or pass tool=")
    return tool


def _request(number, dialogue, settings):
    if isinstance(dialogue, str):
        dialogue = dialogue.encode("utf-8")
    return b'{"id":%d,"base64":"%s"%s}\n' % (number, base64.b64encode(dialogue), settings)


def _settings(max_rows, strict, explain):
    text = b""
    if max_rows is not None:
        text += b',"max_rows":%d' % max_rows
    if strict is not None:
        text += b',"strict":' + (b"true" if strict else b"false")
    if explain is not None:
        text += b',"explain":' + (b"true" if explain else b"false")
    return text


class Judge:
    """One quorvel-compare --stream, for as many dialogues as you like.

    tool: the path of quorvel-compare (default: $QUORVEL_COMPARE, else the
    one on PATH). jobs: its worker processes (default: one less than the
    processors, at least one, as this process takes one). max_rows, strict,
    explain: its -m, --strict and -x. window: the most dialogues
    judge_many has written ahead of the answers read."""

    def __init__(self, tool=None, jobs=None, max_rows=None, strict=False, explain=False, window=1024):
        if jobs is None:
            jobs = max(1, min(8, (os.cpu_count() or 1) - 1))
        argv = [_find_tool(tool), "--stream", "-j", str(jobs)]
        if max_rows is not None:
            argv += ["-m", str(max_rows)]
        if strict:
            argv.append("--strict")
        if explain:
            argv.append("-x")
        self.window = window
        self.jobs = jobs
        self.summary = None
        self._count = 0
        self._busy = False
        try:
            self._proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        except OSError as e:
            raise Judge_Error("cannot start %s: %s" % (argv[0], e)) from e
        self._in = self._proc.stdin
        self._out = open(self._proc.stdout.fileno(), "rb", buffering=1 << 16, closefd=False)
        head = self._out.readline()
        if not head:
            self._proc.wait()
            raise Judge_Error("%s --stream ended at once (exit status %s)" % (argv[0], self._proc.returncode))
        self.head = json.loads(head)
        if tuple(self.head.get("variants", ())) != VARIANTS:
            raise Judge_Error("the tool judges other variants: %r" % self.head.get("variants"))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _answer(self, dialogue):
        line = self._out.readline()
        if not line:
            raise Judge_Error("quorvel-compare ended early (exit status %s)" % self._proc.wait())
        return Verdict(line, dialogue)

    def judge(self, dialogue, max_rows=None, strict=None, explain=None):
        """Judges one dialogue and returns its Verdict; raises Judge_Error
        when the tool refuses it."""
        if self._busy:
            raise Judge_Error("judge() while judge_many() is under way")
        self._count += 1
        try:
            self._in.write(_request(self._count, dialogue, _settings(max_rows, strict, explain)))
        except BrokenPipeError as e:
            raise Judge_Error("quorvel-compare ended early (exit status %s)" % self._proc.wait()) from e
        v = self._answer(dialogue)
        if v.error is not None:
            raise Judge_Error(v.error)
        return v

    def judge_many(self, dialogues, max_rows=None, strict=None, explain=None):
        """Judges every dialogue of an iterable, yielding their Verdicts in
        order. A thread takes the dialogues, at most window ahead of the
        answers read, and another writes their requests, as many at once as
        are waiting; this thread only reads, so that the tool can always
        write its answers. A dialogue the tool refuses gives a Verdict whose
        error says why. An exception of the iterable is raised here, after
        the Verdicts of the dialogues before it."""
        if self._busy:
            raise Judge_Error("judge_many() while judge_many() is under way")
        self._busy = True
        settings = _settings(max_rows, strict, explain)
        room = threading.Semaphore(self.window)
        sent = queue.SimpleQueue()  # the dialogues whose answers are owed, in order
        requests = queue.SimpleQueue()  # the requests to write, then None
        stop = threading.Event()
        end = object()

        def take():
            try:
                for dialogue in dialogues:
                    room.acquire()
                    if stop.is_set():
                        break
                    self._count += 1
                    sent.put(dialogue)
                    requests.put(_request(self._count, dialogue, settings))
                sent.put(end)
            except BaseException as e:  # handed to the reader
                sent.put((end, e))
            finally:
                requests.put(None)

        def write():
            # Every request waiting is written in one go. A write may wait
            # while the tool writes answers, which the reader takes.
            broken = False
            while True:
                batch = [requests.get()]
                while batch[-1] is not None and len(batch) < 256:
                    try:
                        batch.append(requests.get_nowait())
                    except queue.Empty:
                        break
                last = batch[-1] is None
                if last:
                    batch.pop()
                if batch and not broken:
                    try:
                        self._in.write(b"".join(batch))
                    except (BrokenPipeError, ValueError):
                        broken = True  # the reader finds the end of the answers
                if last:
                    return

        taker = threading.Thread(target=take, name="quorvel-taker", daemon=True)
        writer = threading.Thread(target=write, name="quorvel-writer", daemon=True)
        writer.start()
        taker.start()
        try:
            while True:
                item = sent.get()
                if item is end:
                    break
                if isinstance(item, tuple) and item and item[0] is end:
                    raise item[1]
                v = self._answer(item)
                room.release()
                yield v
        finally:
            stop.set()
            room.release()
            # Answers still owed are read and dropped, so that the stream
            # stays in step.
            while True:
                try:
                    item = sent.get(timeout=0.05)
                except queue.Empty:
                    if taker.is_alive():
                        continue
                    break
                if item is end or (isinstance(item, tuple) and item and item[0] is end):
                    break
                try:
                    self._answer(item)
                except Judge_Error:
                    break
            taker.join()
            writer.join()
            self._busy = False

    def close(self):
        """Ends the stream; returns the tool's summary (a dict: dialogues,
        told_apart, not_told_apart, troubles, exit_status)."""
        if self._proc.returncode is not None or self._in.closed:
            return self.summary
        try:
            self._in.close()
        except BrokenPipeError:
            pass
        for line in self._out:
            record = json.loads(line)
            if "summary" in record:
                self.summary = record["summary"]
        self._out.close()
        self._proc.stdout.close()
        self._proc.wait()
        return self.summary
