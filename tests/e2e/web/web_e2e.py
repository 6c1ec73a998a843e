#!/usr/bin/python3
"""The game for the web as players get it: the zip of scripts/build-web
unpacked, served from 127.0.0.1 and played in Debian's Chromium, headless,
through chromedriver. Run by ./test.

    web_e2e.py ZIP [LINUX_PROGRAM [KEEP]]

The help window, the screen with the most text, is compared pixel for pixel
with the Linux build's (LINUX_PROGRAM, build/projekt in ./test), drawn in an
Xvfb of its own: the fonts cut down, HarfBuzz and FreeType built for the web
must give the same letters in the same places. Screenshots of the scenes are
kept in KEEP when given.

One table of scenes, played in its order on one page, as a player would go
from one to the next; the last ones load the page anew with a file missing.
A scene that needs the browser's own back end (src/toolkit/backend/web/) is
skipped, saying so, while the build shows the game through SDL's Emscripten
video, which sizes the canvas to window.screen and knows no touch.
"""
import gzip
import os
import sys
import zipfile

# No __pycache__ left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import linux_reference  # noqa: E402
from browser import Failure, Seen, click, key, pixel, tap, wait_until  # noqa: E402

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
PLATE = (153, 153, 153)
BOX_FRAME = (96, 96, 96)
BOX_FACE = (248, 248, 248)
# Seconds to wait for what the game is to show: a busy machine may hold it
# back for long.
PATIENCE = 30
# The whole download, gzipped, that the page may cost.
DOWNLOAD_LIMIT = 2_000_000


