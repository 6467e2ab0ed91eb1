#!/usr/bin/env python3
"""quorvel-compare --class as a teacher's script runs it: the gradebook of
examples/class in text and CSV (the whole expected output), JSON read back
and checked against itself, Gradescope's results.json against its fields
and their types (on standard output and in a folder per student), the
class page (--format html, written into a stand-in page: the gradebook's
rows and summary as JSON gives them, each student's dialogues with their
bytes and results, title and date), the warnings of each odd file,
trouble, and the usage errors that stop before any work. The tool runs in
the top folder of the source tree.

usage: class_test.py BIN_DIR REPO_DIR [--memory-limit KIB]

With a memory limit (0: none, as under the sanitizers), a large class is
graded within it: 300 students of 5 dialogues and one of 10,000, into
CSV and into the class page.
"""
import base64
import json
import os
import re
import shutil
import stat
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tool_run import run  # noqa: E402

CLASS = "examples/class"
CODES = ["0000", "0001", "0010", "0011", "0101", "0110", "0111", "1000", "1001", "1010", "1011", "1100", "1101",
         "1110", "1111"]


def lines(*text):
    return "".join(line + "\n" for line in text)


# The gradebook of the example class: a strong suite and its copy with one
# dialogue more, a weak one and the same with Windows line ends, binary
# garbage, a nested folder, a README.md among the dialogues, an empty folder
# (but for the placeholder git needs), a link to another student's file and
# a link to nothing.
TEXT = lines(
    'student      told apart  dialogues  minimum  redundant  stopped',
    'broken_link     3 of 15          1        1          0        0',
    '    not told apart: 0000 0001 0010 0110 0111 1000 1001 1010 1011 1100 1110 1111',
    '    minimum: last_price_row',
    '    warning: missing: a link to nothing, ../nowhere; not judged',
    'copied         15 of 15          5        3          2        0',
    '    minimum: refused, refused_each, stride_too_small',
    '    redundant: basic, last_price_row',
    'crlf            4 of 15          1        1          0        0',
    '    not told apart: 0000 0001 0010 0110 0111 1001 1010 1011 1100 1101 1110',
    '    minimum: table.txt',
    'empty           0 of 15          0        0          0        0',
    '    not told apart: 0000 0001 0010 0011 0101 0110 0111 1000 1001 1010 1011 1100',
    '        1101 1110 1111',
    '    warning: no dialogues',
    '    warning: .gitkeep: its name begins with a dot; left out',
    'garbage         0 of 15          1        0          1        1',
    '    not told apart: 0000 0001 0010 0011 0101 0110 0111 1000 1001 1010 1011 1100',
    '        1101 1110 1111',
    '    redundant: noise.bin',
    '    reference stopped before its table: noise.bin',
    'linked         10 of 15          2        2          0        0',
    '    not told apart: 0110 1000 1010 1011 1111',
    '    minimum: borrowed, refused_each',
    "    warning: borrowed: a link outside the student's folder, to ../strong/refused",
    'nested         14 of 15          2        2          0        0',
    '    not told apart: 0010',
    '    minimum: part1/refused, part2/deeper/stride_too_small',
    'readme          3 of 15          2        1          1        1',
    '    not told apart: 0000 0001 0010 0110 0111 1000 1001 1010 1011 1100 1110 1111',
    '    minimum: last_price_row',
    '    redundant: README.md',
    '    reference stopped before its table: README.md',
    'strong         15 of 15          4        3          1        0',
    '    minimum: refused, refused_each, stride_too_small',
    '    redundant: basic',
    'weak            4 of 15          1        1          0        0',
    '    not told apart: 0000 0001 0010 0110 0111 1001 1010 1011 1100 1101 1110',
    '    minimum: basic',
    '',
    'students by variants told apart: 15: 2, 14: 1, 10: 1, 4: 2, 3: 2, 0: 2',
    'students that tell each variant apart, of 10:',
    ' 0000 0001 0010 0011 0101 0110 0111 1000 1001 1010 1011 1100 1101 1110 1111',
    '    4    4    3    8    8    3    4    5    4    3    3    4    6    4    5',
    'hardest to tell apart: 0010 0110 1010 1011, by 3 of 10',
    'median suite size: 1.5 dialogues',
    'shared dialogues (the same bytes, line ends aside, in two or more suites):',
    '    broken_link/last_price_row, also in copied, readme',
    '    copied/basic, also in crlf, strong, weak',
    '    copied/refused, also in linked, nested, strong',
    '    copied/refused_each, also in linked, strong',
    '    copied/stride_too_small, also in nested, strong',
    'suites with the same dialogues:',
    '    crlf, weak',
    'suites with mostly the same dialogues (4 in 5 or more of those either holds):',
    '    copied and strong: 4 of 5 in common',
    'class: 10 students; 2 tell apart all 15; trouble in 0, warnings for 3',)

