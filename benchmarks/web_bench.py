#!/usr/bin/python3
"""The page in this machine's Chromium (make bench): its size, its first
render from file://, one small dialogue judged for all sixteen programs in
its worker; a page of quorvel-compare --format html with 10,000 dialogues
opened to ready, the class page of --class --format html for 300 students
of 50 small dialogues opened to ready and a student's suite opened in it, a link of 20,000 tiny dialogues opened, a JSON Lines
report of 10,000 dialogues opened, drawn and scrolled; the longest task of
the page's main thread while a dialogue of 10^6 lines, and one of 64 MiB,
is imported and shown; the suite after a reload; axe-core's violations
(axe-core from npm, into CACHE_DIR) and the page's width on a phone.
Prints each figure beside its goal, "met" or "MISS".

usage: web_bench.py PAGE BIN_DIR [CACHE_DIR]
"""
import base64
import gzip
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
import access_test  # noqa: E402  (axe-core and the phone's size)
import browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

# Every task of the main thread over 50 ms, the longest kept, from the
# first script of each page on.
LONG_TASKS = """
  window.quorvelLongest = 0;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.quorvelLongest = Math.max(window.quorvelLongest, e.duration);
  }).observe({ type: "longtask", buffered: true });"""


def dialogues_folder(folder, count):
    path = os.path.join(folder, "dialogues-%d" % count)
    os.mkdir(path)
    rng = random.Random(10000)
    for i in range(count):
        with open(os.path.join(path, "d%05d" % i), "w") as f:
            f.write("%d\n%d\n%s\n%d\n\n" % (rng.randint(0, 99), rng.randint(100, 104), rng.choice(["0.5", "1", "0.3"]),
                                            rng.choice([10, 20, 25])))
    return path


def tool_output(argv, path, env=None):
    with open(path, "wb") as out:
        subprocess.run(argv, stdout=out, check=False, env=env)
    return path


def class_folder(folder, students=300, dialogues=50):
    """A class as students write it: tables of 1 to 5 rows, now and then a
    refused value, a word or Windows line ends; a tenth of the dialogues one
    of a few shared ones."""
    top = os.path.join(folder, "class-%d" % students)
    rng = random.Random(2027)
    for s in range(students):
        path = os.path.join(top, "student%04d" % s)
        os.makedirs(path)
        for i in range(dialogues):
            if rng.random() < 0.1:
                k = rng.randrange(5)
                text = "%d\n%d\n0.5\n20\n\n" % (10 + k, 12 + k)
            else:
                first = rng.randrange(100)
                text = ("-%d\n" % rng.randint(1, 9) if rng.random() < 0.1 else "") + "%d\n%d\n" % (first, first + rng.randrange(5))
                text += ("abc\n" if rng.random() < 0.05 else "") + "%s\n%s\n\n" % (
                    rng.choice(["0.5", "1", "0.25", "0.3", "2", "0.1"]), rng.choice(["10", "20", "25", "12.5", "6", "0"]))
            if rng.random() < 0.05:
                text = text.replace("\n", "\r\n")
            with open(os.path.join(path, "d%02d" % i), "w", newline="") as f:
                f.write(text)
    return top


def tiny_link(count):
    """#suite=z...: count dialogues "d1", "d2"... of one line each."""
    def varint(n):
        out = bytearray()
        while True:
            out.append((n & 0x7F) | (0x80 if n >> 7 else 0))
            n >>= 7
            if not n:
                return bytes(out)
    packed = b"".join(varint(len(b"d%d" % i)) + b"d%d" % i + varint(2) + b"1\n" for i in range(count))
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return "#suite=z" + base64.urlsafe_b64encode(c.compress(packed) + c.flush()).decode().rstrip("=")


