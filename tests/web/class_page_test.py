#!/usr/bin/python3
"""The class page (quorvel-compare --class --format html) in headless
Chromium, as a teacher uses it, one browser and a table of cases:

- it is ready, titled, dated, and fetches nothing;
- the gradebook's rows and the class summary show what the tool's JSON
  gradebook says;
- each student's row opens that suite: its matrix holds the tool's verdicts
  for those dialogues (quorvel-compare --format json on the same files),
  drawn from the recorded results without judging, its analysis the
  gradebook's minimum and redundant dialogues; "Back to the gradebook"
  returns to the row;
- an edit in a student's suite is judged and stays when the student is
  opened again; the suite the browser keeps for the bench is left alone;
- the keyboard reaches the gradebook through the skip link, opens a student
  with Enter and comes back; at 390 px nothing scrolls the page sideways;
- a dialogue over the 1 MiB a page carries is left out of the student's
  suite with a note, its results counted in the gradebook.

usage: class_page_test.py PAGE BIN_DIR REPO_DIR
"""
import base64
import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "compare"))
import browser  # noqa: E402
from tool_run import run  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

CLASS = os.path.join("examples", "class")
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
# The worker's requests that judge.
JUDGING = ("judge", "judgeBatch", "judgeAll")


def b64url(data):
    return base64.urlsafe_b64encode(data).decode().rstrip("=")


def wait(driver, condition, seconds=15):
    try:
        WebDriverWait(driver, seconds).until(lambda d: d.execute_script("try { return " + condition + "; } catch (e) { return false; }"))
    except Exception:
        seen = driver.execute_script("""return { mode: state.mode, names: state.entries.map((d) => d.name).slice(0, 8),
            analysed: document.body.dataset.analysed, notice: document.getElementById("notice").textContent.slice(0, 200) };""")
        raise AssertionError("never: %s; the page: %r" % (condition, seen)) from None


def gradebook(tool, repo):
    out = run([tool, "--class", "-f", "json", CLASS], cwd=repo)[1].decode().splitlines()
    records = [json.loads(line) for line in out]
    return records[0], records[1:-1], records[-1]["class_summary"]


def names_text(names, count):
    """A list of names as the gradebook's cells show it."""
    text = ", ".join(names)
    if count > len(names):
        text += (" and " if names else "") + "%d more" % (count - len(names))
    return text


def row_texts(r):
    """The cells of a student's row, as the page should show them."""
    def counted(count, names):
        return str(count) + ("\n" + names_text(names, count) if count else "")
    told = "%d of 15" % r["score"] + ("\nnot: " + " ".join(r["not_told_apart"]) if r["not_told_apart"] else "")
    return [r["student"], told, str(r["dialogues"]), counted(len(r["minimum"]), r["minimum"]),
            counted(r["redundant"]["count"], r["redundant"]["first"]),
            counted(r["reference_stopped"]["count"], r["reference_stopped"]["first"]),
            counted(r["troubles"]["count"], r["troubles"]["first"]),
            counted(r["warnings"]["count"], [w["text"] for w in r["warnings"]["first"]])]


# --- cases ----------------------------------------------------------------------
def ready(driver, ctx):
    problems = []
    if driver.title != "quorvel-compare: examples/class — quorvel bench":
        problems.append("title %r" % driver.title)
    note = driver.find_element(By.ID, "report-note").text
    if not note.startswith("Written by quorvel-compare --class, judged 20") or "10 students" not in note:
        problems.append("the note %r" % note)
    hidden = driver.execute_script("return ['suite-pane', 'matrix-pane', 'class-pane'].map((id) => document.getElementById(id).hidden)")
    if hidden != [True, True, False]:
        problems.append("panes hidden %r" % hidden)
    if ctx["requests"]:
        problems.append("requests %r" % ctx["requests"][:3])
    return problems


