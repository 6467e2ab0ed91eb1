#!/usr/bin/python3
"""The page as a student and a teacher use it, in headless Chromium, one
browser for the file and a table of cases for each part:

keep:  the suite is back, byte for byte, after a reload; Delete, Clear and
       the last ten actions are undone, and a delete shows the next
       dialogue's own transcript; Redo does again what Undo undid, until
       a new change; import replaces or adds; a link pasted
       into the open page, or into "Open a link" from a page at any path,
       is offered beside the suite; a report opened with the page does not
       overwrite the saved suite until the user says so.
flow:  the arrow keys move through the suite and keep focus there; a mark
       or a cell of the kill matrix (clicked, or chosen with the keyboard)
       shows that dialogue's difference for that variant, in view, and
       focus stays where it was; an opened JSON Lines report shows its own
       dialogues, analysis and title; at 15 of 15 the variants never
       separated are said to be no gap, without the reference.

usage: flow_test.py PAGE BIN_DIR REPO_DIR (keep | flow)
"""
import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "compare"))
import browser  # noqa: E402
from tool_run import run  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

FILES = {"a-crlf": b"10\r\n12\r\n0.5\r\n25\r\n\r\n", "b-nul": b"1\x002\n3\n", "c-latin": b"\xff\xfe10\n\\x41\n",
         "d-plain": b"10\n12\n0.3\n20\n\n", "e-short": b"10\n10.5\n0.1\n20\n\n", "f-refused": b"-1\n10\n12\n0\n0.5\n20\n\n"}


def suite(driver):
    return driver.execute_script("return state.entries.map((d) => [d.name, Array.from(d.bytes)])")


def names(driver):
    return driver.execute_script("return state.entries.map((d) => d.name)")


def wait(driver, condition, seconds=15):
    """Waits for a condition in the page; says what the page showed if it
    never held."""
    try:
        WebDriverWait(driver, seconds).until(lambda d: d.execute_script("try { return " + condition + "; } catch (e) { return false; }"))
    except Exception:
        seen = driver.execute_script("""return { current: state.current, chosen: state.chosen, mode: state.mode,
            names: state.entries.map((d) => d.name).slice(0, 8), analysed: document.body.dataset.analysed,
            notice: document.getElementById("notice").textContent.slice(0, 200),
            transcript: document.getElementById("transcript").textContent.slice(0, 80) };""")
        raise AssertionError("never: %s; the page: %r" % (condition, seen)) from None


def idle(driver):
    """Every dialogue judged, the analysis drawn, the suite kept."""
    wait(driver, "document.body.dataset.analysed === 'true' && state.entries.every((d) => resultOf(d))")
    driver.execute_async_script("const done = arguments[0]; setTimeout(done, 400);")


def import_files(driver, folder, files, how):
    paths = []
    for name, data in files.items():
        paths.append(os.path.join(folder, name))
        with open(paths[-1], "wb") as f:
            f.write(data)
    driver.execute_script("document.getElementById('notice').textContent = ''")
    browser.import_paths(driver, paths, how)
    wait(driver, "document.getElementById('notice').textContent.startsWith('Imported')")
    idle(driver)


def click(driver, id_):
    driver.find_element(By.ID, id_).click()


# --- keep ----------------------------------------------------------------------
def reload_keeps(driver, page, folder):
    # Added to the first, untouched dialogue: in its place.
    import_files(driver, folder, FILES, "add")
    problems = [] if names(driver) == sorted(FILES) else ["import into the untouched page: %r" % names(driver)]
    # An edit of one of them, typed.
    driver.execute_script("actions.choose(3)")
    wait(driver, "document.getElementById('editor').value.startsWith('10')")
    driver.find_element(By.ID, "editor").send_keys(Keys.END, "7\n")
    wait(driver, "Array.from(state.entries[3].bytes).length === %d" % (len(FILES["d-plain"]) + 2))
    idle(driver)
    before = suite(driver)
    driver.refresh()
    wait(driver, "document.body.dataset.ready === 'true'", 30)
    after = suite(driver)
    return problems + ([] if after == before else ["reload: %r, then %r" % (before, after)])


def back_to(driver, before, what):
    """Waits until the suite has as many dialogues as before; a problem when
    it is not the suite before, every byte of it."""
    wait(driver, "state.entries.length === %d" % len(before))
    return [] if suite(driver) == before else ["%s: %r" % (what, names(driver))]


