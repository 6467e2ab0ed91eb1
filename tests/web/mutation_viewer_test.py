#!/usr/bin/env python3
"""The mutation report of quorvel-compare in the standard viewer: the web
components of the npm package mutation-testing-elements, installed at the
first run into CACHE_DIR, in Debian's headless Chromium.

On the report of one dialogue (examples/dialogues/basic, which tells apart
four variants), with both status filters on, the viewer draws the fifteen
mutants on the reference's profile, each with the status of the report;
chosen, each shows its change as a diff whose removed lines are the
reference's fields and whose added lines are the variant's, different from
them ("- Check_Policy: Reask_With_Message", "+ Check_Policy: No_Checks").
A screenshot of the last is kept in CACHE_DIR/mutation-viewer.png.

Exits with 77 (not run, the reason on standard output) when npm, the
registry, Chromium or selenium cannot be had.

usage: mutation_viewer_test.py BIN_DIR REPO_DIR CACHE_DIR
"""
import json
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "compare"))
from tool_run import npm_package, run  # noqa: E402

SKIP = 77
PACKAGE = "mutation-testing-elements@3"
SCRIPT = os.path.join("node_modules", "mutation-testing-elements", "dist", "mutation-test-elements.js")
PROFILE = "quorvel_0100.profile"

# Finds elements inside every shadow root, as the viewer draws in them.
DEEP = """
function deep(root, selector) {
  const found = [...root.querySelectorAll(selector)];
  for (const e of root.querySelectorAll('*')) if (e.shadowRoot) found.push(...deep(e.shadowRoot, selector));
  return found;
}
"""


def elements(cache):
    return npm_package(cache, PACKAGE, SCRIPT)


def wait_for(driver, script, timeout=30):
    deadline = time.monotonic() + timeout
    while True:
        value = driver.execute_script(DEEP + script)
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.1)


def main():
    bin_dir, repo, cache = sys.argv[1:4]
    try:
        sys.path.insert(0, HERE)
        import browser
    except ImportError as e:
        print("not run: %s (python3-selenium)" % e)
        sys.exit(SKIP)
    if not os.path.exists("/usr/bin/chromium") or not os.path.exists("/usr/bin/chromedriver"):
        print("not run: chromium or chromium-driver is not installed")
        sys.exit(SKIP)
    script = os.path.abspath(elements(cache))
    tool = os.path.join(bin_dir, "quorvel-compare")
    _, out, _ = run([tool, "-f", "mutation-testing", os.path.join(repo, "examples", "dialogues", "basic")])
    report = json.loads(out)
    mutants = {m["id"]: m for m in report["files"][PROFILE]["mutants"]}
    source = report["files"][PROFILE]["source"].split("\n")
    problems = []
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, "report.html")
        with open(page, "w", encoding="utf-8") as f:
            f.write('<!doctype html><html><head><meta charset="utf-8"><title>quorvel</title>'
                    '<script src="file://%s"></script></head><body>'
                    '<mutation-test-report-app title-postfix="quorvel"></mutation-test-report-app>'
                    "<script>document.querySelector('mutation-test-report-app').report = %s;</script>"
                    "</body></html>" % (script, out.decode()))
        driver = browser.start(width=1400, height=1100)
        try:
            driver.get("file://" + page + "#mutant/" + PROFILE)
            if not wait_for(driver, "return deep(document, 'svg.mutant-dot').length > 0;"):
                problems.append("the viewer drew no mutant")
            driver.execute_script(DEEP + "for (const b of deep(document, 'input[id^=\"filter-\"]')) if (!b.checked) b.click();")
            wait_for(driver, "return deep(document, 'svg.mutant-dot').length >= 15;")
            drawn = driver.execute_script(
                DEEP + "return deep(document, 'svg.mutant-dot').map(e => [e.dataset.mutantId, e.getAttribute('class')]);")
            statuses = {i: next((s for s in ("Killed", "Survived") if s in c.split()), c) for i, c in drawn}
            if statuses != {i: m["status"] for i, m in mutants.items()} or len(statuses) != 15:
                problems.append("the viewer drew %r, the report has %r" % (
                    sorted(statuses.items()), sorted((i, m["status"]) for i, m in mutants.items())))
            for code, m in sorted(mutants.items()):
                driver.execute_script(DEEP + "deep(document, 'svg.mutant-dot[data-mutant-id=\"' + arguments[0] + '\"]')[0]"
                                      ".dispatchEvent(new MouseEvent('click', {bubbles: true, composed: true}));", code)
                diff = wait_for(driver, "const o = deep(document, '.diff-old'), n = deep(document, '.diff-new');"
                                "return o.length && n.length ? [o.map(e => e.innerText.trim()), "
                                "n.map(e => e.innerText.trim())] : null;")
                start, end = m["location"]["start"]["line"], m["location"]["end"]["line"]
                old = [line.strip() for line in source[start - 1:end]]
                first = source[start - 1][:m["location"]["start"]["column"] - 1]
                last = source[end - 1][m["location"]["end"]["column"] - 1:]
                new = (first + m["replacement"] + last).split("\n")
                if not diff or [x for x in diff[0] if x] != old or [x for x in diff[1] if x] != new or old == new:
                    problems.append("mutant %s: the viewer's diff %r, expected - %r / + %r" % (code, diff, old, new))
                # Chosen again, the mutant closes, so that one diff shows at a time.
                driver.execute_script(DEEP + "deep(document, 'svg.mutant-dot[data-mutant-id=\"' + arguments[0] + '\"]')[0]"
                                      ".dispatchEvent(new MouseEvent('click', {bubbles: true, composed: true}));", code)
                wait_for(driver, "return deep(document, '.diff-old').length === 0;", timeout=5)
            driver.execute_script(DEEP + "deep(document, 'svg.mutant-dot[data-mutant-id=\"0000\"]')[0]"
                                  ".dispatchEvent(new MouseEvent('click', {bubbles: true, composed: true}));")
            wait_for(driver, "return deep(document, '.diff-new').length > 0;")
            shot = os.path.join(cache, "mutation-viewer.png")
            driver.save_screenshot(shot)
            with open(shot, "rb") as f:
                if f.read(8) != b"\x89PNG\r\n\x1a\n":
                    problems.append("the screenshot is not a PNG")
        finally:
            browser.stop(driver)
    for p in problems:
        print("FAILED " + p[:1500])
    print("mutation viewer: %d problems" % len(problems))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
