#!/usr/bin/python3
"""The README's picture of the page (make screenshot): the example dialogues
imported, one of them shown with a variant's difference, in the light theme.

usage: screenshot.py PAGE REPO_DIR OUT_PNG
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402


def main():
    page, repo, out = sys.argv[1:4]
    examples = os.path.abspath(os.path.join(repo, "examples", "dialogues"))
    driver = browser.start(width=1360, height=1500)
    try:
        browser.open_page(driver, page)
        driver.execute_script("setTheme(false)")
        # The examples in place of the first dialogue.
        names = sorted(os.listdir(examples))
        browser.import_paths(driver, [os.path.join(examples, n) for n in names], "replace")
        WebDriverWait(driver, 30).until(lambda d: d.execute_script(
            "return state.entries.length === %d && document.body.dataset.analysed === 'true'" % len(names)))
        driver.execute_script("document.getElementById('notice').hidden = true")
        driver.find_element(By.ID, "suite-option-%d" % names.index("last_price_row")).click()
        driver.find_element(By.CSS_SELECTOR, ".mark[data-code='1101']").click()
        WebDriverWait(driver, 10).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#difference tr.focus"))
        driver.execute_script("scrollTo(0, 0)")
        time.sleep(0.3)
        driver.save_screenshot(out)
    finally:
        browser.stop(driver)


if __name__ == "__main__":
    main()