def undo_delete(driver, page, folder):
    problems = []
    before = suite(driver)
    driver.execute_script("actions.choose(1)")
    click(driver, "delete")
    # The next dialogue is shown, with its own transcript.
    wait(driver, "state.current === 1 && document.getElementById('transcript').textContent.includes('Enter first price: \\\\xff\\\\xfe10')")
    if names(driver) != [n for n, _ in before if n != "b-nul"]:
        problems.append("delete: %r" % names(driver))
    click(driver, "undo")
    problems += back_to(driver, before, "undo of a delete")
    # Ten actions, then ten undos.
    for action in ["delete", "down", "delete", "up", "clear", "add", "add", "delete", "add", "clear"]:
        click(driver, action)
    for _ in range(10):
        click(driver, "undo")
    problems += back_to(driver, before, "ten actions undone")
    return problems


def undo_and_redo(driver, page, folder):
    """Redo does again what Undo undid; a new change leaves nothing to redo."""
    problems = []
    before = suite(driver)
    driver.execute_script("actions.choose(0)")
    click(driver, "delete")
    deleted = suite(driver)
    click(driver, "undo")
    click(driver, "redo")
    if suite(driver) != deleted:
        problems.append("undo, then redo of a delete: %r" % names(driver))
    click(driver, "undo")
    driver.execute_script("actions.choose(2)")
    click(driver, "delete")
    other = suite(driver)
    click(driver, "redo")
    if suite(driver) != other:
        problems.append("a redo after a new change: %r, expected %r" % (names(driver), [n for n, _ in other]))
    click(driver, "undo")
    problems += back_to(driver, before, "undo after it all")
    return problems


def import_adds_or_replaces(driver, page, folder):
    problems = []
    import_files(driver, folder, {"g-more": b"1\n2\n0.5\n10\n\n"}, "add")
    if names(driver) != sorted(FILES) + ["g-more"]:
        problems.append("import, added: %r" % names(driver))
    import_files(driver, folder, {"h-only": b"1\n"}, "replace")
    if names(driver) != ["h-only"]:
        problems.append("import, replacing: %r" % names(driver))
    click(driver, "undo")
    wait(driver, "state.entries.length === %d" % (len(FILES) + 1))
    return problems


def links_offered(driver, page, folder):
    problems = []
    before = suite(driver)
    link_suite = [["x", list(b"1\n2\n")], ["y", list(b"3\n")]]
    fragment = driver.execute_async_script("""
        const done = arguments[1];
        linkOf(arguments[0].map(([n, b]) => makeEntry(n, new Uint8Array(b)))).then(done);""", link_suite)
    # Pasted into the address bar of the open page.
    driver.get("file://" + os.path.abspath(page) + fragment)
    wait(driver, "!document.getElementById('offer').hidden")
    if suite(driver) != before:
        problems.append("a pasted link changed the suite before the user chose")
    buttons = driver.find_elements(By.CSS_SELECTOR, "#offer button")
    [b for b in buttons if b.text.startswith("Add")][0].click()
    wait(driver, "state.entries.length === %d" % (len(before) + 2))
    if suite(driver) != before + link_suite:
        problems.append("a pasted link, added: %r" % names(driver))
    if "#" in driver.current_url:
        problems.append("the link stays in the address: %r" % driver.current_url)
    # Open a link made from a page elsewhere: only the fragment counts.
    driver.find_element(By.ID, "link-input").send_keys("https://example.org/somewhere/else.html" + fragment)
    click(driver, "open-link")
    wait(driver, "!document.getElementById('offer').hidden")
    [b for b in driver.find_elements(By.CSS_SELECTOR, "#offer button") if b.text.startswith("Replace")][0].click()
    wait(driver, "state.entries.length === 2")
    if suite(driver) != link_suite:
        problems.append("Open a link, replacing: %r" % names(driver))
    click(driver, "undo")
    wait(driver, "state.entries.length === %d" % (len(before) + 2))
    idle(driver)
    return problems


def report_page_offered(driver, page, folder, tool, repo):
    """A page of quorvel-compare --format html opened while a suite is saved:
    the saved suite stays until the user chooses."""
    problems = []
    before = suite(driver)
    report = os.path.join(folder, "report.html")
    examples = os.path.join(repo, "examples", "dialogues")
    with open(report, "wb") as f:
        f.write(run([tool, "-f", "html", "--title", "Class 3 suite", examples], env=dict(os.environ, QUORVEL_PAGE=page))[1])
    browser.open_page(driver, report)
    if driver.title != "Class 3 suite — quorvel bench" or driver.find_element(By.ID, "title").text != "Class 3 suite":
        problems.append("report title: %r" % driver.title)
    if driver.find_element(By.ID, "offer").get_attribute("hidden") is not None:
        problems.append("no offer to keep or replace the saved suite")
    if len(names(driver)) != 5:
        problems.append("report's dialogues: %r" % names(driver))
    # Reopened without choosing: the saved suite is still there.
    browser.open_page(driver, page)
    if suite(driver) != before:
        problems.append("the saved suite after a report page: %r" % names(driver))
    return problems