CSV = lines(
    'student,score,not_told_apart,dialogues,minimum,minimum_names,redundant,redundant_names,reference_stopped,reference_stopped_names,troubles,trouble_files,warnings,warning_texts',
    'broken_link,3,0000 0001 0010 0110 0111 1000 1001 1010 1011 1100 1110 1111,1,1,last_price_row,0,,0,,0,,1,"missing: a link to nothing, ../nowhere; not judged"',
    'copied,15,,5,3,refused; refused_each; stride_too_small,2,basic; last_price_row,0,,0,,0,',
    'crlf,4,0000 0001 0010 0110 0111 1001 1010 1011 1100 1101 1110,1,1,table.txt,0,,0,,0,,0,',
    'empty,0,0000 0001 0010 0011 0101 0110 0111 1000 1001 1010 1011 1100 1101 1110 1111,0,0,,0,,0,,0,,2,no dialogues; .gitkeep: its name begins with a dot; left out',
    'garbage,0,0000 0001 0010 0011 0101 0110 0111 1000 1001 1010 1011 1100 1101 1110 1111,1,0,,1,noise.bin,1,noise.bin,0,,0,',
    'linked,10,0110 1000 1010 1011 1111,2,2,borrowed; refused_each,0,,0,,0,,1,"borrowed: a link outside the student\'s folder, to ../strong/refused"',
    'nested,14,0010,2,2,part1/refused; part2/deeper/stride_too_small,0,,0,,0,,0,',
    'readme,3,0000 0001 0010 0110 0111 1000 1001 1010 1011 1100 1110 1111,2,1,last_price_row,1,README.md,1,README.md,0,,0,',
    'strong,15,,4,3,refused; refused_each; stride_too_small,1,basic,0,,0,,0,',
    'weak,4,0000 0001 0010 0110 0111 1001 1010 1011 1100 1101 1110,1,1,basic,0,,0,,0,,0,',)


def check_gradebook(tool, repo):
    problems = []
    for args, want in ((["--class", CLASS], TEXT), (["--class", "-f", "csv", CLASS], CSV)):
        status, out, err = run([tool] + args, cwd=repo)
        if (status, out.decode(), err) != (0, want, b""):
            problems.append("%s: status %d, stderr %r, output:\n%s" % (args, status, err, out.decode()))
    # A list of folders is a class too, each its own student.
    status, out, _ = run([tool, "--class", "-f", "csv", CLASS + "/weak", CLASS + "/strong/"], cwd=repo)
    want = CSV.splitlines()
    if status != 0 or out.decode().splitlines() != [want[0], want[-1], want[-2]]:
        problems.append("--class with two folders: %d %r" % (status, out))
    return problems


