#!/usr/bin/python3
"""The page in a real browser (headless Chromium from Debian, through
chromedriver and Debian's python3-selenium), opened from file:// as a user
opens it:

- its engine gives the verdicts, endings and statuses that
  quorvel-compare --format json gives, on the example dialogues and on
  generated ones;
- typing a dialogue with the keyboard gives the reference's transcript and
  the marks; choosing a mark shows the difference side by side;
- dialogues imported as files and exported again keep every byte;
- a suite shared in a link comes back whole;
- nothing is fetched from anywhere.

usage: page_test.py PAGE BIN_DIR REPO_DIR [--generated N]
"""
import argparse
import json
import os
import random
import sys
import tempfile
import time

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
    dialogues = [{"name": n, "bytes": list(open(os.path.join(examples, n), "rb").read())} for n in names]
    got = browser.engine(driver, "analyse", dialogues=dialogues, maxRows=200000, strict=False)
    keys = ("told_apart_by", "only_dialogue", "redundant", "minimum", "groups", "never_separated", "separated_by")
    return [] if {k: got.get(k) for k in keys} == {k: want[k] for k in keys} else ["analysis: %r, the tool %r" % (got, want)]


def typing(driver):
    """A dialogue typed into a new entry of the suite."""
    problems = []
    driver.find_element(By.ID, "add").click()
    editor = driver.find_element(By.ID, "editor")
    WebDriverWait(driver, 10).until(lambda d: d.switch_to.active_element == editor)
    for line in ["10", "12", "0.3", "20", ""]:
        editor.send_keys(line + Keys.ENTER)
    WebDriverWait(driver, 10).until(
        lambda d: "12.00" in d.find_element(By.ID, "transcript").text and
        d.find_element(By.CSS_SELECTOR, "#suite [aria-selected=true] .count").text == "4/15")
    transcript = driver.find_element(By.ID, "transcript").text
    start = "INPUT PART\n==========\nEnter first price: 10\nEnter last price: 12\nEnter stride: 0.3\nEnter tax percent: 20\n"
    if start not in transcript or not transcript.rstrip().endswith("Press ENTER to finish the program."):
        problems.append("transcript: %r" % transcript[:400])
    marks = {b.text.split()[0]: b.get_attribute("aria-label") for b in driver.find_elements(By.CSS_SELECTOR, ".mark")}
    told = sorted(code for code, label in marks.items() if label.endswith("told apart"))
    if told != ["0011", "0101", "1000", "1111"]:
        problems.append("marks: %r" % marks)
    # Choosing a mark, with the keyboard, shows where the outputs part.
    mark = [b for b in driver.find_elements(By.CSS_SELECTOR, ".mark") if b.text.startswith("0101")][0]
    mark.send_keys(Keys.ENTER)
    WebDriverWait(driver, 10).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#difference tr.focus"))
    focus = driver.find_element(By.CSS_SELECTOR, "#difference tr.focus").text
    if not focus.startswith("> 9") or "12.00" not in focus:
        problems.append("difference: %r" % focus)
    if not driver.find_elements(By.CSS_SELECTOR, "#difference tr.focus mark"):
        problems.append("difference: no character marked")
    ends = driver.find_element(By.CSS_SELECTOR, "#difference tr.ends").text
    if "quorvel_0100: complete, exit status 0" not in ends or "quorvel_0101: complete" not in ends:
        problems.append("difference endings: %r" % ends)
    return problems


def import_export(driver, downloads):
    """Files of any bytes imported, then exported: the same bytes."""
    files = {"crlf": b"10\r\n\r\n12\r\n0.5\r\n25\r\n\r\n", "nul": b"1\x002\n3\n", "latin": b"\xff\xfe10\n\\x41\n",
             "plain": b"10\n12\n0.3\n20\n\n"}
    problems = []
    with tempfile.TemporaryDirectory() as src:
        paths = []
        for name, data in files.items():
            paths.append(os.path.join(src, name))
            with open(paths[-1], "wb") as f:
                f.write(data)
        before = len(driver.find_elements(By.CSS_SELECTOR, "#suite li"))
        driver.find_element(By.ID, "import").send_keys("\n".join(paths))
        WebDriverWait(driver, 20).until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#suite li")) == before + 4)
        # The CRLF dialogue: the reference stops before its table, and says so.
        items = driver.find_elements(By.CSS_SELECTOR, "#suite li")
        [li for li in items if li.text.startswith("crlf")][0].click()
        WebDriverWait(driver, 10).until(lambda d: "before its table" in d.find_element(By.ID, "reference-end").text)
        driver.find_element(By.ID, "export").click()
        deadline = time.time() + 20
        while time.time() < deadline and not all(os.path.exists(os.path.join(downloads, n)) for n in files):
            time.sleep(0.1)
        for name, data in files.items():
            path = os.path.join(downloads, name)
            got = open(path, "rb").read() if os.path.exists(path) else None
            if got != data:
                problems.append("export of %s: %r, imported %r" % (name, got, data))
    return problems


def shared_link(driver, page):
    """The link of a suite opens the same suite."""
    driver.find_element(By.ID, "share").click()
    WebDriverWait(driver, 10).until(lambda d: "#suite=" in d.find_element(By.ID, "share-link").get_attribute("value"))
    link = driver.find_element(By.ID, "share-link").get_attribute("value")
    names = [li.text.split("\n")[0] for li in driver.find_elements(By.CSS_SELECTOR, "#suite li")]
    driver.get("about:blank")
    browser.open_page(driver, page, "#" + link.split("#", 1)[1])
    again = [li.text.split("\n")[0] for li in driver.find_elements(By.CSS_SELECTOR, "#suite li")]
    return [] if again == names else ["shared link: %r, then %r" % (names, again)]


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
            for name, check in [("same verdicts", lambda: same_verdicts(driver, tool, dialogues)),
                                ("same analysis", lambda: same_analysis(driver, tool, examples)),
                                ("typing", lambda: typing(driver)),
                                ("import and export", lambda: import_export(driver, downloads)),
                                ("shared link", lambda: shared_link(driver, args.page))]:
                failures += ["%s: %s" % (name, p) for p in check()]
            # The browser's own pages (chrome://) and data: URLs reach no network.
            fetched = [u for u in browser.requests(driver)
                       if not u.startswith(("file://", "blob:", "data:", "about:", "chrome://"))]
            if fetched:
                failures.append("fetched: %r" % fetched[:5])
            errors = [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]
            if errors:
                failures.append("browser errors: %r" % errors[:5])
        finally:
            browser.stop(driver)
    for f in failures:
        print("FAILED " + f)
    print("page: %d dialogues compared with the tool, %d failed" % (len(dialogues), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
