#!/usr/bin/python3
"""What the game costs in a browser: Debian's Chromium, headless with software
drawing, the zip of scripts/build-web served from 127.0.0.1, each figure beside
a floor page measured in the same run.

    bench/web_cost.py [ZIP]     (build-web/game/vsi-<version>-web.zip unless told)
    SECONDS_MEASURED=20 bench/web_cost.py ...

- At rest in the menu, and under a box (Esc's, in a game), beside an idle
  black page: CPU of every Chromium process (the scheduler's nanoseconds of
  every thread) and their wake-ups (context switches), over the same time,
  and the CPU in each fifth of it.
- In play, beside a page that puts its whole canvas with putImageData ten times
  a second (bench/web/whole_canvas.html), both at 1920 x 1080.
- The download, gzipped: what the page fetched until its first menu frame.
- The first menu frame after navigation: from the navigation's start to the
  first animation frame that shows the ŠTART plate (median of STARTS).
- The wasm memory in play at 1920 x 1080.

Each figure with a target says whether it is met. The script reports; it fails
only when it cannot measure. Times and CPU depend on how busy the machine is:
the load average at the start and the end is printed.
"""
import gzip
import glob
import os
import shutil
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(HERE)
# No __pycache__ left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(REPOSITORY, "tests", "e2e", "web"))
import browser  # noqa: E402
from browser import click, key, wait_until  # noqa: E402

MEASURED = float(os.environ.get("SECONDS_MEASURED", "10"))
# Seconds a page is left to settle before it is measured: a fresh Chromium
# keeps busy for a while after its start, and some ten seconds after the last
# input it does a round of housekeeping of its own (a burst of 6-8 % of a core
# for two seconds, seen under Esc's box while the program slept in its wait).
SETTLE = 15
STARTS = int(os.environ.get("STARTS", "5"))
WIDTH, HEIGHT = 1920, 1080
PLATE = (153, 153, 153)

# Runs before the page's own scripts: keeps the program's wasm memory where the
# benchmark can read it, and notes the first animation frame that shows the
# menu's ŠTART plate.
WATCH = """
(function () {
  const keep = function (result) {
    const instance = result.instance || result;
    for (const value of Object.values(instance.exports || {}))
      if (value instanceof WebAssembly.Memory) window.__vsiMemory = value;
    return result;
  };
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const original = WebAssembly[name];
    if (original) WebAssembly[name] = function (source, imports) {
      for (const module of Object.values(imports || {}))
        for (const value of Object.values(module || {}))
          if (value instanceof WebAssembly.Memory) window.__vsiMemory = value;
      return original.apply(this, arguments).then(keep);
    };
  }
  const x = Math.floor(innerWidth / 2), y = 120;
  const look = function () {
    for (const c of document.querySelectorAll('canvas')) {
      if (c.width <= x || c.height <= y) continue;
      const ratio = c.width / c.getBoundingClientRect().width || 1;
      const d = c.getContext('2d').getImageData(Math.floor(x * ratio), Math.floor(y * ratio), 1, 1).data;
      if (d[0] == 153 && d[1] == 153 && d[2] == 153) { window.__vsiMenuAt = performance.now(); return; }
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
})();
"""


def chromium_threads(driver):
    """Every thread of the Chromium processes under chromedriver."""
    parent = driver.service.process.pid
    children = {}
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(stat.split("/")[2]))
        except OSError:
            pass
    pids, todo = [], list(children.get(parent, []))
    while todo:
        pid = todo.pop()
        pids.append(pid)
        todo += children.get(pid, [])
    return [task for pid in pids for task in glob.glob(f"/proc/{pid}/task/[0-9]*")]