def rows_equal_json(driver, ctx):
    problems = []
    shown = driver.execute_script("""
        return [...document.querySelectorAll('#gradebook .rows [role=row]')].map((r) => [...r.children].map((c) => [...c.childNodes].map((n) => n.textContent).join('\\n')));""")
    want = [row_texts(r) for r in ctx["rows"]]
    if len(shown) != len(want):
        problems.append("%d rows, the tool %d" % (len(shown), len(want)))
    for got, row in zip(shown, want):
        if got != row:
            problems.append("row %s: %r, the tool %r" % (row[0], got, row))
    s = ctx["summary"]
    by_score = driver.execute_script("""
        return [...document.querySelectorAll('#class-summary-view table')[0].querySelectorAll('tr')].slice(1)
          .map((tr) => [tr.children[0].textContent, Number(tr.children[1].textContent)]);""")
    if by_score != [["%d of 15" % n, s["students_by_score"][n]] for n in range(15, -1, -1) if s["students_by_score"][n]]:
        problems.append("students by score %r" % by_score)
    by_variant = driver.execute_script("""
        return [...document.querySelectorAll('#class-summary-view table')[1].querySelectorAll('tr')].slice(1)
          .map((tr) => [tr.children[0].textContent, tr.children[1].textContent]);""")
    fewest = min(s["told_apart_by_students"].values())
    if by_variant != [[c, str(n) + (" (hardest)" if n == fewest else "")] for c, n in s["told_apart_by_students"].items()]:
        problems.append("students by variant %r" % by_variant)
    text = driver.find_element(By.ID, "class-summary-view").text
    for line in ["Median suite size: 1.5 dialogues.", "Hardest to tell apart: 0010 0110 1010 1011, by 3 of 10.",
                 "broken_link/last_price_row, also in copied, readme", "crlf, weak", "copied and strong: 4 of 5 in common"]:
        if line not in text:
            problems.append("the summary lacks %r" % line)
    return problems


def open_student(driver, i):
    driver.execute_script("window.quorvelOps.length = 0")
    button = driver.find_element(By.CSS_SELECTOR, "button.student[data-i='%d']" % i)
    driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", button)
    button.click()
    wait(driver, "state.mode === 'student' && document.body.dataset.analysed === 'true' || state.mode === 'student' && !state.entries.length")


def matrix(driver):
    """The matrix as drawn: each row's name and its cells' marks."""
    return driver.execute_script("""
        return [...document.querySelectorAll('#matrix-rows [role=row]')].sort((a, b) => a.dataset.i - b.dataset.i)
          .map((r) => [r.firstChild.textContent, [...r.children].slice(1).map((c) => c.firstChild.textContent)]);""")


def students_open(driver, ctx):
    """Each row opens that student's suite, drawn from the recorded results."""
    problems = []
    tool, repo = ctx["tool"], ctx["repo"]
    codes = ctx["head"]["variants"]
    for i, row in enumerate(ctx["rows"]):
        who = row["student"]
        open_student(driver, i)
        names = driver.execute_script("return state.entries.map((d) => d.name)")
        judged = [op for op in driver.execute_script("return window.quorvelOps") if op in JUDGING]
        if judged:
            problems.append("%s: judged again on opening (%r)" % (who, judged))
        if len(names) != row["dialogues"]:
            problems.append("%s: %d dialogues, the gradebook %d" % (who, len(names), row["dialogues"]))
        title = driver.find_element(By.ID, "student-title").text
        if title != "Student " + who or driver.switch_to.active_element.get_attribute("id") != "student-title":
            problems.append("%s: the heading %r, focus on %r" % (who, title, driver.switch_to.active_element.get_attribute("id")))
        if names:
            # The tool's verdicts on the same files, dialogue by dialogue.
            out = run([tool, "-f", "json", "-j", "1"] + [os.path.join(CLASS, who, n) for n in names], cwd=repo)[1]
            records = [json.loads(line) for line in out.decode().splitlines()][1:-1]
            want = [[n, ["x" if run_["verdict"] == "told_apart" else "·" for run_ in r["runs"] if run_["program"] != "0100"]]
                    for n, r in zip(names, records)]
            got = matrix(driver)
            if got != want:
                problems.append("%s: the matrix %r, the tool %r" % (who, got, want))
            told = {c: [g[0] for g in got if g[1][k] == "x"] for k, c in enumerate(codes)}
            if {c: (len(n), n[0] if n else None) for c, n in told.items()} != \
                    {c: (v["told_apart_by"], v["first"]) for c, v in row["variants"].items()}:
                problems.append("%s: the matrix is not the gradebook's variants" % who)
            analysis = driver.execute_script("""const a = state.analysis, name = (n) => state.entries[n - 1].name;
                return [a.minimum.map(name), a.redundant.map(name)];""")
            if analysis[0] != row["minimum"] or analysis[1][:5] != row["redundant"]["first"]:
                problems.append("%s: the analysis %r, the gradebook %r %r" % (who, analysis, row["minimum"], row["redundant"]))
        driver.find_element(By.ID, "back-to-class").click()
        wait(driver, "state.mode === 'class'")
        focus = driver.switch_to.active_element
        if focus.get_attribute("data-i") != str(i):
            problems.append("%s: back to the gradebook, focus on %r" % (who, focus.get_attribute("outerHTML")[:80]))
    return problems


