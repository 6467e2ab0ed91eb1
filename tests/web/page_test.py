#!/usr/bin/python3
"""The page in a real browser (headless Chromium from Debian, through
chromedriver and Debian's python3-selenium), opened from file:// as a user
opens it:

- its engine gives the verdicts, endings and statuses that
  quorvel-compare --format json gives, on the example dialogues and on
  generated ones;
- typing a dialogue with the keyboard gives the reference's transcript and
  the marks, strict or not; choosing a mark shows the difference side by
  side;
- a run cut by the row limit is marked c in the kill matrix, the variant's
  or the reference's;
- a run longer than a window of the transcript is shown window by window,
  every line once, to its end;
- dialogues imported as files, exported as one .zip and read back (by the
  page and by quorvel-compare) keep every byte;
- a suite shared in a link comes back whole, byte for byte;
- nothing is fetched from anywhere.

usage: page_test.py PAGE BIN_DIR REPO_DIR [--generated N]
"""
import argparse
import json
import os
import random
import re
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "differential"))
sys.path.insert(0, os.path.join(HERE, "..", "compare"))
import browser  # noqa: E402
import compare_with_model  # noqa: E402  (its dialogue generator)
from tool_run import run  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

FACTS = ("program", "verdict", "ending", "place", "exit_status", "bytes", "difference")


def tool_records(tool, folder):
    out = run([tool, "--format", "json", "-j", "1", folder])[1]
    return {os.path.basename(r["dialogue"]): r for r in map(json.loads, out.decode().splitlines()) if "dialogue" in r}


def same_verdicts(driver, tool, dialogues):
    """The engine in the page against the tool, run by run."""
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        for i, data in enumerate(dialogues):
            with open(os.path.join(folder, "d%04d" % i), "wb") as f:
                f.write(data)
        want = tool_records(tool, folder)
    got = browser.engine(driver, "judgeAll", dialogues=[list(d) for d in dialogues], maxRows=200000, strict=False)
    if isinstance(got, dict):
        return ["the engine failed: %r" % got]
    for i, result in enumerate(got):
        a = [{k: r[k] for k in FACTS} for r in result["record"]["runs"]]
        b = [{k: r[k] for k in FACTS} for r in want["d%04d" % i]["runs"]]
        if a != b:
            diff = [(x, y) for x, y in zip(a, b) if x != y][:2]
            problems.append("dialogue %r: the page %r, the tool %r" % (dialogues[i][:60], *diff[0]))
    return problems


