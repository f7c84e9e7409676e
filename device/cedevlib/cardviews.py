"""The device's cards below the commands: their images (FAT checks, write protection, the
FAT's shutdown flags), their file views (fusefat mounts, who keeps one busy), the raw
writers a view goes away for, and the default card a new device gets."""
import os
import re
import shutil
import stat
import subprocess
import tempfile

# Beside the package, on the path cedev sets.
from fatboot import PARTITION_START, PARTITION_TABLE, fat_boot_sector, signed, u32
from .common import BUSY_SECONDS, alive, say, say_once, wait_until

CARD_MIB = 64
# How long a raw writer's request waits for the programs that hold files in
# the card's view before the tooling refuses it: nothing closes them meanwhile.
VIEW_BUSY_SECONDS = 20

_said_no_fuse = False


class CardViews:
    """The Device's cards and their views (a part of class Device)."""

    def mount_cards(self, only=None):
        global _said_no_fuse
        cards = [c for c in self.cards() if only is None or c[0].rstrip(":") == only]
        no_folder = {}
        for name, image, mp, folder in cards:
            if mp and not os.path.isdir(mp):
                try:
                    os.makedirs(mp)
                except OSError as e:
                    no_folder[name.rstrip(":")] = e.strerror
        # The platform refuses every write to a write-protected card; the marker
        # covers what it cannot see itself (a read-only block device), and the
        # other tells programs why a card's folder shows nothing of it.
        profile = self.profile()
        write_protected, problems = set(), {}
        # A second card of one image would keep a FAT of its own and write over
        # the first's clusters: it gets no view, and the platform writes nothing to it.
        doubled = self.doubled_cards()
        for name, image, mp, folder in cards:
            key = name.rstrip(":")
            wp_marker = os.path.join(self.state, key + ".writeprotected")
            raw_marker = os.path.join(self.state, key + ".rawonly")
            if name in doubled or (image and os.path.exists(image) and card_write_protected(profile, key, image)):
                write_protected.add(key)
                open(wp_marker, "w").close()
            elif os.path.exists(wp_marker):
                os.remove(wp_marker)
            if name in doubled:
                self.mark_raw_only(key, "has no file view (its image is card %s's)" % doubled[name])
                say_once(key, "card %s: %s is the image of card %s too (one image is one card): %s gets no file "
                         "view and nothing writes to it; the profile keeps its line (device/cedev remove-card %s "
                         "%s takes it out)" % (key, image, doubled[name], name, self.dir, key))
                continue
            if not image or not os.path.exists(image) or (mp and os.path.ismount(mp)):
                continue  # a mounted card was read through when it came
            problem = problems[key] = fat_view_problem(image)
            if problem:
                with open(raw_marker, "w") as f:
                    f.write(problem + "\n")
            elif os.path.exists(raw_marker):
                os.remove(raw_marker)
        if not fuse_usable():
            if cards and not _said_no_fuse:
                say("FUSE is not available here (no /dev/fuse or fusermount refused): "
                    "the cards are raw-only, their folders stay empty")
                _said_no_fuse = True
            # A FAT card without its view is raw-only too: its folder shows nothing of it.
            for name, image, mp, folder in cards:
                key = name.rstrip(":")
                if mp and key in problems and problems[key] is None:
                    self.mark_raw_only(key, "has no file view (FUSE is not available here)")
            return
        for name, image, mp, folder in cards:
            key = name.rstrip(":")
            if not mp or not image:
                continue
            protected = key in write_protected
            if name in doubled:
                # A view of it from an older tooling goes too, once nothing holds it.
                if os.path.ismount(mp) and not self.unmount_card(name, mp, 0):
                    say_once(key + ".doubled", "card %s: a program holds a file of its view, which goes once the "
                             "file is closed" % key)
                continue
            if stale_mount(mp):
                # fusefat went away under its mount: clear the dead mount first.
                subprocess.run(["fusermount", "-u", "-z", mp], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
            if os.path.ismount(mp):
                # Write protection switched on while the card is in reaches its
                # view: mounted again read-only once no program holds a file of it.
                if not (protected and "rw" in mount_options(mp)):
                    continue
                if not self.unmount_card(name, mp, 0):
                    say_once(key + ".protect", "card %s: write protection switched on, but a program holds a file of "
                             "its view: the view becomes read-only once the file is closed" % key)
                    continue
                say("card %s: write protection switched on: its file view is mounted again read-only" % key)
            if os.path.exists(os.path.join(self.state, key + ".rawwriter")):
                continue  # its view stays away while a raw writer holds the card
            if key in no_folder:
                self.mark_raw_only(key, "has no file view (its folder %s cannot be made: %s)" % (folder, no_folder[key]))
                say_once(key, "card %s: its folder %s cannot be made (%s): attached raw only" %
                         (key, folder, no_folder[key]))
                continue
            if not os.path.exists(image):
                say_once(key, "card %s: %s is missing; not mounted" % (key, image))
                continue
            problem = problems.get(key)
            if problem:
                # fusefat writes into whatever it is given: only a readable FAT volume gets a view.
                say_once(key, "card %s: %s %s: attached raw only, without a file view "
                         "(Format and Card information still reach it as %s)" % (key, image, problem, name))
                continue
            options = "ro" if protected else "rw+"
            # fusefat sets the FAT's shutdown flags as soon as it opens the image;
            # they are put back when its view goes away.
            flags = read_fat_flags(image)
            r = subprocess.run(["fusefat", "-o", options, image, mp], stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
            if r.returncode != 0 or not os.path.ismount(mp):
                write_fat_flags(image, flags)
                reason = r.stderr.decode(errors="replace").strip() or "exit %d" % r.returncode
                self.mark_raw_only(key, "has no file view (fusefat could not mount it: %s)" % reason)
                say_once(key, "card %s: fusefat could not mount %s (%s): attached raw only" % (key, image, reason))
                continue
            if options == "ro":
                say_once(key, "card %s: %s is write-protected: its file view is read-only "
                         "and nothing on the device writes to it" % (key, image))
            pid = fusefat_pid(image, mp)
            with open(os.path.join(self.state, key + ".mounted"), "w") as f:
                f.write("%s\n" % (pid or ""))
            save_fat_flags(os.path.join(self.state, key + ".flags"), flags)
            if os.path.exists(os.path.join(self.state, key + ".viewaway")):
                os.remove(os.path.join(self.state, key + ".viewaway"))

    def doubled_cards(self):
        """{card: the card whose image it is too} for every card after the first of its image; a
        card that has a view keeps it, else the profile's first line of the image does."""
        seen = []
        for name, image, mp, folder in self.cards():
            try:
                seen.append((name, image_identities(image), bool(mp) and os.path.ismount(mp)))
            except (OSError, TypeError):
                continue  # no image there: nothing to share
        out, kept = {}, []
        for name, mine, viewed in sorted(seen, key=lambda c: not c[2]):
            first = next((n for n, theirs in kept if theirs & mine), None)
            if first:
                out[name] = first
            else:
                kept.append((name, mine))
        return out

    def mark_raw_only(self, key, reason):
        """The platform tells programs that the card's folder shows nothing of it."""
        with open(os.path.join(self.state, key + ".rawonly"), "w") as f:
            f.write(reason + "\n")

    def protect_views(self):
        """A card whose write protection was switched on while its view is writable gets a read-only view."""
        profile = self.profile()
        for name, image, mp, folder in self.cards():
            key = name.rstrip(":")
            if (mp and image and os.path.exists(image) and os.path.ismount(mp) and "rw" in mount_options(mp)
                    and card_write_protected(profile, key, image)):
                self.mount_cards(only=key)

    def unmount_card(self, name, mp, busy_seconds=BUSY_SECONDS):
        """Takes a card's file view away; false when it is still in use."""
        key = name.rstrip(":")
        marker = os.path.join(self.state, key + ".mounted")
        if mp and stale_mount(mp):
            subprocess.run(["fusermount", "-u", "-z", mp], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if mp and os.path.ismount(mp):
            pid = self.read_pid(key + ".mounted")
            # Busy while the last program's handles close; a loaded machine takes its time.
            wait_until(lambda: subprocess.run(["fusermount", "-u", mp], stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL).returncode == 0, busy_seconds, 0.25)
            if os.path.ismount(mp):
                self.busy_views.append(f"{mp} ({view_users(mp)})")
                return False
            # fusefat writes its last data on the way out.
            wait_until(lambda: not pid or not alive(pid), BUSY_SECONDS, 0.05)
        image = dict((n, i) for n, i, m, f in self.cards()).get(name)
        flags_file = os.path.join(self.state, key + ".flags")
        if image and os.path.exists(flags_file):
            write_fat_flags(image, load_fat_flags(flags_file))
        for f in (marker, flags_file):
            try:
                os.remove(f)
            except OSError:
                pass
        return True

    def unmount_cards(self):
        ok = True
        for name, image, mp, folder in self.cards():
            ok = self.unmount_card(name, mp) and ok
        return ok

    def watch_raw_writers(self):
        """A raw writer asks for a card's file view to go away (state/<DEV>.rawwriter,
        its writers' process ids); when the last one is done it comes back."""
        for name, image, mp, folder in self.cards():
            key = name.rstrip(":")
            request = os.path.join(self.state, key + ".rawwriter")
            away = os.path.join(self.state, key + ".viewaway")
            if os.path.exists(request) and os.path.exists(os.path.join(self.state, key + ".mounted")):
                # The flags go back to what they held before the view came,
                # which is what the writer read (keep_fat_flags).
                if self.unmount_card(name, mp, VIEW_BUSY_SECONDS):
                    # Programs ask for it (the card's folder is empty while it is away).
                    open(away, "w").close()
                    say("%s file view taken away for a raw writer" % name)
                else:
                    # The writer is told at once instead of waiting out its own deadline.
                    open(os.path.join(self.state, key + ".viewbusy"), "w").close()
                    os.remove(os.path.join(self.state, key + ".rawwriter"))
                    say("%s a program holds a file in the card's view: the raw writer is refused" % name)
            elif os.path.exists(away) and not os.path.exists(request):
                # The last raw writer is done. .mounting comes first and the
                # request is looked for once more: a writer adds itself before
                # it looks for .mounting, so one of the two always sees the other.
                mounting = os.path.join(self.state, key + ".mounting")
                open(mounting, "w").close()
                try:
                    if os.path.exists(request):
                        continue
                    # A mount takes .viewaway away. A writer that came while
                    # the view was being mounted keeps it away, .viewaway
                    # with it, so that the view comes back after that writer.
                    self.mount_cards(only=key)
                    if not os.path.exists(request) and os.path.exists(away):
                        os.remove(away)
                finally:
                    os.remove(mounting)
                if os.path.exists(os.path.join(self.state, key + ".mounted")):
                    say("%s file view back after the raw writer" % name)

    def keep_fat_flags(self):
        """fusefat rewrites the FAT's shutdown flags at every file open (on
        FAT16 to a value that reads as a hard error); while a view is up they are put
        back, so a program reading the volume raw sees them as they were and a
        raw writer's cached FAT agrees with the image when the view goes."""
        for name, image, mp, folder in self.cards():
            key = name.rstrip(":")
            flags_file = os.path.join(self.state, key + ".flags")
            if image and os.path.exists(os.path.join(self.state, key + ".mounted")) and os.path.exists(flags_file):
                saved = load_fat_flags(flags_file)
                if saved and read_fat_flags(image) != saved:
                    write_fat_flags(image, saved)

    def clear_raw_writers(self):
        """A raw writer's request ends with the programs: the next start mounts the card again."""
        for f in os.listdir(self.state):
            if f.endswith((".rawwriter", ".viewbusy", ".viewaway", ".mounting")):
                os.remove(os.path.join(self.state, f))


def stale_mount(path):
    try:
        os.stat(path)
        return False
    except OSError as e:
        return e.errno in (107, 5)  # ENOTCONN, EIO


def view_users(mp):
    """Who keeps a card's view busy: the processes with a file, folder, mapping or working
    folder under it, as /proc tells without touching the view itself."""
    def under(path):
        return path == mp or path.startswith(mp.rstrip("/") + "/")
    users = []
    for pid in (p for p in os.listdir("/proc") if p.isdigit()):
        base = "/proc/" + pid
        uses = []
        for link in ["cwd", "root", "exe"] + ["fd/" + fd for fd in listdir_quiet(base + "/fd")]:
            try:
                if under(os.readlink(os.path.join(base, link))):
                    uses.append(link.split("/")[0])
            except OSError:
                pass
        try:
            with open(base + "/maps") as f:
                if any(under(line.split(None, 5)[-1].strip()) for line in f if len(line.split(None, 5)) == 6):
                    uses.append("mapping")
        except OSError:
            pass
        if uses:
            try:
                with open(base + "/comm") as f:
                    name = f.read().strip()
            except OSError:
                name = "?"
            users.append(f"process {pid} {name}: {', '.join(sorted(set(uses)))}")
    return "; ".join(users) if users else "no process holds anything in it"


def listdir_quiet(path):
    try:
        return os.listdir(path)
    except OSError:
        return []


def mount_options(mp):
    """The options of the mount at mp, as /proc/mounts lists them (empty when nothing is mounted there)."""
    esc = mp.replace("\\", "\\134").replace(" ", "\\040").replace("\t", "\\011").replace("\n", "\\012")
    try:
        with open("/proc/mounts") as f:
            found = [line.split()[3].split(",") for line in f if len(line.split()) > 3 and line.split()[1] == esc]
    except OSError:
        return []
    return found[-1] if found else []


def fuse_usable():
    return os.path.exists("/dev/fuse") and shutil.which("fusefat") and shutil.which("fusermount")


def fusefat_pid(image, mp):
    """The fusefat daemon serving a mount (it forks away from the command)."""
    for d in os.listdir("/proc"):
        if not d.isdigit():
            continue
        try:
            args = open("/proc/%s/cmdline" % d, "rb").read().split(b"\0")
        except OSError:
            continue
        if args and os.path.basename(args[0]) == b"fusefat" and os.fsencode(mp) in args:
            return int(d)
    return None


def fat_flag_spans(image):
    """(offset, length) of FAT entry 1 in every FAT copy: the shutdown flags
    the file-system driver rewrites when its view goes away. None for FAT12
    (no flags) or when no FAT volume is found at sector 0 or the first
    partition."""
    try:
        with open(image, "rb") as f:
            first = f.read(512)
            base, b = 0, fat_boot_sector(first)
            if b is None and signed(first):
                lba = u32(first, PARTITION_TABLE + PARTITION_START)
                if lba:
                    base = lba * 512
                    f.seek(base)
                    b = fat_boot_sector(f.read(512))
    except OSError:
        return None
    if b is None or not b.spf or not b.totsec or b.type == 12:
        return None
    width = 2 if b.type == 16 else 4
    return [(base + b.fat_sector(i) * b.bps + width, width) for i in range(b.nfats)]


def read_fat_flags(image):
    spans = fat_flag_spans(image) or []
    try:
        with open(image, "rb") as f:
            out = []
            for off, n in spans:
                f.seek(off)
                out.append((off, f.read(n)))
            return out
    except OSError:
        return []


def write_fat_flags(image, flags):
    if not flags:
        return
    try:
        with open(image, "r+b") as f:
            for off, data in flags:
                f.seek(off)
                f.write(data)
    except OSError as e:
        say("%s: could not keep the FAT flags across the unmount (%s)" % (image, e))


def save_fat_flags(path, flags):
    with open(path, "w") as f:
        for off, data in flags:
            f.write("%d %s\n" % (off, data.hex()))


def load_fat_flags(path):
    try:
        with open(path) as f:
            return [(int(off), bytes.fromhex(data)) for off, data in (line.split() for line in f if line.strip())]
    except (OSError, ValueError):
        return []


def image_writable(image):
    """Root may write any file: the image's mode says whether it is meant to be written,
    and a read-only mount or a read-only block device is never written."""
    try:
        st = os.stat(image)
        if not (os.access(image, os.W_OK) and st.st_mode & 0o222):
            return False
        if os.statvfs(image).f_flag & os.ST_RDONLY:
            return False
        if stat.S_ISBLK(st.st_mode):
            ro = "/sys/dev/block/%d:%d/ro" % (os.major(st.st_rdev), os.minor(st.st_rdev))
            if os.path.exists(ro):
                with open(ro) as f:
                    if f.read().strip() == "1":
                        return False
        return True
    except OSError:
        return False


def card_write_protected(profile, key, image):
    """The card's write-protect switch: the profile's fault, or an image that may not be written."""
    if profile.has_section("faults"):
        for k, v in profile.items("faults"):
            if k.lower() == key.lower() + ".readonly" and v.strip() not in ("", "0"):
                return True
    return not image_writable(image)


def fat_view_problem(image):
    """Why a card may not get a file view, None when fsck.fat reads a FAT volume at its start
    (fusefat reads no partition table)."""
    try:
        # A FIFO or a terminal would keep every command waiting.
        fd = os.open(image, os.O_RDONLY | os.O_NONBLOCK | os.O_NOCTTY)
        try:
            mode = os.fstat(fd).st_mode
            if not (stat.S_ISREG(mode) or stat.S_ISBLK(mode)):
                return "is no regular file or block device"
            boot = os.read(fd, 512)
        finally:
            os.close(fd)
    except OSError as e:
        return "cannot be read (%s)" % e.strerror
    if fat_boot_sector(boot) is None:
        if signed(boot) and fat_flag_spans(image):
            return "holds its FAT volume in a partition"
        return "holds no FAT volume (its first sector is no FAT boot sector)"
    r = subprocess.run(["fsck.fat", "-n", image], stdin=subprocess.DEVNULL, capture_output=True)
    # A finished check ends with its summary, errors found or not.
    if not re.search(rb": \d+ files, \d+/\d+ clusters", r.stdout):
        lines = (r.stdout + r.stderr).decode(errors="replace").strip().splitlines()[1:]  # after its banner
        return "is a FAT volume fsck.fat cannot read (%s)" % (lines[-1] if lines else "no reason given")
    return None


def image_identities(path):
    """What makes two paths one card: the file (device and inode) behind every link, or the block
    device; a partition is its whole disk (a card however it is cut up), and a loop device is also
    the file it shows."""
    st = os.stat(path)
    if not stat.S_ISBLK(st.st_mode):
        return {("file", st.st_dev, st.st_ino)}
    disk = "%d:%d" % (os.major(st.st_rdev), os.minor(st.st_rdev))
    node = os.path.realpath("/sys/dev/block/" + disk)
    if os.path.exists(os.path.join(node, "partition")):
        node = os.path.dirname(node)
        try:
            with open(os.path.join(node, "dev")) as f:
                disk = f.read().strip()
        except OSError:
            pass
    out = {("block", disk)}
    try:
        with open(os.path.join(node, "loop", "backing_file")) as f:
            out |= image_identities(f.read().rstrip("\n"))
    except OSError:
        pass
    return out


def mtools_env():
    e = dict(os.environ)
    e["MTOOLS_SKIP_CHECK"] = "1"
    return e


def make_card(image):
    """A FAT16 card of CARD_MIB MiB, no label, with a small sample tree; some
    files are fragmented on purpose (filler files deleted to leave holes)."""
    os.makedirs(os.path.dirname(image), exist_ok=True)
    subprocess.run(["mkfs.fat", "-C", "-F", "16", image, str(CARD_MIB * 1024)], check=True,
                   stdout=subprocess.DEVNULL)
    env = mtools_env()

    def m(*args):
        subprocess.run(list(args), check=True, env=env, stdout=subprocess.DEVNULL)

    with tempfile.TemporaryDirectory() as tmp:
        def blob(name, size, seed):
            data = bytes((seed * 131 + i * 7 + (i >> 8)) & 0xFF for i in range(size))
            path = os.path.join(tmp, name)
            with open(path, "wb") as f:
                f.write(data)
            return path

        def text(name, body):
            path = os.path.join(tmp, name)
            with open(path, "w", newline="\r\n") as f:
                f.write(body)
            return path

        for d in ("Documents", "Photos", "Music", "Backup"):
            m("mmd", "-i", image, "::/" + d)
        m("mcopy", "-i", image, text("readme.txt", "Sample storage card of the emulated device.\n"),
          "::/Documents/readme.txt")
        m("mcopy", "-i", image, text("notes.txt", "".join("Note %d\n" % i for i in range(200))),
          "::/Documents/notes.txt")
        # Holes: fillers, then every other one deleted.
        fillers = []
        for i in range(16):
            path = blob("fill%02d.bin" % i, 6 * 1024, i)
            m("mcopy", "-i", image, path, "::/Backup/fill%02d.bin" % i)
            fillers.append("::/Backup/fill%02d.bin" % i)
        for f in fillers[::2]:
            m("mdel", "-i", image, f)
        m("mcopy", "-i", image, blob("picture.bmp", 40 * 1024, 77), "::/Photos/picture.bmp")
        for f in fillers[1::2][:4]:
            m("mdel", "-i", image, f)
        m("mcopy", "-i", image, blob("tune.wav", 22 * 1024, 91), "::/Music/tune.wav")
        m("mcopy", "-i", image, blob("small.dat", 1500, 5), "::/small.dat")