def check_json(tool, repo):
    """The head, a record per student agreeing with the text, the class
    summary summing up the records."""
    problems = []
    status, out, _ = run([tool, "--class", "-f", "json", CLASS], cwd=repo)
    records = [json.loads(line) for line in out.decode().splitlines()]
    head, rows, summary = records[0], records[1:-1], records[-1].get("class_summary", {})
    if head != {"version": 1, "class": CLASS, "students": 10, "reference": "0100", "variants": CODES,
                "max_rows": 200000, "strict": False}:
        problems.append("json head: %r" % head)
    by = {r["student"]: r for r in rows}
    strong, linked, empty = by["strong"], by["linked"], by["empty"]
    if (strong["score"], strong["dialogues"], strong["minimum"], strong["redundant"]) != (
            15, 4, ["refused", "refused_each", "stride_too_small"], {"count": 1, "first": ["basic"]}):
        problems.append("json strong: %r" % strong)
    if linked["warnings"]["first"] != [{"kind": "link_outside", "name": "borrowed", "detail": "../strong/refused",
                                        "text": "borrowed: a link outside the student's folder, to ../strong/refused"}]:
        problems.append("json linked: %r" % linked["warnings"])
    if [w["kind"] for w in empty["warnings"]["first"]] != ["no_dialogues", "hidden"]:
        problems.append("json empty: %r" % empty["warnings"])
    if by["garbage"]["reference_stopped"] != {"count": 1, "first": ["noise.bin"]}:
        problems.append("json garbage: %r" % by["garbage"])
    for r in rows:
        variants = r["variants"]
        told = [c for c in CODES if variants[c]["told_apart_by"] > 0]
        if told != r["told_apart"] or len(told) != r["score"] or sorted(told + r["not_told_apart"]) != CODES:
            problems.append("json %s: the variants %r" % (r["student"], r))
        if any((v["first"] is None) != (v["told_apart_by"] == 0) for v in variants.values()):
            problems.append("json %s: first dialogues %r" % (r["student"], variants))
    by_score = [sum(1 for r in rows if r["score"] == n) for n in range(16)]
    by_variant = {c: sum(1 for r in rows if c in r["told_apart"]) for c in CODES}
    if (summary.get("students"), summary.get("students_by_score"), summary.get("told_apart_by_students"),
            summary.get("median_dialogues"), summary.get("exit_status")) != (10, by_score, by_variant, 1.5, status):
        problems.append("json summary: %r" % summary)
    shared = {s["dialogue"]: s["students"] for s in summary.get("shared", [])}
    if shared.get("basic") != ["copied", "crlf", "strong", "weak"] or summary.get("same_suites") != [["crlf", "weak"]]:
        problems.append("json shared: %r" % summary)
    if summary.get("similar_suites") != [{"students": ["copied", "strong"], "common": 4, "either": 5}]:
        problems.append("json similar: %r" % summary.get("similar_suites"))
    return problems


def check_results(doc, where):
    """A results.json against the fields Gradescope reads, each of its type."""
    problems = []
    number = (int, float)
    for key, kind in (("score", number), ("max_score", number), ("output", str), ("tests", list)):
        if not isinstance(doc.get(key), kind) or isinstance(doc.get(key), bool):
            problems.append("%s: %s is %r" % (where, key, doc.get(key)))
    if problems:
        return problems
    if doc["max_score"] != 15 or len(doc["tests"]) != 15:
        problems.append("%s: max_score %r, %d tests" % (where, doc["max_score"], len(doc["tests"])))
    for t in doc["tests"]:
        for key, kind in (("name", str), ("score", number), ("max_score", number), ("status", str), ("output", str)):
            if not isinstance(t.get(key), kind) or isinstance(t.get(key), bool):
                problems.append("%s: a test's %s is %r" % (where, key, t.get(key)))
        if t.get("status") not in ("passed", "failed") or t.get("max_score") != 1 or \
                t.get("score") != (1 if t.get("status") == "passed" else 0):
            problems.append("%s: test %r" % (where, t))
    if doc["score"] != sum(t["score"] for t in doc["tests"] if isinstance(t.get("score"), number)):
        problems.append("%s: score %r is not the tests' sum" % (where, doc["score"]))
    return problems