def cost(driver):
    """CPU nanoseconds and context switches of every Chromium thread so far."""
    ns = switches = 0
    for task in chromium_threads(driver):
        try:
            with open(task + "/schedstat") as f:
                ns += int(f.read().split()[0])
            with open(task + "/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
        except OSError:
            pass
    return ns, switches


class Cost:
    """Percent of a core and wake-ups a second over MEASURED seconds, and the
    percent in each of WINDOWS equal parts of them: Chromium has bursts of
    work of its own now and then, which the parts show apart."""
    WINDOWS = 5

    def __init__(self, driver):
        ns0, sw0 = cost(driver)
        t0 = time.monotonic()
        self.parts = []
        last_ns, last_t = ns0, t0
        for _ in range(self.WINDOWS):
            time.sleep(MEASURED / self.WINDOWS)
            ns, sw = cost(driver)
            t = time.monotonic()
            self.parts.append(100 * (ns - last_ns) / 1e9 / (t - last_t))
            last_ns, last_t = ns, t
        seconds = last_t - t0
        self.cpu = 100 * (last_ns - ns0) / 1e9 / seconds
        self.wakes = (sw - sw0) / seconds

    def __str__(self):
        parts = " ".join(f"{p:.2f}" for p in self.parts)
        return f"{self.cpu:.2f} % of a core (parts: {parts}), {self.wakes:.0f} wake-ups a second"


def measure(driver):
    return Cost(driver)


class Page:
    def __init__(self, site, path):
        self.driver = browser.start_chromium(WIDTH, HEIGHT)
        # The floors go unwatched: the watch's animation frames would cost them.
        if not path:
            self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH})
        self.driver.get(site.url() + path)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        browser.stop_chromium(self.driver)

    def menu(self):
        return wait_until(30, "the first menu frame", lambda: self.driver.execute_script("return window.__vsiMenuAt"))

    def play(self):
        self.menu()
        click(self.driver, WIDTH // 2, 150)
        wait_until(30, "the strip", lambda: browser.pixel(self.driver, 30, HEIGHT - 48) not in (None, (0, 0, 0)))


def gzipped(site, requests):
    """The bytes of the files asked for, as a server sends them gzipped."""
    total = 0
    for path in sorted(set(requests)):
        name = path.lstrip("/").split("?")[0] or "index.html"
        with open(os.path.join(site.dir, name), "rb") as f:
            total += len(gzip.compress(f.read(), 9))
    return total


def verdict(value, limit):
    return "met" if value <= limit else "NOT MET"


def main():
    zip_path = sys.argv[1] if len(sys.argv) > 1 else (glob.glob(os.path.join(
        REPOSITORY, "build-web", "game", "vsi-*-web.zip")) or [""])[0]
    if not os.path.exists(zip_path):
        sys.exit("no zip of the web build: run scripts/build-web first, or name it")
    site = browser.Site(zip_path)
    for floor in ("idle.html", "whole_canvas.html"):
        shutil.copy(os.path.join(HERE, "web", floor), site.dir)
    print(f"load average at the start: {os.getloadavg()[0]:.2f}; {MEASURED:g} s measured each, "
          f"{WIDTH} x {HEIGHT}, Chromium headless with --disable-gpu")
    try:
        with Page(site, "idle.html") as idle:
            time.sleep(SETTLE)
            idle = measure(idle.driver)

        firsts = []
        for start in range(STARTS):
            site.requests.clear()
            with Page(site, "") as game:
                firsts.append(game.menu())
                if start == 0:
                    time.sleep(SETTLE)
                    menu = measure(game.driver)
                    download = gzipped(site, site.requests)
                    game.play()
                    time.sleep(1)
                    key(game.driver, "Escape")
                    wait_until(30, "Esc's box", lambda: browser.pixel(
                        game.driver, WIDTH // 2, HEIGHT // 2) == (248, 248, 248))
                    time.sleep(SETTLE)
                    box = measure(game.driver)

        with Page(site, "whole_canvas.html") as whole:
            time.sleep(SETTLE)
            whole = measure(whole.driver)
        with Page(site, "") as game:
            game.play()
            time.sleep(SETTLE)
            play = measure(game.driver)
            memory = game.driver.execute_script("return window.__vsiMemory ? __vsiMemory.buffer.byteLength : null")
    finally:
        site.close()

    print(f"idle page:          {idle}")
    extra = menu.cpu - idle.cpu
    print(f"menu at rest:       {menu}; {extra:+.2f} % over the idle page   (target <= +0.3 %: {verdict(extra, 0.3)})")
    extra = box.cpu - idle.cpu
    print(f"under Esc's box:    {box}; {extra:+.2f} % over the idle page   (target <= +0.3 %: {verdict(extra, 0.3)})")
    print(f"whole-canvas page:  {whole}")
    ratio = play.cpu / whole.cpu if whole.cpu else float("inf")
    print(f"in play:            {play}; {ratio:.2f} x the whole-canvas page   (target <= 1.0: {verdict(ratio, 1.0)})")
    print(f"download, gzipped:  {download} bytes   (target <= 2000000: {verdict(download, 2_000_000)})")
    median = statistics.median(firsts)
    print(f"first menu frame:   median {median:.0f} ms, fastest {min(firsts):.0f} ms of {STARTS} navigations   "
          f"(target <= 300 ms: {verdict(median, 300)})")
    if memory is None:
        print("wasm memory:        not seen (the page's program kept no wasm memory the benchmark could read)")
    else:
        print(f"wasm memory, play:  {memory / 2**20:.0f} MB   (target <= 64 MB: {verdict(memory / 2**20, 64)})")
    print(f"load average at the end: {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
