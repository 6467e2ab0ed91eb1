#!/usr/bin/python3
"""The page for everyone, in headless Chromium: axe-core (installed from npm
into CACHE_DIR at the first run) finds no violation at any impact, with
every rule it has (the experimental ones too), in the light and the dark
theme, on a desktop window and on a phone (390 by 844, touch, its viewport
as the page asks); on the phone nothing scrolls the page sideways: the
kill matrix scrolls inside its own box. The page is shown as it is used:
a suite of the example dialogues, one of them chosen, a variant's
difference open, the analysis drawn. Keyboard alone reaches every control,
and the first Tab reaches the skip link to the dialogue editor.

With "class", the same for the class page of examples/class (written by
BIN_DIR's quorvel-compare --class --format html): its gradebook, and a
student's suite opened from it with a variant's difference shown; there
the gradebook scrolls inside its own box on the phone.

Exits with 77 (not run, the reason on standard output) when npm or the
registry cannot be reached.

usage: access_test.py PAGE REPO_DIR CACHE_DIR [class BIN_DIR]
"""
import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import browser  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "compare"))
from tool_run import npm_package, run  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

SKIP = 77
PACKAGE = "axe-core@4"
SCRIPT = os.path.join("node_modules", "axe-core", "axe.min.js")
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}


def axe_script(cache):
    return open(npm_package(cache, PACKAGE, SCRIPT), encoding="utf-8").read()


def violations(driver, axe):
    """axe-core's violations of the page as it stands: every rule, at any impact."""
    if not driver.execute_script("return typeof axe !== 'undefined'"):
        driver.execute_script(axe)
    result = driver.execute_async_script("""
        const done = arguments[0];
        const rules = Object.fromEntries(axe.getRules().map((r) => [r.ruleId, { enabled: true }]));
        axe.run(document, { rules, resultTypes: ["violations"] }).then(
          (r) => done(r.violations.map((v) => [v.id, v.impact, v.nodes.slice(0, 3).map((n) => n.target.join(" ") + ": " + n.failureSummary.slice(0, 160))])),
          (e) => done([["axe failed", String(e), []]]));""")
    return result


def set_up(driver, repo):
    """The example dialogues imported, one chosen, a difference open."""
    examples = os.path.join(repo, "examples", "dialogues")
    names = sorted(os.listdir(examples))
    browser.import_paths(driver, [os.path.join(examples, n) for n in names], "replace")
    WebDriverWait(driver, 30).until(lambda d: d.execute_script(
        "return state.entries.length === %d && document.body.dataset.analysed === 'true'" % len(names)))
    driver.execute_script("actions.choose(1); actions.chooseVariant('1101', false)")
    WebDriverWait(driver, 10).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#difference tr.focus"))


def keyboard(driver):
    """Tab from the top: the skip link first, then every control in turn."""
    problems = []
    to_top = "const b = document.body; b.tabIndex = -1; b.focus(); b.removeAttribute('tabindex'); scrollTo(0, 0);"
    driver.execute_script(to_top)
    def tab():
        ActionChains(driver).send_keys(Keys.TAB).perform()
    tab()
    first = driver.switch_to.active_element
    if first.get_attribute("class") != "skip":
        problems.append("the first Tab reaches %r, not the skip link" % first.get_attribute("outerHTML")[:80])
    ActionChains(driver).send_keys(Keys.ENTER).perform()
    if driver.switch_to.active_element.get_attribute("id") != "editor":
        problems.append("the skip link leads to %r" % driver.switch_to.active_element.get_attribute("id"))
    reached = set()
    driver.execute_script(to_top)
    for _ in range(80):
        tab()
        e = driver.switch_to.active_element
        reached.add(e.get_attribute("id") or e.get_attribute("data-code") or e.get_attribute("class"))
    wanted = driver.execute_script("""
        return [...document.querySelectorAll("button, input, textarea, select, [tabindex='0']")]
          .filter((e) => !e.disabled && !e.closest("[hidden]") && e.offsetParent !== null || e.matches(".file input"))
          .map((e) => e.id || e.dataset.code || e.className);""")
    missed = [w for w in wanted if w not in reached and w != "mark"]
    if missed:
        problems.append("not reached with Tab: %r" % missed)
    return problems


def checked(driver, axe, view, box):
    """axe-core in both themes, on a desktop and a phone; on the phone the
    page's width, and the element box scrolling inside itself."""
    problems = []
    for device in ["desktop", "phone"]:
        if device == "phone":
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True})
            driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
            width = driver.execute_script("return [document.documentElement.scrollWidth, innerWidth]")
            if width[0] > 390:
                wide = driver.execute_script("""
                    return [...document.querySelectorAll("body *")].filter((e) => e.getBoundingClientRect().right > 391)
                      .slice(0, 5).map((e) => e.tagName + "#" + e.id + "." + e.className);""")
                problems.append("%sphone: the page is %d px wide (%r)" % (view, width[0], wide))
            inner = driver.execute_script("const g = document.getElementById(arguments[0]); return [g.scrollWidth, g.clientWidth]", box)
            if inner[0] <= inner[1]:
                problems.append("%sphone: #%s does not scroll in its box: %r" % (view, box, inner))
        for dark in [False, True]:
            driver.execute_script("setTheme(arguments[0])", dark)
            for rule, impact, nodes in violations(driver, axe):
                problems.append("%s%s, %s theme: %s (%s): %s" % (view, device, "dark" if dark else "light", rule, impact,
                                                                json.dumps(nodes)[:500]))
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
    return problems


def class_page(driver, axe, page, repo, tool, folder):
    """The class page: its gradebook, then a student's suite opened."""
    path = os.path.join(folder, "class.html")
    with open(path, "wb") as f:
        f.write(run([tool, "--class", "-f", "html", os.path.join("examples", "class")], cwd=repo,
                    env=dict(os.environ, QUORVEL_PAGE=page))[1])
    browser.open_page(driver, path)
    problems = checked(driver, axe, "the gradebook, ", "gradebook-box")
    driver.execute_script("document.querySelectorAll('button.student')[1].click()")  # copied: five dialogues
    WebDriverWait(driver, 30).until(lambda d: d.execute_script(
        "return state.mode === 'student' && document.body.dataset.analysed === 'true'"))
    driver.execute_script("actions.choose(1); actions.chooseVariant('1101', false)")
    WebDriverWait(driver, 10).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#difference tr.focus"))
    return problems + checked(driver, axe, "a student's suite, ", "matrix-grid")


def main():
    page, repo, cache = [os.path.abspath(a) for a in sys.argv[1:4]]
    which = sys.argv[4] if len(sys.argv) > 4 else "bench"
    if not os.path.exists(page):
        print("not built: %s (make web)" % page)
        sys.exit(SKIP)
    axe = axe_script(cache)
    problems = []
    driver = browser.start(width=1280, height=900)
    try:
        if which == "class":
            with tempfile.TemporaryDirectory() as folder:
                problems += class_page(driver, axe, page, repo, os.path.join(os.path.abspath(sys.argv[5]), "quorvel-compare"),
                                       folder)
        else:
            browser.open_page(driver, page)
            set_up(driver, repo)
            problems += keyboard(driver)
            problems += checked(driver, axe, "", "matrix-grid")
    finally:
        browser.stop(driver)
    for p in problems:
        print("FAILED " + p)
    print("access: %d failed" % len(problems))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
