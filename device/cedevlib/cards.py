"""The commands that put a card in and take it out (add-card, remove-card), and the checks
a new card's image and mount folder must pass."""
import os
import signal
import stat

from .cardviews import VIEW_BUSY_SECONDS, image_identities
from .common import FOLDERS, _said_cards, die, say
from .device import need, parse_dir

def cmd_add_card(args):
    dev, rest = parse_dir(args)
    need(dev)
    if not rest or len(rest) > 2:
        die("add-card: <image or block device> [mount folder]")
    src = os.path.abspath(rest[0])
    if not os.path.lexists(src):
        die("add-card: %s does not exist" % src)
    p = dev.profile()
    for section in ("streams", "mounts"):
        if not p.has_section(section):
            p.add_section(section)
    problem = card_image_problem(dev, src)
    if problem:
        die("add-card: %s %s" % (src, problem))
    used = {k.upper() for k in p["streams"]}
    name = next("DSK%d:" % n for n in range(1, 10) if "DSK%d:" % n not in used)
    if len(rest) == 2:
        folder = "\\" + rest[1].replace("/", "\\").strip("\\")
        problem, folder = mount_folder_problem(dev, folder)
        if problem:
            die("add-card: %s %s; name a folder of its own in the device, as \\Storage Card2" % (rest[1], problem))
    else:
        free = [f for f in (["\\Storage Card"] + ["\\Storage Card%d" % n for n in range(2, 10)])
                if mount_folder_problem(dev, f)[0] is None]
        if not free:
            die("add-card: no \\Storage Card folder is free; name a mount folder")
        folder = mount_folder_problem(dev, free[0])[1]
    if src.startswith(dev.dir + "/"):
        value = src[len(dev.dir) + 1:].replace("/", "\\")
    else:
        # By its Unix path: the platform opens the card itself, with no host drive in the device.
        value = src
    # The device reads the profile with its own reader: a path it would cut or
    # trim names another card there than here.
    if profile_value_problem(value):
        die("add-card: %s %s" % (src, profile_value_problem(value)))
    p["streams"][name] = value
    p["mounts"][name] = folder
    # Only the new card is told about; the others were when they came.
    _said_cards.update(k.rstrip(":") for k in used)
    put_card_in(dev, p, name)
    # The other cards come up as at every start.
    dev.mount_cards()
    if name.rstrip(":") not in _said_cards:
        say("card %s = %s at %s" % (name, value, folder))
    return 0


def put_card_in(dev, p, name):
    """Mounts the card the profile p adds; a failure on the way puts the profile
    and the device's folders back as they were, so that it does not stay for
    every later command."""
    key = name.rstrip(":")
    with open(dev.profile_path, "rb") as f:
        before = f.read()
    mp = os.path.join(dev.root, p["mounts"][name].strip("\\").replace("\\", "/"))
    made = []
    d = mp
    while not os.path.lexists(d):
        made.append(d)
        d = os.path.dirname(d)

    def interrupted(signum, frame):
        raise KeyboardInterrupt("ended by signal %d" % signum)

    old_term = signal.signal(signal.SIGTERM, interrupted)
    try:
        dev.save_profile(p)
        dev.mount_cards(only=key)
    except BaseException as e:
        reason = "%s: %s" % (type(e).__name__, e)
        try:
            if os.path.ismount(mp):
                dev.unmount_card(name, mp, VIEW_BUSY_SECONDS)
        finally:
            with open(dev.profile_path + ".new", "wb") as f:
                f.write(before)
            os.replace(dev.profile_path + ".new", dev.profile_path)
            for suffix in (".mounted", ".flags", ".writeprotected", ".rawonly"):
                try:
                    os.remove(os.path.join(dev.state, key + suffix))
                except OSError:
                    pass
            for d in made:
                try:
                    os.rmdir(d)
                except OSError:
                    break
        die("add-card: %s could not be put in (%s); the profile is as it was" % (name, reason))
    finally:
        signal.signal(signal.SIGTERM, old_term)


