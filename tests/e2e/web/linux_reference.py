"""The Linux build's pixels of a screen, to compare the web build's with: the
game started in an Xvfb of its own, brought to the screen wanted with xdotool,
and read back with ImageMagick's import."""
import os
import shutil
import subprocess
import tempfile
import time

from browser import Failure, Seen, wait_until


def _colour(display, x, y):
    raw = subprocess.run(["import", "-display", display, "-window", "root", "-crop", f"1x1+{x}+{y}",
                          "-depth", "8", "rgb:-"], capture_output=True).stdout
    return tuple(raw[:3]) if len(raw) >= 3 else None


def help_window(program, repository, width, height, patience):
    """The help window's 792 x 466 pixels, row by row as (r, g, b), of the Linux
    build on a width x height screen, and where it lies."""
    folder = tempfile.mkdtemp(prefix="vsi-linux-")
    for name in os.listdir(os.path.join(repository, "data")):
        shutil.copy(os.path.join(repository, "data", name), folder)
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    game = None
    try:
        with os.fdopen(read) as named:
            display = ":" + named.readline().strip()
        if display == ":":
            raise Failure("Xvfb did not start for the Linux build")
        env = dict(os.environ, DISPLAY=display)
        env.pop("WAYLAND_DISPLAY", None)
        game = subprocess.Popen([program], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

        def colour_is(x, y, want):
            seen = _colour(display, x, y)
            return True if seen == want else Seen(f"{seen} at ({x}, {y})")
        wait_until(patience, "the Linux build's menu", lambda: colour_is(width // 2, 120, (153, 153, 153)), 0.2)
        subprocess.run(["xdotool", "mousemove", str(width // 2), "350", "click", "1"], env=env, check=True)
        left, top = (width - 792) // 2, (height - 466) // 2
        wait_until(patience, "the Linux build's help window", lambda: colour_is(left, top, (255, 255, 255)), 0.2)
        time.sleep(0.5)  # its text comes with the frame after the window's first
        raw = subprocess.run(["import", "-display", display, "-window", "root", "-crop",
                              f"792x466+{left}+{top}", "-depth", "8", "rgb:-"],
                             capture_output=True, check=True).stdout
        pixels = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
        return left, top, [pixels[row * 792:(row + 1) * 792] for row in range(466)]
    finally:
        if game:
            game.kill()
            game.wait()
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)