def edits_stay(driver, ctx):
    """An edit is judged; reopened, the student's suite holds it; the
    browser's saved suite is untouched."""
    problems = []
    weak = [r["student"] for r in ctx["rows"]].index("weak")
    open_student(driver, weak)
    editor = driver.find_element(By.ID, "editor")
    editor.send_keys(Keys.CONTROL, "a")
    editor.send_keys("-1\n10\n12\n0\n0.5\n20\n\n")
    wait(driver, "resultOf(state.entries[0]) && state.entries[0].bytes.length === 19 && document.body.dataset.analysed === 'true'")
    if not [op for op in driver.execute_script("return window.quorvelOps") if op in JUDGING]:
        problems.append("the edit was not judged")
    told = driver.execute_script("return document.getElementById('told-apart').textContent")
    if told.startswith("told apart 4 of 15"):
        problems.append("the edit changed nothing: %r" % told)
    driver.find_element(By.ID, "back-to-class").click()
    wait(driver, "state.mode === 'class'")
    open_student(driver, weak)
    if driver.execute_script("return state.entries[0].bytes.length") != 19:
        problems.append("the edit is gone once reopened")
    driver.find_element(By.ID, "back-to-class").click()
    wait(driver, "state.mode === 'class'")
    # The bench's own suite, kept in the browser, is the one saved before.
    driver.execute_async_script("const done = arguments[0]; setTimeout(done, 600);")
    saved = driver.execute_async_script("const done = arguments[0]; store.load().then((s) => done(s && s.names), () => done('error'));")
    if saved != ["kept"]:
        problems.append("the saved suite: %r" % saved)
    return problems


def keyboard(driver, ctx):
    """The skip link to the gradebook, Tab to a student, Enter to open it,
    Tab to Back to the gradebook, Enter to come back to the same row."""
    problems = []
    driver.execute_script("const b = document.body; b.tabIndex = -1; b.focus(); b.removeAttribute('tabindex'); scrollTo(0, 0);")

    def press(*keys):
        ActionChains(driver).send_keys(*keys).perform()
        return driver.switch_to.active_element
    first = press(Keys.TAB)
    if first.get_attribute("id") != "skip" or first.text != "Skip to the gradebook":
        problems.append("the first Tab: %r" % first.get_attribute("outerHTML")[:80])
    if press(Keys.ENTER).get_attribute("id") != "gradebook-box":
        problems.append("the skip link leads to %r" % driver.switch_to.active_element.get_attribute("id"))
    button = press(Keys.TAB)
    if button.get_attribute("data-i") != "0":
        problems.append("Tab from the gradebook reaches %r" % button.get_attribute("outerHTML")[:80])
    press(Keys.TAB)
    press(Keys.ENTER)
    wait(driver, "state.mode === 'student' && state.entries.length")
    if driver.execute_script("return book.open") != 1:
        problems.append("Enter opened %r" % driver.execute_script("return book.open"))
    back = None
    for _ in range(6):
        if press(Keys.TAB).get_attribute("id") == "back-to-class":
            back = driver.switch_to.active_element
            break
    if back is None:
        return problems + ["Tab from the student's heading does not reach Back to the gradebook"]
    press(Keys.ENTER)
    wait(driver, "state.mode === 'class'")
    if driver.switch_to.active_element.get_attribute("data-i") != "1":
        problems.append("back with the keyboard, focus on %r" % driver.switch_to.active_element.get_attribute("outerHTML")[:80])
    return problems


