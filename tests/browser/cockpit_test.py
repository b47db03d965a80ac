#!/usr/bin/env python3
"""The browser cockpit in a real browser: headless chromium, driven by chromedriver.

    cockpit_test.py PANELHOST OUTDIR

Starts `panelhost --serve 127.0.0.1:0`, opens its page and flies the first steps of a cold
start with the mouse where the gauges are drawn: COLD START, the TADG selector opens its
windows, the master switch to PLANE BATT powers the essential bus and changes the picture,
and the RESET button held down keeps its lamp test going. The screenshots land in OUTDIR.
Exit 77 (skipped) when selenium, chromium or chromedriver is missing.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

SKIP = 77
TIMEOUT = 60.0  # seconds for anything the cockpit does in real time (sanitizers, a busy machine)

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
except ImportError:
    print("skipped: python3-selenium is not installed")
    sys.exit(SKIP)


def find_program(env, names):
    if os.environ.get(env):
        return os.environ[env]
    for n in names:
        p = shutil.which(n) or (os.path.exists(n) and n)
        if p:
            return p
    return None


class Cockpit:
    def __init__(self, panelhost):
        self.proc = subprocess.Popen(
            [panelhost, "--serve", "127.0.0.1:0", "--audio", "none"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.lines = []
        found = threading.Event()

        def read():
            for line in self.proc.stdout:
                self.lines.append(line.rstrip("\n"))
                if re.search(r"serving the cockpit at (http://\S+)", line):
                    found.set()
        threading.Thread(target=read, daemon=True).start()
        if not found.wait(TIMEOUT):
            self.stop()
            raise SystemExit("panelhost did not print its address:\n" + "\n".join(self.lines))
        self.url = next(re.search(r"at (http://\S+)", l).group(1) for l in self.lines if "serving the cockpit" in l)

    def get(self, path, **params):
        q = urllib.parse.urlencode(params, doseq=True)
        with urllib.request.urlopen(self.url + path.lstrip("/") + ("?" + q if q else ""), timeout=10) as r:
            return json.load(r)

    def state(self, name):
        return self.get("/api/state", name=name)[name]

    def stop(self):
        self.proc.terminate()
        try:
            return self.proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return -1


def verdict(cockpit, failures):
    """Stops panelhost, adds its exit to the failures, prints them; the script's status."""
    code = cockpit.stop()
    if code != 0:
        failures.append(f"panelhost ended with {code}")
    for f in failures:
        print("FAIL", f)
    print("passed" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


def wait_until(what, test, timeout=TIMEOUT):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = test()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting until " + what)


class Page:
    def __init__(self, driver, cockpit):
        self.d = driver
        self.cockpit = cockpit

    def card(self, window):
        found = self.d.find_elements(By.CSS_SELECTOR, f'section.window[data-window="{window}"] img')
        return found[0] if found else None

    def picture_ready(self, window):
        return self.d.execute_script(
            "const c = document.querySelector(arguments[0]);"
            "return !!c && c.complete && c.naturalWidth > 0;",
            f'section.window[data-window="{window}"] img')

    def area(self, window, gauge, index):
        """The centre of a gauge's mouse area, in the window's picture pixels."""
        areas = self.cockpit.get("/api/areas", window=window)
        g = next(g for g in areas["gauges"] if g["gauge"] == gauge)
        a = g["areas"][index]
        return a["x"] + a["w"] / 2, a["y"] + a["h"] / 2

    def pointer_to(self, window, x, y):
        """Actions with the pointer moved onto picture pixel (x, y) of the window, which is
        first scrolled into the middle of the viewport (a tall window runs off it)."""
        size = next(w for w in self.cockpit.get("/api/windows") if w["key"] == window)
        img = self.card(window)
        assert img is not None, f"window {window} is not on the page"
        where = self.d.execute_script(
            "const i = arguments[0], w = arguments[3], h = arguments[4];"
            "let r = i.getBoundingClientRect();"
            "window.scrollTo(r.left + window.scrollX + arguments[1] * r.width / w - window.innerWidth / 2,"
            "                r.top + window.scrollY + arguments[2] * r.height / h - window.innerHeight / 2);"
            "r = i.getBoundingClientRect();"
            "const cx = r.left + arguments[1] * r.width / w, cy = r.top + arguments[2] * r.height / h;"
            "return [cx, cy, document.elementFromPoint(cx, cy) === i];",
            img, x, y, size["width"], size["height"])
        assert where[2], f"something covers window {window} at {x},{y}"
        actions = ActionChains(self.d)
        actions.w3c_actions.pointer_action.move_to_location(int(where[0]), int(where[1]))
        return actions

    def click(self, window, gauge, index):
        self.pointer_to(window, *self.area(window, gauge, index)).click().perform()

    def hold(self, window, gauge, index, seconds):
        self.pointer_to(window, *self.area(window, gauge, index)).click_and_hold().perform()
        time.sleep(seconds)

    def release(self):
        ActionChains(self.d).release().perform()

    def version(self, window):
        v = self.card(window).get_attribute("data-version")
        return int(v) if v else -1

    def shot(self, window, path):
        wait_until(f"window {window}'s picture loads", lambda: self.picture_ready(window))
        png = self.card(window).screenshot_as_png
        with open(path, "wb") as f:
            f.write(png)
        return png


def window_of(cockpit, gauge):
    for w in cockpit.get("/api/windows"):
        if any(g["gauge"] == gauge for g in cockpit.get("/api/areas", window=w["key"])["gauges"]):
            return w["key"]
    raise AssertionError(f"{gauge} is in no window")


def main():
    panelhost, outdir = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    chromium = find_program("CHROMIUM", ["chromium", "chromium-browser", "google-chrome"])
    driver_path = find_program("CHROMEDRIVER", ["chromedriver", "/usr/lib/chromium/chromedriver"])
    if not chromium or not driver_path:
        print("skipped: chromium or chromedriver not found (set CHROMIUM and CHROMEDRIVER)")
        return SKIP

    cockpit = Cockpit(panelhost)
    profile = tempfile.mkdtemp(prefix="kt7m-chromium-")
    options = Options()
    options.binary_location = chromium
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--window-size=1700,1300"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # chromium refuses to run as root with it
    driver = webdriver.Chrome(service=Service(driver_path), options=options)
    status = 1
    try:
        page = Page(driver, cockpit)
        driver.get(cockpit.url)
        wait_until("the start-configuration window shows", lambda: page.picture_ready("10520"))
        driver.save_screenshot(os.path.join(outdir, "page_start.png"))

        # COLD START: the start window's left half.
        page.click("10520", "panload", 0)
        wait_until("COLD START applies", lambda: cockpit.state("start_configuration") == 1 and
                   cockpit.state("essential_bus_powered") == 0)
        wait_until("the TADG window closes on the page", lambda: page.card("10090") is None)

        # A panel selector: toggle_pan_tadg opens its two windows on the page.
        selector = window_of(cockpit, "toggle_pan_tadg")
        wait_until("the selector's window shows", lambda: page.picture_ready(selector))
        page.click(selector, "toggle_pan_tadg", 0)
        wait_until("the TADG and battery windows open on the page",
                   lambda: page.card("10090") is not None and page.card("10150") is not None)

        # The master switch's PLANE BATT area, where it is drawn.
        master = window_of(cockpit, "elec_mas_sw_kt7m")
        before = page.shot(master, os.path.join(outdir, "master_off.png"))
        seen = page.version(master)
        page.click(master, "elec_mas_sw_kt7m", 2)  # 0,0,22,40: PLANE BATT
        wait_until("the essential bus is powered", lambda: cockpit.state("essential_bus_powered") == 1)
        wait_until("a new picture of the master switch", lambda: page.version(master) > seen)
        after = page.shot(master, os.path.join(outdir, "master_plane_batt.png"))
        assert after != before, "the master switch looks the same at PLANE BATT"
        assert cockpit.state("dc_source_switch") == 2

        # RESET held: the lamp test runs for as long as the button is down.
        dark = page.shot(master, os.path.join(outdir, "lamp_dark.png"))
        page.hold(master, "elec_mas_sw_kt7m", 3, 1.5)  # longer than one press lasts
        assert cockpit.state("ext_power_lamp_test") > 0, "the lamp test ended while held"
        time.sleep(0.5)
        lit = page.shot(master, os.path.join(outdir, "lamp_held.png"))
        page.release()
        wait_until("the lamp test ends after release", lambda: cockpit.state("ext_power_lamp_test") == 0)
        assert lit != dark, "the lamp looks the same held and released"
        driver.save_screenshot(os.path.join(outdir, "page_powered.png"))
        status = 0
        print("passed; screenshots in", outdir)
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
        code = cockpit.stop()
        if status == 0 and code != 0:
            print("panelhost ended with", code, "\n" + "\n".join(cockpit.lines))
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
