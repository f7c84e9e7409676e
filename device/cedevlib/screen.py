"""The commands that look at the device screen and give it input: screenshot, windows, key
and tap."""
import os
import re
import subprocess
import tempfile

from .common import die, say
from .device import need, parse_dir
from .display import TOOL_SECONDS, shown_windows, tool_failure

def cmd_screenshot(args):
    dev, rest = parse_dir(args)
    need(dev)
    if len(rest) != 1:
        die("screenshot: which PNG file?")
    env = dev.env()
    if not env.get("DISPLAY"):
        die("screenshot: the device has no display running")
    title = "%s - Wine desktop" % dev.desktop_name()
    # The desktop's window goes when the device's last program has ended, maybe between the
    # search and the picture: xwd then fails at once, where import waited for a window to be
    # clicked, holding the X server.
    try:
        r = subprocess.run(["xdotool", "search", "--name", "^%s$" % re.escape(title)], env=env, capture_output=True,
                           timeout=TOOL_SECONDS)
        ids = r.stdout.split()
        if not ids and dev.screen_was_lost():
            die("screenshot: " + dev.screen_lost_report())
        if not ids:
            die("screenshot: the device screen is not open (no window %r)" % title)
        w, h = dev.turned_screen()
        desktop = ids[0].decode()
        r = subprocess.run(["xwd", "-silent", "-id", desktop], env=env, capture_output=True,
                           stdin=subprocess.DEVNULL, timeout=TOOL_SECONDS)
        if r.returncode != 0:
            die("screenshot: the device screen went away: " + r.stderr.decode(errors="replace").strip())
        with tempfile.TemporaryDirectory(prefix="cedev-shot-") as tmp:
            layers = [os.path.join(tmp, "screen.xwd")]
            with open(layers[0], "wb") as f:
                f.write(r.stdout)
            place = []
            for n, (window, x, y) in enumerate(shown_windows(env, desktop)):
                pic = subprocess.run(["xwd", "-silent", "-id", window], env=env, capture_output=True,
                                     stdin=subprocess.DEVNULL, timeout=TOOL_SECONDS)
                # One that went meanwhile leaves what the screen itself shows there.
                if pic.returncode != 0:
                    continue
                layers.append(os.path.join(tmp, "%d.xwd" % n))
                with open(layers[-1], "wb") as f:
                    f.write(pic.stdout)
                place += [layers[-1], "-geometry", "%+d%+d" % (x, y), "-composite"]
            r = subprocess.run(["convert", layers[0]] + place + ["-crop", "%dx%d+0+0" % (w, h), "+repage", rest[0]],
                               capture_output=True, timeout=TOOL_SECONDS)
    except subprocess.TimeoutExpired as e:
        die("screenshot: %s did not end within %d s" % (e.cmd[0], TOOL_SECONDS))
    if r.returncode != 0:
        die("screenshot failed: " + r.stderr.decode(errors="replace").strip())
    say("screenshot %s (%dx%d)" % (rest[0], w, h))
    return 0


def cmd_windows(args):
    dev, rest = parse_dir(args)
    need(dev)
    if rest:
        die("windows: no arguments after the device folder")
    for w in dev.windows():
        print(w.line)
    return 0


def screen_input(dev, args):
    """Gives the device screen input through its own input queue; dies naming what failed."""
    if not dev.screen_up():
        die("%s: the device screen is not up" % args[0])
    rc, out, err = dev.input_tool(args)
    if rc != 0:
        die("%s: %s" % (args[0], tool_failure(rc, out, err)))
    return 0


def cmd_key(args):
    dev, rest = parse_dir(args)
    need(dev)
    if len(rest) < 2:
        die("key: <window title> <key>...")
    return screen_input(dev, ["key"] + rest)


def cmd_tap(args):
    dev, rest = parse_dir(args)
    need(dev)
    if len(rest) != 2 or not all(re.match(r"^-?\d+$", v) for v in rest):
        die("tap: <x> <y> (pixels of the device screen)")
    return screen_input(dev, ["tap"] + rest)