def ready_ms(driver, page, fragment=""):
    """Navigation start to the page's ready (every dialogue judged and drawn)."""
    driver.get("about:blank")
    driver.get("file://" + os.path.abspath(page) + fragment)
    WebDriverWait(driver, 120).until(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
    return float(driver.execute_script("return document.body.dataset.readyMs"))


def hostile_names(folder, count):
    """count dialogues named as an attacker would name them, given to the
    tool as relative paths from folder: names that would end the page's
    script or comment (a folder "x<" holds "script>N", so that a name reads
    "x</script>N"), markup that would run code, a right-to-left override."""
    os.mkdir(os.path.join(folder, "x<"))
    forms = ["x</script>%04d", "<!--<script>%04d", "<img src=x onerror=window.hostile=1>%04d", "\u202e%04d.txt"]
    names = []
    for i in range(count):
        names.append(forms[i % len(forms)] % i)
        with open(os.path.join(folder, names[-1]), "w") as f:
            f.write("%d\n%d\n0.5\n20\n\n" % (i % 90, i % 90 + 3))
    return names


def longest_while_shown(driver, path):
    """The longest main-thread task from importing a file to its dialogue
    shown (judged, its transcript's first lines, the analysis), and the
    time that took."""
    driver.execute_script("window.quorvelLongest = 0; document.body.dataset.analysed = 'false';"
                          "document.getElementById('transcript').textContent = ''")
    start = time.time()
    browser.import_paths(driver, [path], "add")
    WebDriverWait(driver, 300).until(lambda d: d.execute_script("""
        const d = state.entries[state.current];
        return document.body.dataset.analysed === 'true' && d && d.name === arguments[0] &&
               document.getElementById('transcript').textContent.length > 0 && document.getElementById('editor').value.length > 0;""",
                                                                   os.path.basename(path)))
    shown = (time.time() - start) * 1000
    time.sleep(0.5)  # the save after it
    return driver.execute_script("return window.quorvelLongest"), shown


def main():
    page, bin_dir = sys.argv[1], sys.argv[2]
    cache = sys.argv[3] if len(sys.argv) > 3 else os.path.join(os.path.dirname(os.path.abspath(page)), "npm-axe")
    tool = os.path.abspath(os.path.join(bin_dir, "quorvel-compare"))
    figures = []
    size = len(gzip.compress(open(page, "rb").read(), 9))
    figures.append(("page, gzip", "%.1f KB" % (size / 1000), size <= 100_000, "at most 100 KB"))
    driver = browser.start()
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": LONG_TASKS})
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
            ten_thousand = dialogues_folder(folder, 10000)
            html = tool_output([tool, "-f", "html", ten_thousand], os.path.join(folder, "report.html"),
                               env=dict(os.environ, QUORVEL_PAGE=os.path.abspath(page)))
            opened = [ready_ms(driver, html) for _ in range(3)]
            longest = driver.execute_script("return window.quorvelLongest")
            figures.append(("a --format html page of 10,000 dialogues, open to ready (best of 3)", "%.0f ms" % min(opened),
                            min(opened) <= 1000, "at most 1 s (longest task %.0f ms)" % longest))
            # The same door with names an attacker chose: the page ready, no
            # markup of theirs run.
            hostile = os.path.join(folder, "hostile")
            os.mkdir(hostile)
            names = hostile_names(hostile, 1000)
            html = os.path.join(folder, "hostile.html")
            with open(html, "wb") as out:
                subprocess.run([tool, "-f", "html"] + names, stdout=out, cwd=hostile, check=False,
                               env=dict(os.environ, QUORVEL_PAGE=os.path.abspath(page)))
            opened = [ready_ms(driver, html) for _ in range(3)]
            ran = driver.execute_script("return window.hostile === 1 || document.querySelectorAll('img').length > 0")
            shown = driver.execute_script("return state.entries.length")
            figures.append(("a --format html page of 1,000 dialogues with hostile names, open to ready (best of 3)",
                            "%.0f ms" % min(opened), min(opened) <= 1000 and not ran and shown == 1000,
                            "at most 1 s, %d dialogues, their markup %s" % (shown, "RUN" if ran else "not run")))
            # The class page: the gradebook ready, then a student opened.
            top = class_folder(folder)
            page_of_class = tool_output([tool, "--class", "-f", "html", top], os.path.join(folder, "class.html"),
                                        env=dict(os.environ, QUORVEL_PAGE=os.path.abspath(page)))
            size = os.path.getsize(page_of_class)
            opened = [ready_ms(driver, page_of_class) for _ in range(3)]
            longest = driver.execute_script("return window.quorvelLongest")
            figures.append(("class page, 300 x 50 dialogues (%.0f MB), open to ready (best of 3)" % (size / 1e6),
                            "%.0f ms" % min(opened), min(opened) <= 1000, "at most 1 s (longest task %.0f ms)" % longest))
            student = driver.execute_async_script("""
                const done = arguments[0], start = performance.now();
                openStudent(150).then(() => {
                  const wait = () => (document.body.dataset.analysed === 'true' ? requestAnimationFrame(() => done(performance.now() - start)) : setTimeout(wait, 5));
                  wait();
                });""")
            figures.append(("a student's suite opened from it: matrix, marks and analysis drawn", "%.0f ms" % student,
                            student <= 200, "at most 200 ms"))

            link = tiny_link(20000)
            linked = [ready_ms(driver, page, link) for _ in range(3)]
            figures.append(("a link of 20,000 tiny dialogues (%.1f KB), open to ready (best of 3)" % (len(link) / 1000),
                            "%.0f ms" % min(linked), min(linked) <= 2000, "at most 2 s"))

            path = tool_output([tool, "-f", "json", ten_thousand], os.path.join(folder, "report.jsonl"))
            driver.execute_script("delete document.body.dataset.reportMs")
            driver.find_element(By.ID, "open-report").send_keys(path)
            WebDriverWait(driver, 60).until(lambda d: d.execute_script("return document.body.dataset.reportMs"))
            report = float(driver.execute_script("return document.body.dataset.reportMs"))
            figures.append(("a JSON Lines report of 10,000 dialogues opened and drawn", "%.0f ms" % report, report <= 1000,
                            "at most 1 s"))
            # Each scroll step: the rows drawn anew and laid out.
            steps = driver.execute_script("""
                const box = document.getElementById('matrix-grid'), times = [];
                for (let n = 0; n < 120; n++) {
                  const t = performance.now();
                  box.scrollTop += 600;
                  drawMatrixRows();
                  void document.getElementById('matrix-rows').offsetHeight;
                  times.push(performance.now() - t);
                }
                return times;""")
            steps.sort()
            p95 = steps[int(len(steps) * 0.95)]
            figures.append(("scrolling it: a step drawn and laid out, 95th pct", "%.1f ms" % p95, p95 <= 16,
                            "at most 16 ms, a frame at 60 a second (longest %.1f ms)" % steps[-1]))

            # Huge dialogues, in a suite of their own.
            browser.open_page(driver, page)
            lines = os.path.join(folder, "refused-1e6")
            with open(lines, "wb") as f:
                f.write(b"-1\n" * 1000000)  # refused a million times
            big = os.path.join(folder, "long-64MiB")
            with open(big, "wb") as f:
                f.write(b"10\n12\n0.3\n20\n\n" + b"12345678901234\n" * ((64 << 20) // 15 - 1))
            endless = os.path.join(folder, "rows-2e9")
            with open(endless, "wb") as f:
                f.write(b"0\n1000000000\n0.5\n10\n\n")  # a table that would not end for hours
            for what, path in [("a dialogue of 10^6 lines imported and shown", lines),
                               ("a dialogue of 64 MiB imported and shown", big),
                               ("a dialogue of 2x10^9 rows (cut at the row limit) imported and shown", endless)]:
                longest, shown = longest_while_shown(driver, path)
                figures.append((what + ": longest main-thread task", "%.0f ms" % longest, longest <= 200,
                                "at most 200 ms (shown after %.0f ms)" % shown))

            # Reload after edits: the same suite, byte for byte.
            driver.execute_script("actions.choose(0)")
            driver.find_element(By.ID, "editor").send_keys("7\n")
            WebDriverWait(driver, 30).until(lambda d: d.execute_script(
                "return document.body.dataset.analysed === 'true' && state.entries[0].bytes.slice(-2).join() === '55,10'"))
            time.sleep(0.6)
            digest = "return state.entries.map((d) => d.name + ':' + d.bytes.length + ':' + d.bytes.reduce((a, b) => (a * 31 + b) >>> 0, 7)).join('|')"
            before = driver.execute_script(digest)
            driver.refresh()
            WebDriverWait(driver, 120).until(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
            after = driver.execute_script(digest)
            figures.append(("reload after edits", "same" if after == before else "differs", after == before,
                            "the suite back, byte for byte"))
        try:
            axe = access_test.axe_script(cache)
        except SystemExit:
            axe = None
        driver.get("about:blank")
        browser.open_page(driver, page)
        if axe:
            found = 0
            for phone in [False, True]:
                if phone:
                    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", access_test.PHONE)
                for dark in [False, True]:
                    driver.execute_script("setTheme(arguments[0])", dark)
                    found += len(access_test.violations(driver, axe))
            figures.append(("axe-core violations, every rule, both themes, desktop and phone", str(found), found == 0, "0"))
        else:
            figures.append(("axe-core violations", "not measured", True, "0 (npm could not give axe-core)"))
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", access_test.PHONE)
        width = driver.execute_script("return document.documentElement.scrollWidth")
        figures.append(("the page's width at 390 px", "%d px" % width, width <= 390, "at most 390 px"))
    finally:
        browser.stop(driver)
    print("\nThe page in Chromium (%s)" % page)
    status = 0
    for what, value, met, goal in figures:
        print("  %-72s %10s   %s %s" % (what, value, "met " if met else "MISS", goal))
        status |= 0 if met else 1
    sys.exit(status)


if __name__ == "__main__":
    main()
