#!/usr/bin/python3
"""The page in this machine's Chromium (make bench): its size, its first
render from file://, one small dialogue judged for all sixteen programs in
its worker, and a report of 10,000 dialogues opened, drawn and scrolled.
Prints each figure beside its goal, "met" or "MISS".

usage: web_bench.py PAGE BIN_DIR
"""
import gzip
import os
import random
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402


def report_of(tool, count, folder):
    dialogues = os.path.join(folder, "dialogues")
    os.mkdir(dialogues)
    rng = random.Random(10000)
    for i in range(count):
        with open(os.path.join(dialogues, "d%05d" % i), "w") as f:
            f.write("%d\n%d\n%s\n%d\n\n" % (rng.randint(0, 99), rng.randint(100, 104), rng.choice(["0.5", "1", "0.3"]),
                                            rng.choice([10, 20, 25])))
    path = os.path.join(folder, "report.jsonl")
    with open(path, "wb") as out:
        subprocess.run([tool, "-f", "json", dialogues], stdout=out, check=False)
    return path


def main():
    page, bin_dir = sys.argv[1], sys.argv[2]
    figures = []
    size = len(gzip.compress(open(page, "rb").read(), 9))
    figures.append(("page, gzip", "%.1f KB" % (size / 1000), size <= 100_000, "at most 100 KB"))
    driver = browser.start()
    try:
        renders = []
        for _ in range(5):
            driver.get("about:blank")
            browser.open_page(driver, page)
            renders.append(driver.execute_script(
                "const p = performance.getEntriesByName('first-contentful-paint')[0]; return p ? p.startTime : null;"))
        render = statistics.median(r for r in renders if r is not None)
        figures.append(("first render from file:// (median of 5)", "%.0f ms" % render, render <= 300, "at most 300 ms"))
        small = list(b"10\n12\n0.3\n20\n\n")
        judge = browser.engine(driver, "bench", bytes=small, batches=31, calls=200, maxRows=200000)
        figures.append(("a small dialogue judged, all sixteen", "%.1f us" % judge, judge <= 100, "at most 100 us (median)"))
        with tempfile.TemporaryDirectory() as folder:
            path = report_of(os.path.join(bin_dir, "quorvel-compare"), 10000, folder)
            driver.execute_script("delete document.body.dataset.reportMs")
            driver.find_element(By.ID, "open-report").send_keys(path)
            WebDriverWait(driver, 60).until(lambda d: d.execute_script("return document.body.dataset.reportMs"))
            opened = float(driver.execute_script("return document.body.dataset.reportMs"))
        figures.append(("a report of 10,000 dialogues opened and drawn", "%.0f ms" % opened, opened <= 1000,
                        "at most 1 s"))
        # Each scroll step: the rows drawn anew and laid out.
        steps = driver.execute_script("""
            const box = document.getElementById('matrix-scroll'), times = [];
            for (let n = 0; n < 120; n++) {
              const t = performance.now();
              box.scrollTop += 600;
              drawMatrixRows();
              void document.getElementById('matrix').offsetHeight;
              times.push(performance.now() - t);
            }
            return times;""")
        steps.sort()
        p95 = steps[int(len(steps) * 0.95)]
        figures.append(("scrolling it: a step drawn and laid out, 95th pct", "%.1f ms" % p95, p95 <= 16,
                        "at most 16 ms, a frame at 60 a second (longest %.1f ms)" % steps[-1]))
    finally:
        browser.stop(driver)
    print("\nThe page in Chromium (%s)" % page)
    status = 0
    for what, value, met, goal in figures:
        print("  %-48s %10s   %s %s" % (what, value, "met " if met else "MISS", goal))
        status |= 0 if met else 1
    sys.exit(status)


if __name__ == "__main__":
    main()