def phone(driver, ctx):
    problems = []
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)
    try:
        for view in ["the gradebook", "a student"]:
            if view == "a student":
                open_student(driver, 1)
            driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
            width = driver.execute_script("return document.documentElement.scrollWidth")
            if width > 390:
                problems.append("%s: the page is %d px wide" % (view, width))
        driver.find_element(By.ID, "back-to-class").click()
        wait(driver, "state.mode === 'class'")
        box = driver.execute_script("const b = document.getElementById('gradebook-box'); return [b.scrollWidth, b.clientWidth]")
        if box[0] <= box[1]:
            problems.append("the gradebook does not scroll in its box: %r" % box)
    finally:
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    return problems


def large_left_out(driver, ctx):
    """A class whose student holds a dialogue over 1 MiB: the row counts
    it, the suite opened leaves it out and says so."""
    problems = []
    folder = ctx["folder"]
    for name, data in [("small", b"10\n12\n0.3\n20\n\n"), ("large", b"10\n12\n0.3\n20\n\n" + b" " * (1 << 20))]:
        os.makedirs(os.path.join(folder, "big", "ada"), exist_ok=True)
        with open(os.path.join(folder, "big", "ada", name), "wb") as f:
            f.write(data)
    os.makedirs(os.path.join(folder, "big", "ben"), exist_ok=True)
    path = os.path.join(folder, "big.html")
    with open(path, "wb") as f:
        f.write(run([ctx["tool"], "--class", "-f", "html", os.path.join(folder, "big")], env=dict(os.environ, QUORVEL_PAGE=ctx["page"]))[1])
    browser.open_page(driver, path)
    driver.execute_script(SPY)
    row = driver.execute_script("return [...document.querySelectorAll('#gradebook .rows [role=row]')][0].children[2].textContent")
    open_student(driver, 0)
    names = driver.execute_script("return state.entries.map((d) => d.name)")
    note = driver.find_element(By.ID, "student-note").text
    if row != "2" or names != ["small"] or "1 dialogue over 1 MiB, left out of this page" not in note:
        problems.append("the row says %r dialogues, the suite %r, the note %r" % (row, names, note))
    return problems


CASES = [("ready, titled and dated", ready), ("the rows and summary are the JSON gradebook's", rows_equal_json),
         ("each row opens the student's suite", students_open), ("edits are judged and stay", edits_stay),
         ("the keyboard", keyboard), ("a phone", phone), ("a dialogue over 1 MiB", large_left_out)]

# Every request the page sends its worker, by its op.
SPY = """window.quorvelOps = [];
const post = worker.postMessage.bind(worker);
worker.postMessage = (m, t) => { window.quorvelOps.push(m.op); post(m, t); };"""


def main():
    page, bin_dir, repo = [os.path.abspath(a) for a in sys.argv[1:4]]
    if not os.path.exists(page):
        print("not built: %s (make web)" % page)
        sys.exit(77)
    tool = os.path.join(bin_dir, "quorvel-compare")
    head, rows, summary = gradebook(tool, repo)
    failures = []
    driver = browser.start(width=1280, height=900)
    try:
        with tempfile.TemporaryDirectory() as folder:
            class_page = os.path.join(folder, "class.html")
            with open(class_page, "wb") as f:
                f.write(run([tool, "--class", "-f", "html", CLASS], cwd=repo, env=dict(os.environ, QUORVEL_PAGE=page))[1])
            # A suite of the user's own, kept by the bench page.
            browser.open_page(driver, page, "#suite=r" + b64url(b"\x04kept\x021\n"))
            WebDriverWait(driver, 10).until(lambda d: d.execute_script("return document.body.dataset.saved"))
            browser.requests(driver)
            browser.open_page(driver, class_page)
            ctx = {"tool": tool, "repo": repo, "page": page, "folder": folder, "head": head, "rows": rows, "summary": summary,
                   "requests": [u for u in browser.requests(driver) if not u.startswith(("file:", "blob:", "data:"))]}
            driver.execute_script(SPY)
            failures += browser.run_cases(CASES, driver, ctx)
        failures += browser.severe_errors(driver)
    finally:
        browser.stop(driver)
    for f in failures:
        print("FAILED " + f)
    print("class page: %d cases, %d failed" % (len(CASES), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