def card_image_problem(dev, src):
    """Why a file may not be a card of the device, None when it may. Two cards
    of one image would each keep their own FAT and write files over each
    other's clusters; anything but a regular file or a block device can block
    every command that reads it."""
    try:
        st = os.stat(src)
    except OSError as e:
        return "cannot be read (%s)" % e.strerror
    if not (stat.S_ISREG(st.st_mode) or stat.S_ISBLK(st.st_mode)):
        kind = ("a folder" if stat.S_ISDIR(st.st_mode) else "a FIFO" if stat.S_ISFIFO(st.st_mode) else
                "a socket" if stat.S_ISSOCK(st.st_mode) else "a character device" if stat.S_ISCHR(st.st_mode) else
                "no file")
        return "is %s, not a card image (a regular file or a block device)" % kind
    try:
        fd = os.open(src, os.O_RDONLY | os.O_NONBLOCK | os.O_NOCTTY)
        try:
            os.read(fd, 512)
        finally:
            os.close(fd)
    except OSError as e:
        return "cannot be read (%s)" % e.strerror
    mine = image_identities(src)
    for name, image, mp, folder in dev.cards():
        try:
            if image and image_identities(image) & mine:
                return "is already card %s (%s): one image is one card" % (name, image)
        except OSError:
            pass
    return None


def profile_value_problem(value):
    """Why the profile cannot hold a path as it stands, None when it can: both
    of its readers end a value at a line break and trim blanks and quotes."""
    if any(ord(c) < 32 or ord(c) == 127 for c in value):
        return "holds a control character, which the device profile cannot keep"
    if value != value.strip() or value[:1] == '"' or value[-1:] == '"':
        return "begins or ends with a blank or a quote, which the device profile drops"
    try:
        value.encode("utf-8")
    except UnicodeEncodeError:
        return "is no text the device profile can keep"
    return None


# Device folders that hold the system and the programs: a card's view over
# them (or inside them) would hide what is there, and its removal would take
# the folder with it.
SYSTEM_FOLDERS = ("\\Windows", "\\Program Files")
# Characters no device file name holds: a folder named with them cannot be
# reached on the device, or names several folders at once.
NAME_WILDCARDS = '*?<>|":'
# Programs reach a card's folder as "D:\...": a path holds at most MAX_PATH
# (260) characters with its terminator.
DEVICE_PATH_MAX = 260 - len("D:") - 1


def device_path_of(dev, host):
    """The device path of a host path in the root (the root itself is "\\")."""
    rel = os.path.relpath(host, os.path.realpath(dev.root))
    return "\\" + ("" if rel == "." else rel.replace("/", "\\"))