def edit_then_report(driver, page, folder, tool, repo):
    """An edit followed at once by a report opened to read: the edit is
    kept, and the report is not taken for the suite."""
    path = os.path.join(folder, "examples.jsonl")
    with open(path, "wb") as f:
        f.write(run([tool, "-f", "json", os.path.join(repo, "examples", "dialogues")])[1])
    driver.execute_script("actions.choose(0)")
    wait(driver, "document.getElementById('editor').value.length > 0")
    editor = driver.find_element(By.ID, "editor")
    editor.send_keys(Keys.END, "9\n")
    wait(driver, "state.entries[0].bytes.slice(-2).join() === '57,10'")
    # The report opened before the suite's next save is due.
    driver.execute_script("scheduleSave()")
    driver.find_element(By.ID, "open-report").send_keys(path)
    wait(driver, "state.mode === 'report'")
    driver.execute_async_script("const done = arguments[0]; setTimeout(done, 600);")
    before = driver.execute_script("return state.kept.entries.map((d) => [d.name, Array.from(d.bytes)])")
    driver.refresh()
    wait(driver, "document.body.dataset.ready === 'true'", 30)
    after = suite(driver)
    return ([] if after == before else ["the suite after an edit and a report: %r" % [n for n, _ in after]]) + \
        browser.severe_errors(driver, 2)


# --- flow ----------------------------------------------------------------------
def arrow_keys(driver, page, folder):
    driver.execute_script("actions.choose(0)")
    box = driver.find_element(By.ID, "suite")
    box.click()
    for key in [Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ARROW_UP, Keys.END, Keys.HOME, Keys.ARROW_DOWN]:
        driver.switch_to.active_element.send_keys(key)
    wait(driver, "state.current === 1")
    problems = []
    if driver.switch_to.active_element.get_attribute("id") != "suite":
        problems.append("focus after the arrow keys: %r" % driver.switch_to.active_element.get_attribute("outerHTML")[:100])
    if driver.find_element(By.ID, "suite").get_attribute("aria-activedescendant") != "suite-option-1":
        problems.append("the active option: %r" % driver.find_element(By.ID, "suite").get_attribute("aria-activedescendant"))
    return problems


def in_view(driver, id_):
    """The element's top is in sight (within a pixel)."""
    return driver.execute_script("""
        const r = document.getElementById(arguments[0]).getBoundingClientRect();
        return r.top > -1 && r.top < innerHeight || [r.top, innerHeight];""", id_) is True


def marks_and_cells(driver, page, folder):
    problems = []
    driver.execute_script("scrollTo(0, 0); actions.choose(3)")  # d-plain
    mark = driver.find_element(By.CSS_SELECTOR, ".mark[data-code='0101']")
    mark.send_keys(Keys.ENTER)
    wait(driver, "document.querySelector('#difference tr.focus') !== null")
    if driver.switch_to.active_element != mark:
        problems.append("focus after a mark: %r" % driver.switch_to.active_element.get_attribute("outerHTML")[:80])
    if not in_view(driver, "difference-pane"):
        problems.append("the difference of a mark is not in view: %r" % driver.execute_script(
            "return [document.getElementById('difference-pane').getBoundingClientRect().top, innerHeight, scrollY]"))
    # A cell clicked: that dialogue and that variant.
    driver.execute_script("scrollTo(0, 0)")
    driver.execute_script("document.getElementById('matrix-4-8').scrollIntoView({block: 'center'})")
    driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
    driver.find_element(By.ID, "matrix-4-8").click()  # e-short, 1000
    wait(driver, "state.current === 4 && state.chosen === '1000' && document.querySelector('#difference h3') && "
                 "document.querySelector('#difference h3').textContent.startsWith('e-short, 1000')")
    if not in_view(driver, "difference-pane"):
        problems.append("the difference of a cell is not in view")
    # With the keyboard: down one row, right one column, Enter.
    grid = driver.find_element(By.ID, "matrix-grid")
    for key in [Keys.ARROW_DOWN, Keys.ARROW_RIGHT, Keys.ENTER]:
        grid.send_keys(key)
    wait(driver, "state.current === 5 && state.chosen === '1001'")
    if driver.switch_to.active_element != grid:
        problems.append("focus after a cell chosen with Enter: %r" % driver.switch_to.active_element.get_attribute("id"))
    if grid.get_attribute("aria-activedescendant") != "matrix-5-9":
        problems.append("the active cell: %r" % grid.get_attribute("aria-activedescendant"))
    return problems