def check_gradescope(tool, repo):
    problems = []
    _, out, _ = run([tool, "--class", "-f", "json", CLASS], cwd=repo)
    rows = {r["student"]: r for r in map(json.loads, out.decode().splitlines()[1:-1])}
    status, out, err = run([tool, "--class", "-f", "gradescope", CLASS], cwd=repo)
    docs = [json.loads(line) for line in out.decode().splitlines()]
    if status != 0 or err or [d.get("extra_data", {}).get("student") for d in docs] != sorted(rows):
        problems.append("gradescope: status %d, %r, students %r" % (status, err, [d.get("extra_data") for d in docs]))
    for d in docs:
        student = d.get("extra_data", {}).get("student")
        problems += check_results(d, "gradescope " + str(student))
        row = rows.get(student, {})
        if d.get("score") != row.get("score"):
            problems.append("gradescope %s: score %r, the gradebook's %r" % (student, d.get("score"), row.get("score")))
        for code, t in zip(CODES, d.get("tests", [])):
            v = row["variants"][code]
            want = ("Told apart by" if v["told_apart_by"] else "No dialogue tells it apart.")
            if not t["name"].startswith("quorvel_" + code) or not t["output"].startswith(want) or \
                    (v["closest"] is not None and "The closest, %s," % v["closest"] not in t["output"]):
                problems.append("gradescope %s %s: %r (the gradebook %r)" % (student, code, t, v))
    linked = [d for d in docs if d.get("extra_data", {}).get("student") == "linked"][0]
    if "Warning: borrowed: a link outside the student's folder, to ../strong/refused." not in linked["output"]:
        problems.append("gradescope linked: output %r" % linked["output"])
    # One results.json per student in a folder, the same documents.
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, "out")
        status, out, err = run([tool, "--class", "-f", "gradescope", "--output-dir", folder, CLASS], cwd=repo)
        written = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        if status != 0 or out or err or written != sorted(rows):
            problems.append("gradescope --output-dir: status %d, %r %r, %r" % (status, out, err, written))
        for d in docs:
            student = d["extra_data"]["student"]
            files = os.listdir(os.path.join(folder, student)) if student in written else []
            if files != ["results.json"] or json.load(open(os.path.join(folder, student, "results.json"))) != d:
                problems.append("gradescope --output-dir %s: %r" % (student, files))
    # One suite: one document.
    status, out, _ = run([tool, "-f", "gradescope", "examples/dialogues"], cwd=repo)
    try:
        doc = json.loads(out)
        problems += check_results(doc, "gradescope of one suite")
        if status != 0 or doc["score"] != 15 or "extra_data" in doc:
            problems.append("gradescope of one suite: status %d, %r" % (status, doc))
    except ValueError as e:
        problems.append("gradescope of one suite: %s: %r" % (e, out[:200]))
    _, out, _ = run([tool, "-f", "gradescope", "-e", r"10\n12\n0.3\n20\n\n"], cwd=repo)
    doc = json.loads(out)
    problems += check_results(doc, "gradescope of one dialogue")
    if doc.get("score") != 4 or "Not told apart: 0000 0001" not in doc.get("output", ""):
        problems.append("gradescope of one dialogue: %r" % doc)
    return problems


def odd_class(tmp, repo):
    """A class of odd folders beside the example's: an empty one, a pipe, a
    dialogue over the size a page carries, folders nested too deep, a link
    into a folder beside whose name begins with the student's, a path too
    long to open, and a name too wide for its column."""
    top = os.path.join(tmp, "class")
    shutil.copytree(os.path.join(repo, CLASS), top, symlinks=True)
    os.mkdir(os.path.join(top, "bare"))
    odd = os.path.join(top, "odd")
    os.mkdir(odd)
    shutil.copy(os.path.join(repo, "examples", "dialogues", "basic"), odd)
    os.mkfifo(os.path.join(odd, "pipe"))
    # Outside the student's folder, though its path begins with the folder's.
    os.mkdir(os.path.join(top, "oddly"))
    shutil.copy(os.path.join(repo, "examples", "dialogues", "refused"), os.path.join(top, "oddly", "beside"))
    os.symlink("../oddly/beside", os.path.join(odd, "beside"))
    with open(os.path.join(odd, "large"), "wb") as f:
        f.write(b"10\n12\n0.3\n20\n\n" + b" " * (1 << 20))
    deep = odd
    for _ in range(66):
        deep = os.path.join(deep, "d")
    os.makedirs(deep)
    with open(os.path.join(deep, "lost"), "wb") as f:
        f.write(b"1\n")
    # Folders made one in another, relative to each, as the whole path is too long.
    os.mkdir(os.path.join(top, "long"))
    folder = os.open(os.path.join(top, "long"), os.O_RDONLY)
    for _ in range(18):
        os.mkdir("x" * 250, dir_fd=folder)
        inner = os.open("x" * 250, os.O_RDONLY, dir_fd=folder)
        os.close(folder)
        folder = inner
    out = os.open("far", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=folder)
    os.write(out, b"10\n12\n0.3\n20\n\n")
    os.close(out)
    os.close(folder)
    wide = os.path.join(top, "a student whose name is far too long for the column")
    os.mkdir(wide)
    shutil.copy(os.path.join(repo, "examples", "dialogues", "refused"), wide)
    return top