def same_analysis(driver, tool, examples):
    """The analysis the page shows comes from the engine, as the tool's."""
    names = sorted(os.listdir(examples))
    out = run([tool, "-f", "json", examples])[1]
    want = json.loads(out.decode().splitlines()[-1])["summary"]["analysis"]
    dialogues = [list(open(os.path.join(examples, n), "rb").read()) for n in names]
    got = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        (async () => {
          const words = await call("judgeBatch", { dialogues: arguments[0].map((d) => new Uint8Array(d)), maxRows: 200000, strict: false });
          const groups = new Uint32Array(words.length / WORDS * 2);
          for (let i = 0; i < groups.length / 2; i++) { groups[2 * i] = words[i * WORDS + 2]; groups[2 * i + 1] = words[i * WORDS + 3]; }
          return call("analyse", { groups });
        })().then(done, (e) => done({ error: String(e) }));""", dialogues)
    keys = ("told_apart_by", "only_dialogue", "redundant", "minimum", "groups", "never_separated", "separated_by")
    return [] if {k: got.get(k) for k in keys} == {k: want[k] for k in keys} else ["analysis: %r, the tool %r" % (got, want)]


def set_settings(driver, max_rows=200000, strict=False):
    """The row limit and strictness, as a user sets them."""
    driver.execute_script("""
        const rows = document.getElementById("max-rows"), strict = document.getElementById("strict");
        rows.value = arguments[0]; rows.dispatchEvent(new Event("change"));
        if (strict.checked !== arguments[1]) strict.click();""", max_rows, strict)


def type_dialogue(driver, lines):
    """A new dialogue of the suite, typed; waits until it is judged."""
    driver.find_element(By.ID, "add").click()
    editor = driver.find_element(By.ID, "editor")
    WebDriverWait(driver, 10).until(lambda d: d.switch_to.active_element == editor)
    for line in lines:
        editor.send_keys(line + Keys.ENTER)
    WebDriverWait(driver, 10).until(lambda d: d.execute_script(
        "const d = state.entries[state.current]; return d.bytes.length === arguments[0] && resultOf(d) !== null;",
        len("\n".join(lines)) + 1))


def transcript_start(driver):
    return driver.find_element(By.ID, "transcript").text


def typing(driver):
    """A dialogue typed into a new entry of the suite, strict or not: its
    transcript and marks."""
    problems = []
    start = "INPUT PART\n==========\nEnter first price: 10\nEnter last price: 12\nEnter stride: 0.3\nEnter tax percent: 20\n"
    # Strict: the engine still gives the reference's transcript with the verdicts.
    set_settings(driver, strict=True)
    type_dialogue(driver, ["10", "12", "0.3", "20", ""])
    WebDriverWait(driver, 10).until(lambda d: d.find_element(By.CSS_SELECTOR, "#suite [aria-selected=true] .count").text == "4/15")
    if start not in transcript_start(driver):
        problems.append("transcript under strict: %r" % transcript_start(driver)[:200])
    set_settings(driver, strict=False)
    type_dialogue(driver, ["10", "12", "0.3", "20", ""])
    WebDriverWait(driver, 10).until(
        lambda d: "12.00" in d.find_element(By.ID, "transcript").text and
        d.find_element(By.CSS_SELECTOR, "#suite [aria-selected=true] .count").text == "4/15")
    transcript = driver.find_element(By.ID, "transcript").text
    if start not in transcript or not transcript.rstrip().endswith("Press ENTER to finish the program."):
        problems.append("transcript: %r" % transcript[:400])
    marks = {b.text.split()[0]: b.find_element(By.CSS_SELECTOR, ".sr-only").get_attribute("textContent")
             for b in driver.find_elements(By.CSS_SELECTOR, ".mark")}
    told = sorted(code for code, label in marks.items() if label.strip() == "told apart")
    if told != ["0011", "0101", "1000", "1111"]:
        problems.append("marks: %r" % marks)
    # Choosing a mark, with the keyboard, shows where the outputs part.
    mark = [b for b in driver.find_elements(By.CSS_SELECTOR, ".mark") if b.text.startswith("0101")][0]
    mark.send_keys(Keys.ENTER)
    WebDriverWait(driver, 10).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#difference tr.focus"))
    focus = driver.find_element(By.CSS_SELECTOR, "#difference tr.focus").text.replace("\n", " ")
    if not focus.startswith("> 9") or "12.00" not in focus:
        problems.append("difference: %r" % focus)
    if not driver.find_elements(By.CSS_SELECTOR, "#difference tr.focus mark"):
        problems.append("difference: no character marked")
    ends = driver.find_element(By.CSS_SELECTOR, "#difference tr.ends").text
    if "quorvel_0100: complete, exit status 0" not in ends or "quorvel_0101: complete" not in ends:
        problems.append("difference endings: %r" % ends)
    return problems


def cut_marks(driver):
    """Under a row limit of 5 the reference's table (10 to 10.6 by 0.1) is
    cut, and 0011's (which writes no table for this dialogue) is not: its
    cell and mark still say c, as does every other variant's."""
    set_settings(driver, max_rows=5)
    type_dialogue(driver, ["10", "10.6", "0.1", "20", ""])
    i = driver.execute_script("return state.current")
    WebDriverWait(driver, 10).until(lambda d: d.find_elements(By.ID, "matrix-%d-1" % i))
    cells = driver.execute_script("""
        return state.variants.map((c, k) => [c, document.getElementById("matrix-" + arguments[0] + "-" + (k + 1)).firstChild.textContent]);""", i)
    marks = {b.get_attribute("data-code"): b.find_element(By.CSS_SELECTOR, ".cut").text for b in driver.find_elements(By.CSS_SELECTOR, ".mark")}
    set_settings(driver)
    problems = []
    if dict(cells).get("0011") != "xc" or any(not sym.endswith("c") for _, sym in cells):
        problems.append("kill matrix under a limit of 5 rows: %r" % cells)
    if marks.get("0011") != "c":
        problems.append("marks under a limit of 5 rows: %r" % marks)
    return problems


def long_transcript(driver):
    """A run of some 9900 lines, longer than a window of the transcript: each
    "Show more" adds the lines after those shown, until the run's end, every
    line once and in order."""
    type_dialogue(driver, ["1", "100", "0.01", "10", ""])
    more = driver.find_element(By.ID, "transcript-more")
    WebDriverWait(driver, 10).until(lambda d: more.is_displayed())
    for _ in range(10):
        if not more.is_displayed():
            break
        shown = more.text
        more.click()
        WebDriverWait(driver, 10).until(lambda d: not more.is_displayed() or more.text != shown)
    lines = transcript_start(driver).splitlines()
    prices = [float(x.split()[0]) for x in lines if re.match(r" +\d+\.\d\d +\d+\.\d\d +\d+\.\d\d$", x)]
    problems = []
    if more.is_displayed() or not lines or lines[-1].strip() != "Press ENTER to finish the program.":
        problems.append("the end of the run never shown: %r, %r" % (more.text, lines[-3:]))
    if len(prices) < 9000 or any(b <= a for a, b in zip(prices, prices[1:])):
        problems.append("%d rows, not each once in order: %r" % (len(prices), prices[1995:2005]))
    return problems


def suite_bytes(driver):
    return driver.execute_script("return state.entries.map((d) => [d.name, Array.from(d.bytes)])")


