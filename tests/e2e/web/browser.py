"""Debian's Chromium, headless, driven through chromedriver, with the page of
the game served from 127.0.0.1: what the web end-to-end cases and the web
benchmark share.

Input goes in through the DevTools protocol at CSS pixels of the viewport, as
a player's mouse, keys and fingers would; pixels are read back from the
game's canvas at its device pixels.
"""
import base64
import functools
import http.server
import os
import re
import shutil
import tempfile
import threading
import time
import zipfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


class Failure(Exception):
    pass


def wait_until(seconds, what, check, every=0.05):
    """Polls check() until it returns a true value, at most `seconds`; the
    failure says what was waited for and what was seen last."""
    end = time.monotonic() + seconds
    last = None
    while True:
        last = check()
        if last and not isinstance(last, Seen):
            return last
        if time.monotonic() > end:
            seen = f" (last seen: {last.what})" if isinstance(last, Seen) else ""
            raise Failure(f"waited {seconds} s for {what}{seen}")
        time.sleep(every)


class Seen:
    """A check's answer that is not yet what was waited for, and says why."""

    def __init__(self, what):
        self.what = what

    def __bool__(self):
        return False


class Site:
    """The unpacked zip, served from 127.0.0.1 on a port of its own.

    Beside the site as it is (/), the server offers it with one change:
      /missing-<name>/  the program's file list without the picture <name>,
                        so that the game finds no such file;
      /lost-<file>/     the file <file> answered with 404, as a file that did
                        not arrive.
    """

    def __init__(self, zip_path):
        self.dir = tempfile.mkdtemp(prefix="vsi-site-")
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(self.dir)
        self.requests = []
        handler = functools.partial(_Handler, self)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, variant=""):
        return f"http://127.0.0.1:{self.port}/{variant + '/' if variant else ''}"

    def close(self):
        self.server.shutdown()
        shutil.rmtree(self.dir, ignore_errors=True)


class _Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, site, *args, **kwargs):
        self.site = site
        super().__init__(*args, directory=site.dir, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.site.requests.append(self.path)
        match = re.match(r"^/(missing|lost)-([^/]+)(/.*)$", self.path)
        if not match:
            return super().do_GET()
        kind, name, rest = match.groups()
        if kind == "lost" and rest == "/" + name:
            return self.send_error(404)
        if kind == "missing" and rest == "/vsi.js":
            with open(os.path.join(self.site.dir, "vsi.js"), encoding="utf-8") as program:
                text = program.read()
            # The same length, so that every offset into the data file holds.
            renamed = '"/' + name[:-1] + ("_" if name[-1] != "_" else "-") + '"'
            if '"/' + name + '"' not in text:
                return self.send_error(500, f"vsi.js names no /{name}")
            body = text.replace('"/' + name + '"', renamed).encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/javascript")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return None
        self.path = rest
        return super().do_GET()


def start_chromium(width, height, extra=(), ratio=1):
    """Debian's Chromium, headless with software drawing, on a fresh profile,
    its window's viewport `width` x `height` CSS pixels at `ratio` device
    pixels to one."""
    profile = tempfile.mkdtemp(prefix="vsi-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--no-first-run", f"--user-data-dir={profile}",
                 f"--window-size={width},{height}", *extra):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.profile_dir = profile
    set_viewport(driver, width, height, ratio)
    return driver


def stop_chromium(driver):
    try:
        driver.quit()
    finally:
        shutil.rmtree(driver.profile_dir, ignore_errors=True)


def set_viewport(driver, width, height, ratio, touch=False, screen=None):
    """The viewport's size in CSS pixels and its device pixel ratio, as a
    window resized or a screen of that density would give; the screen is the
    viewport's size, as in the browser's full screen, unless told."""
    screen = screen or (width, height)
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": False,
        "screenWidth": screen[0], "screenHeight": screen[1]})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 2})


def click(driver, x, y, button="left"):
    for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
        driver.execute_cdp_cmd("Input.dispatchMouseEvent", {
            "type": kind, "x": x, "y": y, "button": "none" if kind == "mouseMoved" else button,
            "buttons": 0 if kind != "mousePressed" else (1 if button == "left" else 2), "clickCount": 1})


def move(driver, x, y):
    driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})


KEYS = {"Escape": ("Escape", 27), "Return": ("Enter", 13), "q": ("KeyQ", 81), "r": ("KeyR", 82)}


def key(driver, name):
    code, virtual = KEYS[name]
    text = {"Return": "\r", "q": "q", "r": "r"}.get(name)
    down = {"type": "keyDown" if text else "rawKeyDown", "key": "Enter" if name == "Return" else name,
            "code": code, "windowsVirtualKeyCode": virtual}
    if text:
        down["text"] = text
    driver.execute_cdp_cmd("Input.dispatchKeyEvent", down)
    driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", "key": down["key"], "code": code,
                                                      "windowsVirtualKeyCode": virtual})


def tap(driver, points):
    """A tap of as many fingers as `points` (x, y in CSS pixels) at once."""
    touch = [{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)]
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": touch})
    time.sleep(0.08)  # as long as a finger rests in a quick tap
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


# The canvas the game's screen is on: the largest one shown (the back end may
# give a window a canvas of its own beside the page's).
GAME_CANVAS = """
    function gameCanvas() {
        let best = null, area = 0;
        for (const c of document.querySelectorAll('canvas')) {
            const r = c.getBoundingClientRect();
            if (!c.hidden && r.width * r.height > area) { best = c; area = r.width * r.height; }
        }
        return best;
    }
"""


def canvas_pixels(driver, x, y, width=1, height=1):
    """The canvas's pixels of a rectangle at device pixels, as (r, g, b)
    rows; None while there is no canvas with a picture."""
    data = driver.execute_script(GAME_CANVAS + """
        const c = gameCanvas();
        if (!c || c.hidden || !c.width || !c.height) return null;
        const ctx = c.getContext('2d');
        if (!ctx) return null;
        const d = ctx.getImageData(arguments[0], arguments[1], arguments[2], arguments[3]).data;
        let s = '';
        for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
        return btoa(s);""", x, y, width, height)
    if data is None:
        return None
    raw = base64.b64decode(data)
    pixels = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
    return [pixels[row * width:(row + 1) * width] for row in range(height)]


def pixel(driver, x, y):
    rows = canvas_pixels(driver, x, y)
    return rows[0][0] if rows else None


def geometry(driver):
    return driver.execute_script(GAME_CANVAS + """
        const c = gameCanvas();
        const r = c ? c.getBoundingClientRect() : null;
        const e = document.documentElement;
        return {viewport: [innerWidth, innerHeight], ratio: devicePixelRatio,
                canvas: c ? [c.width, c.height] : null, shown: r ? [r.left, r.top, r.width, r.height] : null,
                scroll: [e.scrollWidth, e.scrollHeight], sentence: (document.getElementById('sentence') || {}).hidden === false
                          ? document.getElementById('sentence').textContent : null,
                title: document.title};""")


def screenshot(driver, path):
    with open(path, "wb") as out:
        out.write(base64.b64decode(driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})["data"]))


def console_errors(driver):
    """The console's errors since the last call."""
    return [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