def check_odd_class(tool, repo):
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        top = odd_class(tmp, repo)
        status, out, err = run([tool, "--class", "-f", "json", top], cwd=repo)
        rows = {r["student"]: r for r in map(json.loads, out.decode().splitlines()[1:-1])}
        far = "/".join(["x" * 250] * 18) + "/far"
        if status != 2 or err != ("quorvel-compare: %s/long/%s: File name too long\n" % (top, far)).encode():
            problems.append("odd class: status %d, stderr %r" % (status, err[:300]))
        if rows["long"]["troubles"] != {"count": 1, "first": [far + ": File name too long"]}:
            problems.append("odd class, a path too long: %r" % rows["long"]["troubles"])
        warnings = [(w["kind"], w["name"], w["detail"]) for w in rows["odd"]["warnings"]["first"]]
        want = [("link_outside", "beside", "../oddly/beside"), ("too_deep", "/".join(["d"] * 65), ""),
                ("too_large", "large", str((1 << 20) + 14)), ("special_file", "pipe", "a pipe")]
        if warnings != want or rows["odd"]["dialogues"] != 3:
            problems.append("odd class, odd files: %r" % rows["odd"])
        if [w["kind"] for w in rows["bare"]["warnings"]["first"]] != ["no_dialogues"]:
            problems.append("odd class, an empty folder: %r" % rows["bare"])
        # The class page says the same, and carries the large dialogue's
        # results without its bytes.
        page = os.path.join(tmp, "page.html")
        with open(page, "w") as f:
            f.write(STAND_IN)
        html_status, html_err, _, students, _, found = class_page(tool, repo, [top], page)
        odd = [e for e, g in students if g["student"] == "odd"]
        large = [e for e in (odd[0][1:] if odd else []) if e["name"] == "large"]
        if found or (html_status, html_err) != (status, err) or [g for _, g in students] != list(rows.values()) or \
                len(large) != 1 or large[0]["bytes"] is not None or large[0]["record"]["runs"][4]["verdict"] != "reference":
            problems.append("odd class, the class page: %r, status %d, %r, %r" % (found, html_status, html_err[:200], large))
        status, out, _ = run([tool, "--class", top], cwd=repo)
        # A line is at most 80 columns wide, but for a name too long for it,
        # which widens its own line.
        for line in out.decode().splitlines():
            if len(line) > 80 and not line.startswith("a student whose name") and \
                    not re.match(r"    (trouble|warning): (x{250}/|d/d/)", line):
                problems.append("odd class: a line of %d columns: %r" % (len(line), line))
        if status != 2 or "\n    trouble: %s: File name too long\n" % far not in out.decode():
            problems.append("odd class, text: status %d" % status)
        if not re.search(r"\na student whose name is far too long for the column +9 of 15 +1 +1 +0 +0\n",
                         out.decode()):
            problems.append("odd class, a long name: %r" % out.decode()[:200])
    return problems


# (arguments, the line on standard error): each a usage error, status 2,
# nothing on standard output.
USAGE = [
    ([CLASS], r"examples/class: holds subfolders and no files: use --class to grade each subfolder as a student's suite"),
    (["--find", "/tmp/unused", CLASS], r"examples/class: holds subfolders and no files"),
    (["--class", "-f", "json", "--title", "x", CLASS], r"--title goes with --format html$"),
    (["--class", "-f", "mutation-testing", CLASS], r"--format mutation-testing is of one suite: it cannot go with --class"),
    (["--class"], r"--class: no folder given"),
    (["--class", "-e", "1"], r"--class: -e cannot go with it"),
    (["--class", "-"], r"--class: '-' cannot go with it"),
    (["--class", "--explain", CLASS], r"--explain cannot go with --class"),
    (["--class", "--diff", "0000", CLASS], r"--diff cannot go with --class"),
    (["--output-dir", "/tmp/unused", "-f", "gradescope", "examples/dialogues"],
     r"--output-dir goes with --class and --format gradescope"),
    (["--class", "--output-dir", "/tmp/unused", CLASS], r"--output-dir goes with --class and --format gradescope"),
    (["--class", "examples/dialogues"], r"examples/dialogues: holds no subfolders: without --class it is one suite"),
    (["--class", CLASS + "/weak", CLASS + "/strong/../weak"], r"--class: two students named weak"),
    (["--class", CLASS + "/weak", "examples/dialogues/basic"], r"--class: examples/dialogues/basic: not a folder"),
    (["--class", "-f", "gradescope", "--output-dir", "examples/dialogues/basic", CLASS],
     r"--output-dir: examples/dialogues/basic: "),
    (["-f", "xml", CLASS], r"-f: 'xml' is not text, csv, json, html, mutation-testing, gradescope or junit"),
]


# The page the class page is written into: the tool's marker alone in the
# element the page reads, as in the page that make web builds.
STAND_IN = '<html><script type="application/json" id="embedded">/*@EMBEDDED@*/</script><p>end</p></html>\n'
ELEMENT = re.compile(r'<script type="application/json" (id="embedded"|class="student-entries"|class="student-grade"|'
                     r'id="class-summary")>([^<]*)</script>\n?')


