#!/usr/bin/python3
"""The page against hostile input, a table of cases, in headless Chromium:
names that try to end the page's own elements or to run code, in the page
that quorvel-compare --format html writes, in a link and in a JSON Lines
report; links cut short, with lengths that run past their end or are
negative, inflation bombs, text that is not base64; results written into the
page that are damaged, with "runs":[] or with bytes that are not base64.
Each time the page must be ready, run no script (nothing sets
window.hostile, no element but the page's own is made), keep what it can
(the rest of a report, the suite it had) and say what it refused.

The class page of quorvel-compare --class --format html, the same way:
students and dialogues named to end the page's elements, to run code or
to reorder the text around them (bidi controls), a hostile title; rows,
suites and a summary written into the page damaged or of the wrong shape.

usage: hostile_page_test.py PAGE BIN_DIR (html | links | class)
"""
import base64
import json
import os
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "compare"))
import browser  # noqa: E402
from tool_run import run  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

SCRIPT = "window.hostile=1"
NAMES = ["<!--<script>", "</script>", "<img src=x onerror=%s>" % SCRIPT, "<script>%s</script>" % SCRIPT,
         "'\"\\ ${x}"]
# Folder names cannot hold "/": the students of the class page.
STUDENTS = ["<!--<script>", "<img src=x onerror=%s>" % SCRIPT, "<script>%s<\u2215script>" % SCRIPT, "'\"\\ ${x}",
            "\u202eevil\u202c \u2066name\u2069"]
CONTENT = ("</script><script>%s</script><!--\n10\n12\n0.3\n20\n\n" % SCRIPT).encode()


def b64url(data):
    return base64.urlsafe_b64encode(data).decode().rstrip("=")


def varint(n):
    out = bytearray()
    while True:
        b = n & 0x7F
        n >>= 7
        out.append(b | 0x80 if n else b)
        if not n:
            return bytes(out)


def packed(items):
    return b"".join(varint(len(n.encode())) + n.encode() + varint(len(b)) + b for n, b in items)


