"""What every part of the tooling shares: the repository's paths, the device's own
folders, the deadline of a busy card, and saying, failing and waiting."""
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


def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
