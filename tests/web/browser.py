"""Headless Chromium from Debian, driven through chromedriver, for the page's
tests and benchmarks: started with no network of its own, downloads into a
folder of the caller's, and the browser's log of every request kept."""
import json
import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait


def start(downloads=None, width=1400, height=1000):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="quorvel-chromium-")
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--user-data-dir=" + profile, "--window-size=%d,%d" % (width, height)):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    if downloads:
        options.add_experimental_option("prefs", {
            "download.default_directory": downloads, "download.prompt_for_download": False,
            "profile.default_content_setting_values.automatic_downloads": 1})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_script_timeout(120)
    driver.quorvel_profile = profile
    return driver


def stop(driver):
    try:
        driver.quit()
    finally:
        shutil.rmtree(driver.quorvel_profile, ignore_errors=True)


def open_page(driver, page, fragment=""):
    driver.get("file://" + os.path.abspath(page) + fragment)
    WebDriverWait(driver, 60).until(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))


def requests(driver):
    """Every URL the browser asked for since the last call."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


def engine(driver, op, **args):
    """A call to the page's engine, in its worker, as the page makes it."""
    return driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "call(arguments[0], arguments[1]).then(done, (e) => done({error: String(e)}));", op, args)


def import_paths(driver, paths, how):
    """Files given to the page's import, replacing the suite ("replace") or
    added to it ("add")."""
    driver.find_element(By.CSS_SELECTOR, "input[name=import-how][value=%s]" % how).click()
    driver.find_element(By.ID, "import").send_keys("\n".join(paths))


def severe_errors(driver, most=3):
    """A failure naming the browser's severe log entries since the last
    call, the first few of them; none when there were none."""
    errors = [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]
    return ["browser errors: %r" % errors[:most]] if errors else []


def run_cases(cases, *args):
    """Each named case called with args; its problems, and a wait that timed
    out or a page that failed inside it, as failures named after it."""
    failures = []
    for name, case in cases:
        try:
            failures += ["%s: %s" % (name, p) for p in case(*args)]
        except Exception as e:  # a wait that timed out, a page that failed
            failures.append("%s: %s %s" % (name, type(e).__name__, str(e)[:300]))
    return failures
