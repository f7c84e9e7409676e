"""The Wine side of a device: its prefix's server, how it is ended, the prefix's processes
and desktops, and the prefix's own folders and fonts."""
import os
import shutil
import subprocess
import time

from .common import running, say

# How long the device's Wine server may take to end its programs and save the
# registry once asked. Wine's own "wineserver -k" kills it after about 10 s, and a
# server killed before its save loses what the programs last wrote to the
# registry (a launch request before a restart); a loaded disk can take longer.
SERVER_END_SECONDS = 300
# SIGINT: the server ends its programs, saves the registry and exits.
SERVER_END_SIGNAL = 2


def end_server(env, log_path):
    """Ends a prefix's Wine server and its programs, and returns once it has gone: asked
    (the server then saves the registry), and killed only when it has not ended within
    SERVER_END_SECONDS, which the Wine log and the command's output tell."""
    with open(log_path, "ab") as log:
        def server(*args, timeout=None):
            subprocess.run(["wineserver"] + list(args), env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                           timeout=timeout)
        server("-k%d" % SERVER_END_SIGNAL)
        start = time.monotonic()
        try:
            server("-w", timeout=SERVER_END_SECONDS)
            took = time.monotonic() - start
            # Past Wine's own kill deadline: worth knowing when a restart lost something.
            if took > 10:
                log.write(b"cedev: the Wine server took %.0f s to end\n" % took)
            return
        except subprocess.TimeoutExpired:
            pass
        line = ("the Wine server of %s did not end within %d s of being asked; killed, the registry "
                "changes since its last save are lost" % (env.get("WINEPREFIX", "?"), SERVER_END_SECONDS))
        log.write(("cedev: " + line + "\n").encode())
        say(line)
        server("-k9")
        server("-w")


def desktop_displays(prefix):
    """The displays of the prefix's running desktop processes ("" for one without a display)."""
    return [disp for _pid, disp in desktops(prefix)]


def desktops(prefix):
    """(process id, display) of each running desktop process of the prefix; one that has ended
    and waits to be reaped does not count."""
    out = []
    for pid in os.listdir("/proc"):
        disp = desktop_display(int(pid), prefix) if pid.isdigit() else None
        if disp is not None:
            out.append((int(pid), disp))
    return out


def desktop_display(pid, prefix):
    """The display of the prefix's desktop process of that id; None when that process is no running
    desktop of the prefix."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            cmd = f.read()
    except OSError:
        return None
    environ = environ_in(pid, prefix) if b"explorer.exe" in cmd and b"/desktop" in cmd else None
    return environ.get(b"DISPLAY", b"").decode(errors="replace") if environ is not None and running(pid) else None


def environ_in(pid, prefix):
    """The environment of a process that runs in the Wine prefix; None for any other."""
    try:
        with open("/proc/%d/environ" % pid, "rb") as f:
            environ = dict(v.split(b"=", 1) for v in f.read().split(b"\0") if b"=" in v)
    except OSError:
        return None
    wineprefix = environ.get(b"WINEPREFIX", b"").decode(errors="replace")
    return environ if wineprefix and os.path.realpath(wineprefix) == os.path.realpath(prefix) else None


def unlink_user_folders(prefix):
    """Wine links the user's Desktop, Documents, Templates, ... to the host's home: they become
    folders of the prefix."""
    for top, dirs, files in os.walk(os.path.join(prefix, "drive_c", "users")):
        for name in dirs + files:
            path = os.path.join(top, name)
            if os.path.islink(path):
                os.remove(path)
                os.makedirs(path)


# The symbol font Wine draws caption and message-box glyphs with (close, minimize,
# check marks); without it they come out as plain letters. Debian's fonts-wine
# ships it, but Wine finds it only in the prefix's own fonts folder.
SYMBOL_FONT = "/usr/share/wine/fonts/marlett.ttf"


def add_symbol_font(prefix):
    """Copies the symbol font into the prefix's fonts folder once; false when the host lacks it."""
    if not os.path.isfile(SYMBOL_FONT):
        return False
    fonts = os.path.join(prefix, "drive_c", "windows", "Fonts")
    target = os.path.join(fonts, os.path.basename(SYMBOL_FONT))
    if not os.path.isfile(target):
        os.makedirs(fonts, exist_ok=True)
        shutil.copyfile(SYMBOL_FONT, target + ".new")
        os.replace(target + ".new", target)
    return True