def class_page(tool, cwd, args, page):
    """--class --format html into the stand-in page: (status, stderr, head,
    [(entries, grade)], summary, problems)."""
    status, out, err = run([tool, "--class", "-f", "html"] + args, cwd=cwd, env=dict(os.environ, QUORVEL_PAGE=page))
    text = out.decode()
    problems = []
    start, end = '<html><script type="application/json" id="embedded">', "<p>end</p></html>\n"
    if not text.startswith(start) or not text.endswith(end):
        return status, err, None, [], None, ["the page around it: %r ... %r" % (text[:80], text[-80:])]
    parts, at = [], len("<html>")
    for m in ELEMENT.finditer(text, at):
        if m.start() != at:
            problems.append("between the elements: %r" % text[at:m.start()][:80])
        parts.append((m.group(1), json.loads(m.group(2))))
        at = m.end()
    if text[at:] != end:
        problems.append("after the elements: %r" % text[at:at + 80])
    kinds = [k for k, _ in parts]
    if not kinds or kinds[0] != 'id="embedded"' or kinds[-1] != 'id="class-summary"' or \
            kinds[1:-1] != ['class="student-entries"', 'class="student-grade"'] * ((len(kinds) - 2) // 2):
        problems.append("the elements: %r" % kinds)
        return status, err, None, [], None, problems
    students = [(parts[i][1]["entries"], parts[i + 1][1]) for i in range(1, len(parts) - 1, 2)]
    return status, err, parts[0][1], students, parts[-1][1], problems


def check_html(tool, repo):
    """The class page holds what the JSON gradebook says, each student's
    dialogues (named within the student's folder, with their bytes, their
    record and the classes of their results), its title and the date."""
    problems = []
    _, out, _ = run([tool, "--class", "-f", "json", CLASS], cwd=repo)
    records = [json.loads(line) for line in out.decode().splitlines()]
    with tempfile.TemporaryDirectory() as tmp:
        page = os.path.join(tmp, "page.html")
        with open(page, "w") as f:
            f.write(STAND_IN)
        status, err, head, students, summary, found = class_page(tool, repo, [CLASS], page)
        problems += ["class page: " + p for p in found]
        if status != 0 or err:
            problems.append("class page: status %d, %r" % (status, err))
        if head is None or set(head) != {"class", "title", "judged"} or head["class"] != records[0] or \
                head["title"] != "quorvel-compare: " + CLASS or not re.fullmatch(r"\d{4}-\d\d-\d\d \d\d:\d\d UTC", head["judged"]):
            problems.append("class page, head: %r" % head)
        if [g for _, g in students] != records[1:-1] or summary != records[-1]:
            problems.append("class page: the rows and summary are not the JSON gradebook's")
        for entries, grade in students:
            who = grade.get("student")
            if entries[0] is not None or len(entries) - 1 != grade["dialogues"]:
                problems.append("class page, %s: %d entries" % (who, len(entries) - 1))
                continue
            told = {c: [] for c in CODES}
            for e in entries[1:]:
                path = os.path.join(repo, CLASS, who, e["name"])
                if e["record"]["dialogue"] != os.path.join(CLASS, who, e["name"]) or \
                        base64.b64decode(e["bytes"]) != open(path, "rb").read() or \
                        not re.fullmatch("[0-9a-f]{16}", e["groups"]) or not isinstance(e["table"], bool):
                    problems.append("class page, %s: entry %r" % (who, {k: e[k] for k in ("name", "groups", "table")}))
                for r in e["record"]["runs"]:
                    if r["verdict"] == "told_apart":
                        told[r["program"]].append(e["name"])
            variants = {c: (v["told_apart_by"], v["first"]) for c, v in grade["variants"].items()}
            if variants != {c: (len(n), n[0] if n else None) for c, n in told.items()}:
                problems.append("class page, %s: the records' verdicts are not the row's %r" % (who, variants))
        # A title of any text, and the default title of a list of folders.
        for args, title in ((["--title", "</script><b>T</b>", CLASS + "/weak", CLASS + "/crlf"], "</script><b>T</b>"),
                            ([CLASS + "/weak", CLASS + "/strong"], "quorvel-compare: %s/weak, %s/strong" % (CLASS, CLASS))):
            status, err, head, students, _, found = class_page(tool, repo, args, page)
            if found or status or err or (head or {}).get("title") != title or len(students) != 2:
                problems.append("class page %r: %r, title %r" % (args, found, head and head.get("title")))
        # No page: one line, nothing written.
        status, out, err = run([tool, "--class", "-f", "html", CLASS], cwd=repo,
                               env=dict(os.environ, QUORVEL_PAGE=os.path.join(tmp, "none.html")))
        if status != 2 or out or not err.startswith(b"quorvel-compare: --format html: no page quorvel-bench.html found") \
                or err.count(b"\n") != 1:
            problems.append("class page without a page: status %d, %r, %r" % (status, out[:80], err))
    return problems


def check_usage(tool, repo):
    problems = []
    for args, line in USAGE:
        status, out, err = run([tool] + args, cwd=repo)
        if status != 2 or out or not re.match("quorvel-compare: " + line, err.decode()) or err.count(b"\n") != 1:
            problems.append("usage %r: status %d, stdout %r, stderr %r" % (args, status, out[:100], err))
    return problems


def check_reference_stopped(tool, repo):
    """The JSON summary counts the dialogues whose reference stopped before
    its table, as the text's warning does."""
    problems = []
    for args, want in ((["examples/dialogues"], 0), (["-e", "x", "-e", "10\n", "-e", r"10\n12\n0.3\n20\n\n"], 2)):
        _, out, _ = run([tool, "-f", "json"] + args, cwd=repo)
        summary = json.loads(out.decode().splitlines()[-1])["summary"]
        if summary.get("reference_stopped") != want:
            problems.append("reference_stopped of %r: %r" % (args, summary))
    return problems


def check_memory(tool, limit):
    """A large class in bounded memory, measured by GNU time: the tool and
    its workers."""
    if not limit:
        return []
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        texts = [b"10\n12\n0.3\n20\n\n", b"1\n5\n0\n10\n\n", b"x", b""]
        for s in range(301):
            folder = os.path.join(tmp, "class", "s%03d" % s)
            os.makedirs(folder)
            for i in range(10_000 if s == 300 else 5):
                with open(os.path.join(folder, "%05d" % i), "wb") as f:
                    f.write(texts[(s + i) % 4] + str(i % 7).encode())
        peak = os.path.join(tmp, "peak")
        status, out, err = run(["/usr/bin/time", "-q", "-f", "%M", "-o", peak, tool, "--class", "-f", "csv",
                                os.path.join(tmp, "class")], timeout=50)
        kib = int(open(peak).read().split()[-1])
        print("a large class: peak memory %d KiB" % kib)
        if status != 0 or err or out.count(b"\n") != 302 or kib > limit:
            problems.append("a large class: status %d, %r, %d rows, peak %d KiB" % (status, err[:200],
                                                                                   out.count(b"\n"), kib))
        # The class page, written as the dialogues are judged.
        page = os.path.join(tmp, "page.html")
        with open(page, "w") as f:
            f.write(STAND_IN)
        status, out, err = run(["/usr/bin/time", "-q", "-f", "%M", "-o", peak, tool, "--class", "-f", "html",
                                os.path.join(tmp, "class")], timeout=50, env=dict(os.environ, QUORVEL_PAGE=page))
        kib = int(open(peak).read().split()[-1])
        print("a large class's page: peak memory %d KiB, %d bytes" % (kib, len(out)))
        if status != 0 or err or out.count(b'class="student-grade"') != 301 or kib > limit:
            problems.append("a large class's page: status %d, %r, %d bytes, peak %d KiB" % (status, err[:200], len(out),
                                                                                           kib))
    return problems


def main():
    bin_dir, repo = os.path.abspath(sys.argv[1]), sys.argv[2]
    limit = int(sys.argv[sys.argv.index("--memory-limit") + 1]) if "--memory-limit" in sys.argv else 0
    tool = os.path.join(bin_dir, "quorvel-compare")
    problems = []
    found = check_memory(tool, limit)
    print("check_memory: %s" % ("%d problems" % len(found) if found else "ok" if limit else "not run"))
    problems += found
    for check in (check_gradebook, check_json, check_gradescope, check_html, check_odd_class, check_usage,
                  check_reference_stopped):
        found = check(tool, repo)
        print("%s: %s" % (check.__name__, "%d problems" % len(found) if found else "ok"))
        problems += found
    for p in problems:
        print("FAILED " + p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
