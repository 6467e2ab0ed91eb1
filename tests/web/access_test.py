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

Exits with 77 (not run, the reason on standard output) when npm or the
registry cannot be reached.

usage: access_test.py PAGE REPO_DIR CACHE_DIR
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import browser  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "compare"))
from tool_run import npm_package  # noqa: E402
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
    driver.find_element(By.CSS_SELECTOR, "input[name=import-how][value=replace]").click()
    driver.find_element(By.ID, "import").send_keys("\n".join(os.path.join(examples, n) for n in names))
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


def main():
    page, repo, cache = [os.path.abspath(a) for a in sys.argv[1:4]]
    if not os.path.exists(page):
        print("not built: %s (make web)" % page)
        sys.exit(SKIP)
    axe = axe_script(cache)
    problems = []
    driver = browser.start(width=1280, height=900)
    try:
        browser.open_page(driver, page)
        set_up(driver, repo)
        problems += keyboard(driver)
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
                    problems.append("phone: the page is %d px wide (%r)" % (width[0], wide))
                grid = driver.execute_script("const g = document.getElementById('matrix-grid'); return [g.scrollWidth, g.clientWidth]")
                if grid[0] <= grid[1]:
                    problems.append("phone: the kill matrix does not scroll in its box: %r" % grid)
            for dark in [False, True]:
                driver.execute_script("setTheme(arguments[0])", dark)
                for rule, impact, nodes in violations(driver, axe):
                    problems.append("%s, %s theme: %s (%s): %s" % (device, "dark" if dark else "light", rule, impact,
                                                                  json.dumps(nodes)[:500]))
    finally:
        browser.stop(driver)
    for p in problems:
        print("FAILED " + p)
    print("access: %d failed" % len(problems))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