def import_export(driver, downloads, tool):
    """Files of any bytes imported, exported as one .zip, and read back by
    the tool and by the page: the same bytes."""
    files = {"crlf": b"10\r\n\r\n12\r\n0.5\r\n25\r\n\r\n", "nul": b"1\x002\n3\n", "latin": b"\xff\xfe10\n\\x41\n",
             "plain": b"10\n12\n0.3\n20\n\n"}
    problems = []
    with tempfile.TemporaryDirectory() as src:
        paths = []
        for name, data in files.items():
            paths.append(os.path.join(src, name))
            with open(paths[-1], "wb") as f:
                f.write(data)
        browser.import_paths(driver, paths, "replace")
        WebDriverWait(driver, 20).until(lambda d: d.execute_script("return state.entries.length") == 4)
        # The CRLF dialogue: the reference stops before its table, and says so.
        driver.execute_script("actions.choose(state.entries.findIndex((d) => d.name === 'crlf'))")
        WebDriverWait(driver, 10).until(lambda d: "before its table" in d.find_element(By.ID, "reference-end").text)
        driver.find_element(By.ID, "export").click()
        path = os.path.join(downloads, "quorvel-suite.zip")
        deadline = time.time() + 20
        while time.time() < deadline and not os.path.exists(path):
            time.sleep(0.1)
        WebDriverWait(driver, 10).until(lambda d: "Wrote quorvel-suite.zip: 4 dialogues" in d.find_element(By.ID, "notice").text)
        with zipfile.ZipFile(path) as z:
            got = {n.split("/", 1)[1]: z.read(n) for n in z.namelist()}
            z.extractall(os.path.join(src, "out"))
        if got != files:
            problems.append("export: %r, imported %r" % (got, files))
        records = tool_records(tool, os.path.join(src, "out", "quorvel-suite"))
        if sorted(records) != sorted(files):
            problems.append("the tool on the exported folder: %r" % sorted(records))
        # The .zip read back by the page, in place of the suite.
        driver.find_element(By.ID, "import").send_keys(path)
        WebDriverWait(driver, 20).until(lambda d: "Imported 4 dialogues" in d.find_element(By.ID, "notice").text)
        again = dict((n, bytes(b)) for n, b in suite_bytes(driver))
        if again != files:
            problems.append("the .zip imported again: %r" % again)
        driver.find_element(By.CSS_SELECTOR, "input[name=import-how][value=add]").click()
        os.remove(path)
    return problems


def shared_link(driver, page):
    """The link of a suite opens the same suite, every byte of it (the
    imported dialogues hold bytes that their text shows otherwise)."""
    driver.find_element(By.ID, "share").click()
    WebDriverWait(driver, 10).until(lambda d: "#suite=" in d.find_element(By.ID, "share-link").get_attribute("value"))
    link = driver.find_element(By.ID, "share-link").get_attribute("value")
    before = suite_bytes(driver)
    # Another browser profile would have no saved suite: the link's suite
    # replaces nothing. Here the saved suite is the same one.
    driver.get("about:blank")
    browser.open_page(driver, page, "#" + link.split("#", 1)[1])
    # Had the suite not been saved yet, the page offers to keep the link's.
    for button in driver.find_elements(By.CSS_SELECTOR, "#offer button")[:1]:
        button.click()
    again = suite_bytes(driver)
    return [] if again == before else ["shared link: %r, then %r" % (before, again)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("page")
    ap.add_argument("bin_dir")
    ap.add_argument("repo")
    ap.add_argument("--generated", type=int, default=200)
    args = ap.parse_args()
    if not os.path.exists(args.page):
        print("not built: %s (make web)" % args.page)
        sys.exit(77)
    tool = os.path.join(args.bin_dir, "quorvel-compare")
    rng = random.Random(17)
    examples = os.path.abspath(os.path.join(args.repo, "examples", "dialogues"))
    dialogues = [open(os.path.join(examples, n), "rb").read() for n in sorted(os.listdir(examples))]
    dialogues += [compare_with_model.dialogue(rng) for _ in range(args.generated)]
    failures = []
    with tempfile.TemporaryDirectory() as downloads:
        driver = browser.start(downloads)
        try:
            browser.open_page(driver, args.page)
            checks = [("same verdicts", lambda: same_verdicts(driver, tool, dialogues)),
                      ("same analysis", lambda: same_analysis(driver, tool, examples)),
                      ("typing", lambda: typing(driver)),
                      ("cut marks", lambda: cut_marks(driver)),
                      ("a long transcript", lambda: long_transcript(driver)),
                      ("import and export", lambda: import_export(driver, downloads, tool)),
                      ("shared link", lambda: shared_link(driver, args.page))]
            failures += browser.run_cases(checks)
            # The browser's own pages (chrome://) and data: URLs reach no network.
            fetched = [u for u in browser.requests(driver)
                       if not u.startswith(("file://", "blob:", "data:", "about:", "chrome://"))]
            if fetched:
                failures.append("fetched: %r" % fetched[:5])
            failures += browser.severe_errors(driver, 5)
        finally:
            browser.stop(driver)
    for f in failures:
        print("FAILED " + f)
    print("page: %d dialogues compared with the tool, %d failed" % (len(dialogues), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