def deflated(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def bomb():
    """64 MiB of zeros behind a length that claims them: some 65 KB deflated."""
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    head = varint(1) + b"a" + varint(64 << 20)
    out = c.compress(head)
    zeros = bytes(1 << 20)
    for _ in range(64):
        out += c.compress(zeros)
    return out + c.flush()


GOOD = packed([("kept", b"10\n12\n0.3\n20\n\n")])
# (name, fragment, words the message must hold, the suite's names after it or None for "as it was")
LINKS = [
    ("a negative length", "#suite=r-____w8", "needs 4294967291 bytes, 0 are left", None),
    ("a length past the end", "#suite=r" + b64url(varint(1) + b"a" + varint(1000) + b"xy"), "cut short", None),
    ("a length of more than five bytes", "#suite=r" + b64url(b"\xff" * 9), "longer than any suite", None),
    ("a length of six bytes", "#suite=r" + b64url(b"\x80" * 5 + b"\x01"), "longer than any suite", None),
    ("a length of five bytes", "#suite=r" + b64url(b"\x80" * 4 + b"\x01"), "needs 268435456 bytes, 0 are left", None),
    ("cut short in a length", "#suite=r" + b64url(b"\x81"), "cut short", None),
    ("cut short in the bytes", "#suite=r" + b64url(GOOD[:-3]), "cut short", None),
    ("not base64", "#suite=r@@!!", "not base64url", None),
    ("base64 of a wrong length", "#suite=rQUJDR", "not base64url", None),
    ("damaged compressed data", "#suite=z" + b64url(b"\xff\xff\xff\xff"), "damaged", None),
    ("an inflation bomb", "#suite=z" + b64url(bomb()), "more than 16 MiB", None),
    ("a name that is not UTF-8", "#suite=r" + b64url(varint(2) + b"\xc0\xaf" + varint(0)), "not UTF-8", None),
    ("hostile names and content", "#suite=z" + b64url(deflated(packed([(n, CONTENT) for n in NAMES]))), "", NAMES),
]


def saved(driver):
    """Waits until the suite shown is kept in the browser's storage."""
    WebDriverWait(driver, 10).until(lambda d: d.execute_script("return document.body.dataset.saved"))


def good_suite_saved(driver, page):
    """Opens the page on a good suite and waits until it is kept; the
    page's count of scripts and the suite's names then."""
    browser.open_page(driver, page, "#suite=r" + b64url(GOOD))
    saved(driver)
    s = state(driver)
    return s["scripts"], s["names"]


def state(driver):
    return driver.execute_script("""
        return { ready: document.body.dataset.ready === "true", hostile: window.hostile,
                 images: document.querySelectorAll("img").length, scripts: document.scripts.length,
                 notice: document.getElementById("notice").textContent + document.getElementById("offer").textContent,
                 names: state.entries.map((d) => d.name), title: document.title };""")


def check(driver, what, want_words, want_names, before, scripts):
    """One case's page: ready, no script run, what it said and kept."""
    s = state(driver)
    problems = []
    if not s["ready"]:
        problems.append("not ready")
    if s["hostile"] is not None or s["images"] or s["scripts"] != scripts:
        problems.append("ran hostile markup: window.hostile %r, %d img, %d scripts" % (s["hostile"], s["images"], s["scripts"]))
    if want_words and want_words not in s["notice"]:
        problems.append("said %r, not %r" % (s["notice"][:300], want_words))
    names = want_names if want_names is not None else before
    if s["names"] != names:
        problems.append("the suite %r, not %r" % (s["names"][:8], names[:8]))
    return ["%s: %s" % (what, p) for p in problems]


def links(driver, page):
    problems = []
    scripts, before = good_suite_saved(driver, page)
    for what, fragment, words, names in LINKS:
        driver.get("about:blank")
        browser.open_page(driver, page, fragment)
        # A suite that was opened with the page is offered in place of the
        # saved one; keep the saved one for the next case.
        problems += check(driver, what, words, names, before, scripts)
        for button in driver.find_elements(By.CSS_SELECTOR, "#offer button")[2:3]:
            button.click()
    return problems


def tool_page(tool, page, folder, args):
    out = os.path.join(folder, "report.html")
    status, data, err = run([tool, "-f", "html"] + args, cwd=folder, env=dict(os.environ, QUORVEL_PAGE=page))
    if status not in (0, 1) or err:
        raise RuntimeError("quorvel-compare: status %d, %r" % (status, err))
    with open(out, "wb") as f:
        f.write(data)
    return out


def rewrite(path, change, suffix):
    """The page with its results (the JSON in its script) changed."""
    text = open(path, encoding="utf-8").read()
    start = text.index('<script type="application/json" id="embedded">') + len('<script type="application/json" id="embedded">')
    end = text.index("</script>", start)
    out = path.replace(".html", "-%s.html" % suffix)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text[:start] + change(text[start:end]) + text[end:])
    return out