def opened_report(driver, page, folder, tool, repo):
    problems = []
    before = suite(driver)
    examples = os.path.join(repo, "examples", "dialogues")
    path = os.path.join(folder, "class.jsonl")
    with open(path, "wb") as f:
        f.write(run([tool, "-f", "json", examples])[1])
    want = json.loads(open(path).read().splitlines()[-1])["summary"]["analysis"]
    driver.find_element(By.ID, "open-report").send_keys(path)
    wait(driver, "state.mode === 'report'")
    shown = names(driver)
    if [os.path.basename(n) for n in shown] != sorted(os.listdir(examples)):
        problems.append("the report's dialogues: %r" % shown)
    if driver.title != "Report class.jsonl — quorvel bench":
        problems.append("the report's title: %r" % driver.title)
    redundant = driver.execute_script("return state.analysis && state.analysis.redundant")
    if redundant != want["redundant"] or "Analysis of the suite" not in driver.find_element(By.ID, "analysis").text:
        problems.append("the report's analysis: %r" % redundant)
    # A cell of the report: its recorded difference.
    driver.execute_script("actions.chooseCell(0, '0101')")
    wait(driver, "document.querySelector('#difference tr.focus') !== null")
    click(driver, "leave-report")
    wait(driver, "state.mode === 'suite'")
    if suite(driver) != before:
        problems.append("the suite after the report: %r" % names(driver))
    return problems


def full_marks_wording(driver, page, folder, tool, repo):
    examples = os.path.join(repo, "examples", "dialogues")
    import_files(driver, folder, {n: open(os.path.join(examples, n), "rb").read() for n in os.listdir(examples)}, "replace")
    text = driver.find_element(By.ID, "analysis").text
    told = driver.find_element(By.ID, "told-apart").text
    problems = []
    if not told.startswith("told apart 15 of 15"):
        problems.append("examples: %r" % told)
    lines = text.splitlines()
    at = [i for i, line in enumerate(lines) if line.startswith("Variants that no dialogue gives different results")]
    if not at or "no gap" not in lines[at[0]] or "0100" in lines[at[0] + 1] or lines[at[0] + 1] != "0111 1110":
        problems.append("wording at 15 of 15: %r" % lines[at[0]:at[0] + 2] if at else text[-300:])
    click(driver, "undo")
    return problems


def main():
    page, bin_dir, repo = [os.path.abspath(a) for a in sys.argv[1:4]]
    which = sys.argv[4]
    if not os.path.exists(page):
        print("not built: %s (make web)" % page)
        sys.exit(77)
    tool = os.path.join(bin_dir, "quorvel-compare")
    cases = {
        "keep": [("a reload keeps the suite", reload_keeps), ("undo", undo_delete),
                 ("undo and redo", undo_and_redo),
                 ("import adds or replaces", import_adds_or_replaces), ("links are offered", links_offered),
                 ("an edit, then a report", lambda d, p, f: edit_then_report(d, p, f, tool, repo)),
                 ("a report page keeps the saved suite", lambda d, p, f: report_page_offered(d, p, f, tool, repo))],
        "flow": [("arrow keys", arrow_keys), ("marks and cells", marks_and_cells),
                 ("an opened report", lambda d, p, f: opened_report(d, p, f, tool, repo)),
                 ("wording at 15 of 15", lambda d, p, f: full_marks_wording(d, p, f, tool, repo))],
    }[which]
    failures = []
    driver = browser.start(width=1280, height=900)
    try:
        with tempfile.TemporaryDirectory() as folder:
            browser.open_page(driver, page)
            if which == "flow":
                import_files(driver, folder, FILES, "replace")
            failures += browser.run_cases(cases, driver, page, folder)
        failures += browser.severe_errors(driver)
    finally:
        browser.stop(driver)
    for f in failures:
        print("FAILED " + f)
    print("flow %s: %d cases, %d failed" % (which, len(cases), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