def mount_folder_problem(dev, folder):
    """(why a card may not be mounted at this device folder or None, the folder
    as the device reaches it: through every link)."""
    if any(ord(c) < 32 or ord(c) == 127 for c in folder):
        return "holds a control character", folder
    if any(c in NAME_WILDCARDS for c in folder):
        return "holds a wildcard or a character no file name holds (%s)" % " ".join(NAME_WILDCARDS), folder
    parts = [p for p in folder.split("\\") if p]
    if not parts:
        return "is the device's root", folder
    # A folder that cannot be made would be a card that never gets a view.
    name_max = os.pathconf(dev.root, "PC_NAME_MAX")
    long_name = next((p for p in parts if len(os.fsencode(p)) > name_max), None)
    if long_name is not None:
        return "holds a name of %d bytes, longer than a folder name may be here (%d)" % (
            len(os.fsencode(long_name)), name_max), folder
    host = os.path.realpath(os.path.join(dev.root, *parts))
    if host == os.path.realpath(dev.root):
        return "is the device's root", folder
    if not host.startswith(os.path.realpath(dev.root) + "/"):
        return "lies outside the device", folder
    # The device would name such a folder otherwise than the profile does.
    if any(p.rstrip(" .") != p for p in parts):
        return "is no plain folder path (it holds \".\", \"..\" or a name ending in a dot or a blank)", folder
    # The rules hold for the folder a link leads to, not for the link's name.
    resolved = device_path_of(dev, host)
    if len(resolved) > DEVICE_PATH_MAX:
        return "is %d characters long, past the path limit of the device's programs (%d)" % (
            len(resolved), DEVICE_PATH_MAX), resolved
    low = resolved.lower()
    led = "" if low == folder.lower() else " (it leads to %s)" % resolved
    for system in SYSTEM_FOLDERS:
        if low == system.lower() or low.startswith(system.lower() + "\\"):
            return "is in %s, which holds the device's own files%s" % (system, led), resolved
    if os.path.lexists(host) and not os.path.isdir(host):
        return "is an existing file%s" % led, resolved
    if low in ("\\" + f.replace("/", "\\").lower() for f in FOLDERS):
        return "is a folder the device itself has%s" % led, resolved
    # One view inside another hides it and keeps it from being unmounted.
    p = dev.profile()
    for name, other in (p.items("mounts") if p.has_section("mounts") else []):
        other = other.strip()
        if not other:
            continue
        theirs = device_path_of(dev, os.path.realpath(os.path.join(dev.root, other.strip("\\").replace("\\", "/"))))
        t = theirs.lower()
        if low == t:
            return "is taken by %s" % name, resolved
        if low.startswith(t + "\\"):
            return "lies inside %s's folder %s" % (name, theirs), resolved
        if t.startswith(low + "\\"):
            return "holds %s's folder %s" % (name, theirs), resolved
    return None, resolved


def cmd_remove_card(args):
    dev, rest = parse_dir(args)
    need(dev)
    if len(rest) != 1:
        die("remove-card: which card (DSKn)?")
    name = rest[0].upper().rstrip(":") + ":"
    card = [c for c in dev.cards() if c[0].upper() == name]
    if not card:
        die("remove-card: the device has no card %s" % name)
    name, image, mp, folder = card[0]
    key = name.rstrip(":")
    # A raw writer that comes while the card goes waits for this marker and
    # then finds the card gone; one that came before keeps the card in.
    os.makedirs(dev.state, exist_ok=True)
    removing = os.path.join(dev.state, key + ".removing")
    open(removing, "w").close()
    try:
        writers = os.path.join(dev.state, key + ".rawwriter")
        if os.path.exists(writers):
            with open(writers) as f:
                ids = " ".join(f.read().split())
            die("remove-card: %s is being written raw by a program (process %s: a repair, defragmentation, "
                "format or write test); it stays in until that program has closed the card or the device stops" %
                (name, ids or "?"))
        # The view goes first, with the flags it changed put back; a card in use
        # stays in (said as soon as a raw writer would be told).
        if not dev.unmount_card(name, mp, VIEW_BUSY_SECONDS):
            die("remove-card: %s is in use (a program holds a file of %s); it stays in" % (name, folder))
        p = dev.profile()
        for section in ("streams", "mounts"):
            if p.has_section(section):
                for k in [k for k in p[section] if k.upper() == name]:
                    p.remove_option(section, k)
        dev.save_profile(p)
        for suffix in (".rawwriter", ".viewbusy", ".viewaway", ".mounting", ".mounted", ".flags", ".writeprotected",
                       ".rawonly", ".access"):
            try:
                os.remove(os.path.join(dev.state, key + suffix))
            except OSError:
                pass
    finally:
        os.remove(removing)
    # An empty mount folder is no card: it goes with the card (only one inside
    # the device, and never one of the folders the device itself has).
    inside = mp and os.path.realpath(mp).startswith(os.path.realpath(dev.root) + "/")
    standard = mp and device_path_of(dev, os.path.realpath(mp)).lower() in (
        "\\" + f.replace("/", "\\").lower() for f in FOLDERS)
    if inside and not standard and os.path.isdir(mp) and not os.path.ismount(mp) and not os.listdir(mp):
        os.rmdir(mp)
    say("card %s (%s) taken out of %s" % (name, image, folder or "-"))
    return 0