def html(driver, page, tool):
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        os.mkdir(os.path.join(folder, "<"))
        args = []
        for name in NAMES:
            path = os.path.join(folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(CONTENT)
            args.append(name)
        report = tool_page(tool, page, folder, ["--title", "<b>" + NAMES[0] + "</title><script>" + SCRIPT + "</script>"] + args)

        def runs_empty(embedded):
            e = json.loads(embedded)
            e["entries"][2]["record"]["runs"] = []
            return json.dumps(e).replace("<", "\\u003c")

        def bad_bytes(embedded):
            e = json.loads(embedded)
            e["entries"][3]["bytes"] = "@@@@"
            return json.dumps(e).replace("<", "\\u003c")

        # The tool shows a backslash in a name as two.
        shown = [n.replace("\\", "\\\\") for n in NAMES]
        def no_classes(embedded):
            # As an older tool wrote it: no classes, no analysis recorded.
            e = json.loads(embedded)
            for x in e["entries"][1:]:
                del x["groups"], x["table"]
            del e["summary"]["summary"]["analysis"]
            return json.dumps(e).replace("<", "\\u003c")

        cases = [
            ("hostile names, content and title", report, "", shown),
            ("a record with \"runs\":[]", rewrite(report, runs_empty, "runs"), "its runs are not the 16 programs' (0 runs)",
             shown[:1] + shown[2:]),
            ("bytes that are not base64", rewrite(report, bad_bytes, "bytes"), "its bytes are not base64", shown[:2] + shown[3:]),
            ("damaged results", rewrite(report, lambda e: e[: len(e) // 2], "cut"), "damaged", None),
            ("results without classes", rewrite(report, no_classes, "old"), "", shown),
        ]
        scripts, before = good_suite_saved(driver, page)
        for what, path, words, names in cases:
            driver.get("about:blank")
            browser.open_page(driver, path)
            problems += check(driver, what, words, names, before, scripts)
            if what.startswith("hostile") and not state(driver)["title"].startswith("<b><!--<script></title>"):
                problems.append("%s: the title %r" % (what, state(driver)["title"]))
            # Judged again for the analysis: every dialogue fails alike, so
            # each is redundant.
            if what.endswith("classes") and driver.execute_script(
                    "return document.body.dataset.analysed === 'true' && state.analysis.redundant.length") != len(NAMES):
                problems.append("%s: no analysis" % what)
            for button in driver.find_elements(By.CSS_SELECTOR, "#offer button")[2:3]:
                button.click()
        # A JSON Lines report with a record of no runs, opened in the page.
        out = run([tool, "-f", "json"] + args, cwd=folder)[1].decode().splitlines()
        record = json.loads(out[2])
        record["runs"] = []
        out[2] = json.dumps(record)
        jsonl = os.path.join(folder, "report.jsonl")
        with open(jsonl, "w") as f:
            f.write("\n".join(out) + "\n")
        driver.find_element(By.ID, "open-report").send_keys(jsonl)
        WebDriverWait(driver, 20).until(lambda d: "report.jsonl" in state(d)["notice"])
        problems += check(driver, "a JSON Lines report with \"runs\":[]", "its runs are not the 16 programs' (0 runs)",
                          shown[:1] + shown[2:], None, scripts)
    return problems


# --- The class page -----------------------------------------------------------------
def class_folder(folder):
    """A class of hostile students, each with dialogues of hostile names:
    "</script>" is a file "script>" in a folder "<"."""
    top = os.path.join(folder, "class")
    for i, student in enumerate(STUDENTS):
        for name in NAMES[: 2 + i % 4] + ["bidi \u202e<txt.exe"]:
            path = os.path.join(top, student, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(CONTENT)
    return top


def rewrite_element(path, which, index, change, suffix):
    """The class page with the index-th element of a kind (class
    "student-grade" or "student-entries", or id "class-summary") changed."""
    text = open(path, encoding="utf-8").read()
    start = -1
    for _ in range(index + 1):
        start = text.index('<script type="application/json" %s>' % which, start + 1)
    start = text.index(">", start) + 1
    end = text.index("</script>", start)
    out = path.replace(".html", "-%s.html" % suffix)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text[:start] + change(text[start:end]) + text[end:])
    return out


def json_change(change):
    def apply(text):
        e = json.loads(text)
        change(e)
        return json.dumps(e).replace("<", "\\u003c")
    return apply


def class_state(driver):
    return driver.execute_script("""
        return { ready: document.body.dataset.ready === "true", hostile: window.hostile,
                 images: document.querySelectorAll("img").length, scripts: document.scripts.length,
                 notice: document.getElementById("notice").textContent, title: document.title,
                 students: [...document.querySelectorAll("button.student")].map((b) => b.textContent),
                 isolated: [...document.querySelectorAll("button.student")].every((b) => b.firstChild.tagName === "BDI"),
                 summary: document.getElementById("class-summary-view").textContent.length > 0 };""")


def open_each(driver, count):
    """Each student opened in turn: the names of its dialogues, and what the
    page said."""
    seen = []
    for i in range(count):
        driver.execute_script("document.getElementById('notice').textContent = ''; openStudent(arguments[0])", i)
        WebDriverWait(driver, 10).until(lambda d: d.execute_script(
            "return state.mode === 'student' && (document.body.dataset.analysed === 'true' || !state.entries.length)"))
        seen.append((sorted(driver.execute_script("return state.entries.map((d) => d.name)")),
                     driver.find_element(By.ID, "notice").text))
        driver.execute_script("closeStudent()")
    return seen


def class_pages(driver, page, tool):
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        top = class_folder(folder)
        title = "<b>" + NAMES[0] + "</title><script>" + SCRIPT + "</script>\u202e"
        env = dict(os.environ, QUORVEL_PAGE=page)
        status, data, err = run([tool, "--class", "-f", "html", "--title", title, top], env=env)
        rows = [json.loads(line) for line in run([tool, "--class", "-f", "json", top])[1].decode().splitlines()[1:-1]]
        if status != 0 or err:
            return ["the tool: status %d, %r" % (status, err[:300])]
        report = os.path.join(folder, "class.html")
        with open(report, "wb") as f:
            f.write(data)
        students = [r["student"] for r in rows]
        # The dialogues' names as the tool shows them (a backslash as two),
        # in name order.
        shown = {s.replace("\\", "\\\\"): i for i, s in enumerate(STUDENTS)}
        suites = [sorted(n.replace("\\", "\\\\") for n in NAMES[: 2 + shown[s] % 4] + ["bidi \u202e<txt.exe"])
                  for s in students]

        def score_text(e):
            e["score"] = "15"

        emptied = []

        def no_runs(e):
            e["entries"][1]["record"]["runs"] = []
            emptied.append(e["entries"][1]["name"])

        # (what, the page (or what makes it), words its notice must hold,
        # the students shown, their suites when opened (None: not checked;
        # or what gives them, once the page is made), and a notice on
        # opening)
        cases = [
            ("hostile students, dialogues and title", report, "", students, suites, ""),
            ("a row that is not JSON", lambda: rewrite_element(report, 'class="student-grade"', 1, lambda t: t[: len(t) // 2], "row"),
             "row 2: it is not JSON", students[:1] + students[2:], None, ""),
            ("a row of the wrong shape", lambda: rewrite_element(report, 'class="student-grade"', 2, json_change(score_text), "shape"),
             "its figures are not counts", students[:2] + students[3:], None, ""),
            ("a student's suite damaged", lambda: rewrite_element(report, 'class="student-entries"', 0, lambda t: t[: len(t) // 2], "suite"),
             "", students, [[]] + suites[1:], "damaged"),
            ("a record with \"runs\":[]", lambda: rewrite_element(report, 'class="student-entries"', 3, json_change(no_runs), "runs"),
             "", students, lambda: suites[:3] + [[n for n in suites[3] if n not in emptied]] + suites[4:],
             "its runs are not the 16 programs' (0 runs)"),
            ("a damaged summary", lambda: rewrite_element(report, 'id="class-summary"', 0, lambda t: t[:-40], "summary"),
             "the class summary: it is not JSON", students, None, ""),
        ]
        plain = None
        for what, path, words, want_students, want_suites, opening in cases:
            try:
                path = path() if callable(path) else path
                want_suites = want_suites() if callable(want_suites) else want_suites
            except ValueError as e:  # the page the tool wrote is not as the case expects
                problems.append("%s: the page cannot be changed: %s" % (what, e))
                continue
            driver.get("about:blank")
            browser.open_page(driver, path)
            s = class_state(driver)
            if plain is None:
                plain = s["scripts"] - 2 * len(students) - 1  # the page's own
            if not s["ready"] or s["hostile"] is not None or s["images"] or s["scripts"] != plain + 2 * len(students) + 1:
                problems.append("%s: ready %r, window.hostile %r, %d img, %d scripts" % (what, s["ready"], s["hostile"], s["images"], s["scripts"]))
            if words not in s["notice"] or (not words and s["notice"]):
                problems.append("%s: said %r, not %r" % (what, s["notice"][:300], words))
            if s["students"] != want_students or not s["isolated"]:
                problems.append("%s: the students %r (isolated: %r)" % (what, s["students"], s["isolated"]))
            if what.startswith("hostile") and (not s["title"].startswith("<b><!--<script></title><script>") or not s["summary"]):
                problems.append("%s: the title %r" % (what, s["title"]))
            if want_suites is not None:
                seen = open_each(driver, len(want_students))
                if [n for n, _ in seen] != want_suites:
                    problems.append("%s: the suites %r, not %r" % (what, [n for n, _ in seen], want_suites))
                if opening and not any(opening in said for _, said in seen):
                    problems.append("%s: on opening, said %r, not %r" % (what, [said for _, said in seen], opening))
                s = class_state(driver)
                if s["hostile"] is not None or s["images"]:
                    problems.append("%s: a student opened ran hostile markup" % what)
    return problems


def main():
    page, bin_dir, which = [os.path.abspath(a) for a in sys.argv[1:3]] + sys.argv[3:4]
    if not os.path.exists(page):
        print("not built: %s (make web)" % page)
        sys.exit(77)
    tool = os.path.join(bin_dir, "quorvel-compare")
    driver = browser.start()
    try:
        problems = {"links": lambda: links(driver, page), "html": lambda: html(driver, page, tool),
                    "class": lambda: class_pages(driver, page, tool)}[which]()
        problems += browser.severe_errors(driver)
    finally:
        browser.stop(driver)
    for p in problems:
        print("FAILED " + p)
    print("hostile %s: %d failed" % (which, len(problems)))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
