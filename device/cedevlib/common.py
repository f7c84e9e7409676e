"""What every part of the tooling shares: the repository's paths, the device's own
folders, the deadline of a busy card, saying and failing, waiting, processes and
what a failure shows (a full disk, a log's last lines)."""
import os
import sys
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_DIR = os.environ.get("CEDEV_DIR", os.path.join(REPO, "devices", "default"))
BUILD = os.environ.get("BUILD_DIR", os.path.join(REPO, "build"))
FOLDERS = ["Windows", "Windows/StartUp", "Windows/Start Menu/Programs", "My Documents", "Program Files", "Temp",
           "Application Data"]
# How long a card may stay busy or its file-system process take to end: long
# enough for a machine that other builds keep busy.
BUSY_SECONDS = 120

_said_cards = set()


def say(text):
    print("cedev: " + text, flush=True)


def say_once(card, text):
    """A card's trouble is told once per command, not at every mount attempt."""
    if card not in _said_cards:
        _said_cards.add(card)
        say(text)


def die(text):
    print("cedev: " + text, file=sys.stderr, flush=True)
    sys.exit(1)


def wait_until(done, seconds, step):
    """True once done() is; false when the deadline passes first."""
    end = time.monotonic() + seconds
    while not done():
        if time.monotonic() > end:
            return False
        time.sleep(step)
    return True


def process_state(pid):
    """The fields of the process's /proc stat line after its name (state first); [] when there is
    no such process."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return []


def process_start(pid):
    """When the process started (clock ticks after boot, as text); None when there is none."""
    fields = process_state(pid)
    return fields[19] if len(fields) > 19 else None


def running(pid):
    """The process runs: it exists and has not ended (a zombie has)."""
    fields = process_state(pid)
    return bool(fields) and fields[0] not in ("Z", "X")


def space_problem(path):
    """", no space left on <file system> (<free>)" when the file system holding the path is full,
    empty otherwise."""
    while path and not os.path.exists(path):
        path = os.path.dirname(path)
    try:
        st = os.statvfs(path or "/")
    except OSError:
        return ""
    free = st.f_bavail * st.f_frsize
    if free > 4 * 1024 * 1024 and st.f_favail != 0:
        return ""
    return ", no space left on the file system of %s (%d KiB free)" % (path, free // 1024)


def last_lines(path, n=20):
    """The file's last lines, for a failure to show; empty when there is none."""
    try:
        with open(path, "rb") as f:
            f.seek(max(0, os.fstat(f.fileno()).st_size - 64 * 1024))
            return "\n".join(f.read().decode("utf-8", errors="replace").splitlines()[-n:])
    except OSError:
        return ""


def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