class Play:
    """The page being played: its size, and what the scenes share."""

    def __init__(self, driver, site, keep):
        self.driver, self.site, self.keep = driver, site, keep
        self.width, self.height, self.ratio = 1024, 768, 1

    def at(self, x, y):
        """The colour at (x, y) of the screen, in CSS pixels."""
        return pixel(self.driver, int(x * self.ratio), int(y * self.ratio))

    def wait_colour(self, x, y, colour, what):
        def check():
            seen = self.at(x, y)
            return True if seen == colour else Seen(f"{seen} at ({x}, {y})")
        wait_until(PATIENCE, what, check)

    def wait_not_colour(self, x, y, colour, what):
        def check():
            seen = self.at(x, y)
            return True if seen is not None and seen != colour else Seen(f"{seen} at ({x}, {y})")
        wait_until(PATIENCE, what, check)

    def shot(self, name):
        if self.keep:
            browser.screenshot(self.driver, os.path.join(self.keep, name + ".png"))

    def menu(self):
        self.wait_colour(self.width // 2, 120, PLATE, "the menu's ŠTART plate")

    def cartridges(self):
        """The cartridges the strip shows: each one differs from the strip beside it."""
        y = self.height - 48
        n = 0
        for a in range(6):
            x = self.width - 178 - 50 * a
            n += self.at(x, y) != self.at(x - 25, y)
        return n

    def wait_cartridges(self, want, why):
        def check():
            n = self.cartridges()
            return True if n == want else Seen(f"{n} cartridges")
        wait_until(PATIENCE, f"{want} cartridges {why}", check)

    def field_has_lice(self, before):
        rows = browser.canvas_pixels(self.driver, 0, int(300 * self.ratio), int(self.width * self.ratio), 1)
        return rows is not None and rows != before

    def start_game(self, press):
        press(self.width // 2, 150)
        self.wait_not_colour(30, self.height - 48, BLACK, "the strip along the bottom")
        self.wait_not_colour(self.width // 2, 300, BLACK, "the hair on the field")

    def spend_magazine(self, press):
        """Shoots until the strip shows none: a shot at a field without lice costs nothing."""
        def check():
            n = self.cartridges()
            if n == 0:
                return True
            for _ in range(n):
                press(300, 50)
            return Seen(f"{n} cartridges")
        wait_until(PATIENCE, "no cartridges after shooting the magazine", check, every=0.3)

    def box(self):
        """Waits for a message box on the middle row and checks it is centred."""
        row = self.height // 2

        def span():
            rows = browser.canvas_pixels(self.driver, 0, row, self.width, 1)
            xs = [x for x, c in enumerate(rows[0])] if rows else []
            xs = [x for x in xs if rows[0][x] == BOX_FRAME]
            return (xs[0], xs[-1]) if xs else Seen("no box frame on the middle row")
        left, right = wait_until(PATIENCE, "a message box", span)
        column = browser.canvas_pixels(self.driver, left + 3, 0, 1, self.height)
        ys = [y for y in range(self.height) if column[y][0] == BOX_FRAME]
        top, bottom = ys[0], ys[-1]
        if abs(left - (self.width - 1 - right)) > 1 or abs(top - (self.height - 1 - bottom)) > 1:
            raise Failure(f"the box at columns {left}..{right}, rows {top}..{bottom} is not centred "
                          f"on {self.width} x {self.height}")
        if self.at(left + 3, top + 3) != BOX_FACE:
            raise Failure(f"the box's face at ({left + 3}, {top + 3}) is {self.at(left + 3, top + 3)}")
        return left, top, right, bottom

    def resize(self, width, height, ratio=1, touch=False):
        browser.set_viewport(self.driver, width, height, ratio, touch)
        self.width, self.height, self.ratio = width, height, ratio


def mouse(play):
    return lambda x, y: click(play.driver, x, y)


def finger(play):
    return lambda x, y: tap(play.driver, [(x, y)])


# ---- the scenes, in the order they are played

def the_zip(play):
    with zipfile.ZipFile(play.zip) as archive:
        names = set(archive.namelist())
    for name in ("index.html", "vsi.js", "vsi.wasm", "vsi.data", "manifest.webmanifest", "vsi-32.png",
                 "vsi-256.png", "COPYING", "licenses/SDL2.txt", "licenses/freetype.txt",
                 "licenses/fonts-lato.txt"):
        if name not in names:
            raise Failure(f"{name} is not in the zip")


def menu(play):
    play.driver.get(play.site.url())
    play.menu()
    for top in (100, 300, 500):
        for x, y, want in ((play.width // 2, top + 20, PLATE), (play.width // 2 - 92, top + 90, PLATE),
                           (play.width // 2, top + 150, BLACK)):
            if play.at(x, y) != want:
                raise Failure(f"({x}, {y}) of the menu is {play.at(x, y)}, not {want}")
    for x, y in ((0, 0), (play.width - 1, play.height - 1), (300, 300), (800, 400)):
        if play.at(x, y) != BLACK:
            raise Failure(f"({x}, {y}) of the menu is {play.at(x, y)}, not black")
    g = browser.geometry(play.driver)
    if g["title"] != "Vši":
        raise Failure(f"the page's title is {g['title']!r}")
    if g["scroll"][0] > g["viewport"][0] or g["scroll"][1] > g["viewport"][1]:
        raise Failure(f"the page scrolls: {g['scroll']} in a viewport of {g['viewport']}")
    play.shot("menu")
    # Everything the page fetched to show its first menu, as a server sends it gzipped.
    sizes = {}
    for path in play.site.requests:
        name = path.lstrip("/").split("?")[0] or "index.html"
        with open(os.path.join(play.site.dir, name), "rb") as f:
            sizes[name] = len(gzip.compress(f.read(), 9))
    total = sum(sizes.values())
    print(f"    download, gzipped: {total} bytes ({', '.join(f'{n} {s}' for n, s in sorted(sizes.items()))})")
    if total > DOWNLOAD_LIMIT:
        raise Failure(f"the page's download is {total} bytes gzipped, above {DOWNLOAD_LIMIT}")


def menu_for_viewport(play):
    """A window smaller than its screen: the game fills the window."""
    browser.set_viewport(play.driver, play.width, play.height, 1, screen=(1600, 1200))
    play.driver.refresh()
    play.menu()
    menu_fills_viewport(play)
    play.resize(play.width, play.height)


def menu_fills_viewport(play):
    want = [play.width * play.ratio, play.height * play.ratio]

    def fills():
        g = browser.geometry(play.driver)
        if g["canvas"] == want and g["shown"] == [0, 0, play.width, play.height]:
            return True
        return Seen(f"the canvas {g['canvas']} shown at {g['shown']}")
    wait_until(PATIENCE, f"a canvas of {want[0]} x {want[1]} over the viewport", fills)


def start(play):
    play.start_game(mouse(play))
    play.wait_cartridges(6, "at the start")
    play.shot("play")


def shoot(play):
    before = browser.canvas_pixels(play.driver, 0, 300, play.width, 1)
    wait_until(PATIENCE, "the first lice on the field", lambda: play.field_has_lice(before))

    def shot_spent():
        if play.cartridges() == 5:
            return True
        click(play.driver, 300, 50)
        return Seen(f"{play.cartridges()} cartridges")
    wait_until(PATIENCE, "a shot to spend a cartridge", shot_spent, every=0.5)


def reload_right(play):
    play.spend_magazine(mouse(play))
    click(play.driver, 300, 50, "right")
    play.wait_cartridges(6, "after a right-click on an empty magazine")


def escape_box(play):
    key(play.driver, "Escape")
    play.box()
    play.shot("escape-box")


def return_closes(play):
    key(play.driver, "Return")
    play.menu()


def help_window(play):
    click(play.driver, play.width // 2, 350)
    left, top = (play.width - 792) // 2, (play.height - 466) // 2
    play.wait_colour(left, top, WHITE, "the help window's corner")
    for x, y in ((left + 791, top), (left, top + 465), (left + 384, top + 9)):
        if play.at(x, y) != WHITE:
            raise Failure(f"({x}, {y}) is {play.at(x, y)}, not the help window")
    if play.at(left - 1, top) == WHITE or play.at(left, top - 1) == WHITE:
        raise Failure("the help window reaches beyond 792 x 466")
    play.shot("help")
    if play.linux_program:
        same_as_linux(play, left, top)
    click(play.driver, left + 692, top + 418)
    # The ŠTART plate stands above the window's top edge, shown all along.
    play.wait_colour(left, top, BLACK, "the help window to go after ZAVRIEŤ")
    play.wait_colour(play.width // 2, 320, PLATE, "the NÁVOD plate where the help window stood")


def same_as_linux(play, left, top):
    linux_left, linux_top, linux = linux_reference.help_window(play.linux_program, REPOSITORY, play.width,
                                                                play.height, PATIENCE)
    if (linux_left, linux_top) != (left, top):
        raise Failure(f"the Linux build's help window lies at ({linux_left}, {linux_top}), not ({left}, {top})")
    web = browser.canvas_pixels(play.driver, left, top, 792, 466)
    # A letter's edge may be one level of grey apart: the same FreeType,
    # HarfBuzz and SDL_ttf built for wasm give a few dozen edge pixels of this
    # window one level lighter or darker. A letter kerned, hinted or placed
    # otherwise differs by far more.
    off = [(x, y) for y in range(466) for x in range(792) if web[y][x] != linux[y][x]]
    apart = [(x, y) for x, y in off if max(abs(a - b) for a, b in zip(web[y][x], linux[y][x])) > 1]
    if apart:
        x, y = apart[0]
        raise Failure(f"{len(apart)} pixels of the help window differ from the Linux build's, the first at "
                      f"({left + x}, {top + y}): {web[y][x]} here, {linux[y][x]} there")
    print(f"    the help window has the Linux build's pixels ({len(off)} edge pixels one level of grey apart)")


def resize(play):
    play.resize(800, 600)
    play.wait_colour(400, 120, PLATE, "the menu laid out for 800 x 600")
    menu_fills_viewport(play)
    if play.at(300 - 2, 120) != BLACK:
        raise Failure("the menu's column does not start at 300 on 800 x 600")
    play.shot("resized")
    play.resize(1024, 768)
    play.menu()


def ratio_two(play):
    """The page opened on a screen of twice the density, in a browser of its
    own: Chromium's emulated ratio, changed under a page already shown, may
    fall back to 1 after the page's next load."""
    dense = Play(browser.start_chromium(1024, 768, ratio=2), play.site, play.keep)
    dense.ratio = 2
    try:
        dense.driver.get(play.site.url())
        menu_fills_viewport(dense)
        dense.menu()
        # The plate's rims, one unit wide, are two real pixels each: drawn at
        # the device's pixels, not stretched by the browser.
        d = dense.driver
        for x, y, want in ((1024, 200, (79, 79, 79)), (1024, 201, (79, 79, 79)), (1024, 202, PLATE),
                           (824, 320, (85, 85, 85)), (825, 320, (85, 85, 85)), (826, 320, PLATE)):
            if pixel(d, x, y) != want:
                raise Failure(f"device pixel ({x}, {y}) is {pixel(d, x, y)}, not {want}")
        dense.shot("ratio-2")
        errors = browser.console_errors(d)
        if errors:
            raise Failure("the console shows errors: " + " | ".join(errors))
    finally:
        browser.stop_chromium(dense.driver)


def touch(play):
    play.resize(1024, 768, 1, touch=True)
    play.start_game(finger(play))
    before = browser.canvas_pixels(play.driver, 0, 300, play.width, 1)
    wait_until(PATIENCE, "the first lice on the field", lambda: play.field_has_lice(before))
    play.spend_magazine(finger(play))
    tap(play.driver, [(300, 50), (340, 60)])
    play.wait_cartridges(6, "after a two-finger tap on an empty magazine")
    play.shot("touch")
    key(play.driver, "Escape")
    play.box()
    key(play.driver, "Return")
    play.menu()
    play.resize(1024, 768)


def koniec(play):
    play.driver.execute_script("for (const c of document.querySelectorAll('canvas')) c.dataset.ran = 'yes';")
    click(play.driver, play.width // 2, 550)
    wait_until(PATIENCE, "the program to end and take its canvas away", lambda: play.driver.execute_script(
        browser.GAME_CANVAS + "const c = gameCanvas(); return !c || !c.dataset.ran;"))
    g = browser.geometry(play.driver)
    if g["sentence"]:
        raise Failure(f"the page says {g['sentence']!r} after KONIEC")
    click(play.driver, 200, 200)
    play.menu()


def missing_picture(play):
    play.driver.get(play.site.url("missing-hair.jpg"))
    play.menu()
    click(play.driver, play.width // 2, 150)
    play.box()
    play.shot("missing-picture")
    key(play.driver, "Return")

    def said():
        s = browser.geometry(play.driver)["sentence"]
        return s if s else Seen("no sentence on the page")
    sentence = wait_until(PATIENCE, "the page to name the picture that could not be read", said)
    if "hair.jpg" not in sentence:
        raise Failure(f"the page says {sentence!r}, naming no hair.jpg")
    play.expected_errors = "hair.jpg"


def lost_file(play):
    for name in ("vsi.js", "vsi.wasm", "vsi.data"):
        play.driver.get(play.site.url("lost-" + name))

        def said():
            s = browser.geometry(play.driver)["sentence"]
            return s if s else Seen("a blank page")
        sentence = wait_until(PATIENCE, f"a sentence on the page without {name}", said)
        if "did not arrive" not in sentence:
            raise Failure(f"without {name} the page says {sentence!r}")
    # What the browser says of the lost files is expected; nothing else is.
    play.expected_errors = "/lost-"


def no_webassembly(play):
    hidden = play.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                         {"source": "delete window.WebAssembly;"})
    asked_before = len(play.site.requests)
    try:
        play.driver.get(play.site.url())

        def said():
            s = browser.geometry(play.driver)["sentence"]
            return s if s else Seen("a blank page")
        sentence = wait_until(PATIENCE, "a sentence on a page without WebAssembly", said)
    finally:
        play.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", hidden)
    if "WebAssembly" not in sentence:
        raise Failure(f"without WebAssembly the page says {sentence!r}")
    if any(path.startswith(("/vsi.wasm", "/vsi.data")) for path in play.site.requests[asked_before:]):
        raise Failure("a page without WebAssembly fetched the program")


SCENES = [
    # name, scene
    ("the zip holds the site", the_zip),
    ("the menu", menu),
    ("the menu laid out for the viewport", menu_for_viewport),
    ("ŠTART shows the strip", start),
    ("a shot spends a cartridge", shoot),
    ("a right-click reloads", reload_right),
    ("Esc's box is centred", escape_box),
    ("Return closes it", return_closes),
    ("NÁVOD and ZAVRIEŤ", help_window),
    ("a resize lays the menu out anew", resize),
    ("a device pixel ratio of 2 at real pixels", ratio_two),
    ("a tap and a two-finger tap", touch),
    ("KONIEC, and a click starts anew", koniec),
    ("a missing picture gives the game's box", missing_picture),
    ("a file that did not arrive", lost_file),
    ("a browser without WebAssembly", no_webassembly),
]


def main():
    zip_path = sys.argv[1]
    linux_program = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2] else ""
    keep = sys.argv[3] if len(sys.argv) > 3 else ""
    if keep:
        os.makedirs(keep, exist_ok=True)
    site = browser.Site(zip_path)
    driver = browser.start_chromium(1024, 768)
    play = Play(driver, site, keep)
    play.zip = zip_path
    play.linux_program = linux_program
    failed = []
    try:
        for name, scene in SCENES:
            play.expected_errors = None
            try:
                scene(play)
                errors = browser.console_errors(driver)
                if play.expected_errors:
                    errors = [e for e in errors if play.expected_errors not in e]
                if errors:
                    raise Failure("the console shows errors: " + " | ".join(errors))
                print(f"ok: {name}")
            except Failure as failure:
                print(f"FAILED: {name}: {failure}")
                play.shot("failed-" + scene.__name__)
                failed.append(name)
                break
    finally:
        browser.stop_chromium(driver)
        site.close()
    if failed:
        sys.exit(1)
    print("all web scenes passed")


if __name__ == "__main__":
    main()
