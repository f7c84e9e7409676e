"""The device: its folder and profile, its Wine, the programs it holds, and how it starts,
restarts, runs a program and stops; the commands create, run, restart, stop and status."""
import configparser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from .cardviews import CardViews, fuse_usable, make_card
from .common import BUILD, BUSY_SECONDS, DEFAULT_DIR, FOLDERS, REPO, die, last_lines, say, space_problem, wait_until
from .display import Display, display_problem
from .wine import add_symbol_font, desktop_displays, end_server, unlink_user_folders

SEED = os.path.join(REPO, "device", "profile", "default.reg")
STUBS = os.path.join(REPO, "platform", "ce", "recorder", "stubs.txt")
SCREENS = ["240x320", "320x240", "240x240", "480x480", "480x640", "640x480", "480x800", "800x480"]
MAX_RESTARTS = int(os.environ.get("CEDEV_MAX_RESTARTS", "5"))
# The build's programs that only tests use (the device tests set CEDEV_TEST_PROGRAMS=1).
TEST_PROGRAMS = re.compile(r"(_bench|_probe|_drive)\.exe$|^(ceprobe|cewindowhelper|foundation_echo_args|storage_rawwrite)"
                           r"\.exe$|^agent_plugin\.dll$", re.I)
DEVICE_KEY = r"HKEY_LOCAL_MACHINE\Software\CeDevice"
# What the device shows at every start unless the profile's [shell] Home names another.
HOME_PROGRAM = "\\Windows\\cetoday.exe"
# Now and then Wine cannot start a process: the address it maps its shared user data at is
# taken already (address space randomisation), and it ends with exit code 1 before the program
# ran, saying so only on its "virtual" error channel, which the device's Wine keeps on. Such a
# start is made again, up to this many times in all.
WINE_START_FAILED = b"failed to map the shared user data"
WINE_STARTS = 3
WINE_DEBUG = "-all,err+virtual"
ROOTS = ["HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT", "HKEY_USERS"]


class Device(Display, CardViews):
    """A device folder; its display and its cards' views are the parts it has from Display and CardViews."""

    def __init__(self, path):
        self.dir = os.path.abspath(path)
        self.root = os.path.join(self.dir, "root")
        self.prefix = os.path.join(self.dir, "prefix")
        self.state = os.path.join(self.dir, "state")
        self.profile_path = os.path.join(self.dir, "profile.ini")
        self.log = os.path.join(self.state, "wine.log")
        # The card views that stayed busy, with who held them.
        self.busy_views = []
        # When the device screen was last looked at for its desktop (watch_screen).
        self.screen_looked = 0.0

    def exists(self):
        return os.path.isfile(self.profile_path) and os.path.isfile(os.path.join(self.prefix, "system.reg"))

    def profile(self):
        p = configparser.ConfigParser(delimiters=("=",), interpolation=None, strict=False)
        p.optionxform = str
        p.read(self.profile_path, encoding="utf-8")
        return p

    def save_profile(self, p):
        tmp = self.profile_path + ".new"
        with open(tmp, "w", encoding="utf-8", newline="\r\n") as f:
            p.write(f, space_around_delimiters=False)
        os.replace(tmp, self.profile_path)

    def screen(self):
        p = self.profile()
        w = p.getint("screen", "Width", fallback=240)
        h = p.getint("screen", "Height", fallback=320)
        return w, h

    def turned_screen(self):
        """The screen the programs see now: a turn of 90 or 270 (CE codes 1 and 4, kept by the
        platform in state/screen.ini) swaps the profile's sides."""
        w, h = self.screen()
        try:
            raw = open(os.path.join(self.state, "screen.ini"), "rb").read()
        except OSError:
            return w, h
        text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("latin-1")
        m = re.search(r"^\s*Orientation\s*=\s*(\d+)", text, re.M)
        return (h, w) if m and int(m.group(1)) in (1, 4) else (w, h)

    def desktop_size(self):
        """Wine cannot turn its desktop back to portrait at run time, so a device that is to
        turn gets a square desktop of its longer side; the screen is its top left corner."""
        w, h = self.screen()
        if self.profile().get("screen", "Desktop", fallback="").strip().lower() == "square":
            return max(w, h), max(w, h)
        return w, h

    def desktop_name(self):
        return "ce-" + re.sub(r"[^A-Za-z0-9]+", "-", os.path.basename(self.dir))

    def host_path(self, value):
        """Host path of a [streams] value: relative to the device folder, a device drive path, or a
        Unix path (an image or block device outside the device folder, as the platform reads it)."""
        m = re.match(r"^([A-Za-z]):\\?(.*)$", value)
        if m:
            rest = m.group(2).replace("\\", "/")
            base = {"T": self.dir, "D": self.root}.get(m.group(1).upper())
            if base is None:
                return None
            return os.path.join(base, rest)
        if value.startswith("/"):
            return value
        return os.path.join(self.dir, value.replace("\\", "/"))

    def cards(self):
        """(device name, image host path, mount folder host path, mount folder device path) per card."""
        p = self.profile()
        streams = dict(p.items("streams")) if p.has_section("streams") else {}
        mounts = dict(p.items("mounts")) if p.has_section("mounts") else {}
        out = []
        for name, value in streams.items():
            image = self.host_path(value.strip())
            folder = mounts.get(name, "").strip()
            mp = os.path.join(self.root, folder.strip("\\").replace("\\", "/")) if folder else None
            out.append((name, image, mp, folder))
        return out

    def env(self):
        e = dict(os.environ)
        e.update(WINEPREFIX=self.prefix, WINEDEBUG=os.environ.get("CEDEV_WINEDEBUG", WINE_DEBUG), WINEDLLOVERRIDES="mscoree,mshtml=",
                 WINEPATH="D:\\Windows", CE_DEVICE_DIR="T:\\")
        e.pop("CE_DEVICE_ROOT", None)
        # The device's zone: Wine takes each process's local time from TZ.
        zone = self.profile().get("clock", "Zone", fallback="").strip()
        if zone:
            e["TZ"] = zone
        disp = self.display()
        if disp:
            e["DISPLAY"] = disp
        return e

    def wine(self, args, wait=True, stdout=None, stderr=None, debug=None, extra_env=None):
        env = self.env()
        if debug and "CEDEV_WINEDEBUG" not in os.environ:
            env["WINEDEBUG"] = debug
        env.update(extra_env or {})
        self.settle_headless_desktop(env.get("DISPLAY", ""))
        with open(self.log, "ab") as err:
            # Wine's helpers outlive the program and keep inherited pipes open:
            # they get files, never our pipes.
            proc = subprocess.Popen(["wine"] + args, cwd=self.root, env=env, stdin=subprocess.DEVNULL,
                                    stdout=stdout if stdout is not None else err,
                                    stderr=stderr if stderr is not None else err)
        if wait:
            return proc.wait()
        return proc

    def wine_to_end(self, args, stdout, stderr, timeout=None, **options):
        """Runs a Wine command to its end (its exit code), its errors into stderr, a file it reads
        back: a start that Wine failed before the program ran is made again. TimeoutExpired when
        it has not ended within the timeout (it is then ended)."""
        for _ in range(WINE_STARTS):
            start = stderr.tell()
            proc = self.wine(args, wait=False, stdout=stdout, stderr=stderr, **options)
            try:
                rc = proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
                raise
            stderr.seek(start)
            failed_start = rc == 1 and WINE_START_FAILED in stderr.read()
            stderr.seek(0, os.SEEK_END)
            if not failed_start:
                break
        return rc

    def settle_headless_desktop(self, disp):
        """A Wine call on the prefix without a display (a test's reg add) starts a desktop with
        no screen, and its server lingers a moment after the call: a program started then joins
        that desktop and can open no window. Such a session is let end first; nothing of it is
        ended by force."""
        if not disp or "" not in desktop_displays(self.prefix):
            return
        try:
            with open(self.log, "ab") as log:
                subprocess.run(["wineserver", "-w"], env=dict(self.env(), DISPLAY=disp), timeout=15,
                               stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        except subprocess.TimeoutExpired:
            say("a session of the prefix without a display is still running: %s may open no window" %
                self.prefix)

    def end_programs(self):
        """Ends every program of the device and returns once the prefix's server has gone (it
        saves the registry on the way out), so that the next Wine command starts a server of its
        own instead of joining this one as it ends. What the server says goes to the Wine log."""
        # The desktop ends with them: nobody watching the screen takes that for a loss.
        ending = os.path.join(self.state, "ending")
        open(ending, "w").close()
        try:
            end_server(self.env(), self.log)
        finally:
            self.forget_screen()
            try:
                os.remove(ending)
            except OSError:
                pass  # another command's end removed it

    def seal_drives(self):
        """Drives D: (the root) and T: (the device folder), and Wine's own C:, are all a program
        sees: Wine's Z: (the host's "/") and any other drive go, and the user folders Wine links to
        the host's home become plain folders. A mistaken path then ends in the device or fails."""
        dosdevices = os.path.join(self.prefix, "dosdevices")
        drives = {"d:": self.root, "t:": self.dir}
        for name in os.listdir(dosdevices):
            if re.match(r"^[a-z]::?$", name) and name != "c:" and name not in drives:
                os.remove(os.path.join(dosdevices, name))
        # Replaced in one step, and only when wrong: programs may be running.
        for letter, target in drives.items():
            link = os.path.join(dosdevices, letter)
            if not os.path.islink(link) or os.readlink(link) != target:
                os.symlink(target, link + ".new")
                os.replace(link + ".new", link)
        unlink_user_folders(self.prefix)
        add_symbol_font(self.prefix)
        # Cards attached by a Z: path before Z: went keep their image, by its Unix path.
        p = self.profile()
        if p.has_section("streams"):
            old = {k: v for k, v in p["streams"].items() if re.match(r"^[Zz]:\\", v)}
            for k, v in old.items():
                p["streams"][k] = v[2:].replace("\\", "/")
            if old:
                self.save_profile(p)

    def sync_programs(self):
        """The build's programs and libraries go into the device's \\Windows."""
        bindir = os.path.join(BUILD, "bin")
        if not os.path.isdir(bindir):
            return 0
        n = 0
        test_programs = os.environ.get("CEDEV_TEST_PROGRAMS") == "1"
        dest = os.path.join(self.root, "Windows")
        for name in sorted(os.listdir(bindir)):
            if not name.lower().endswith((".exe", ".dll", ".cpl")):
                continue
            src, dst = os.path.join(bindir, name), os.path.join(dest, name)
            # Test executables stay in the build tree; the programs the device
            # tests drive go only into the devices of the tests.
            if (name.lower().endswith(("_test.exe", "_shapes.exe"))
                    or (TEST_PROGRAMS.search(name) and not test_programs)):
                continue
            if not os.path.exists(dst) or os.path.getmtime(src) > os.path.getmtime(dst):
                shutil.copy2(src, dst)
                n += 1
        # The suite's pictures (\Windows\QLX\...), drawn by the build.
        art = os.path.join(BUILD, "art", "Windows")
        for top, _dirs, files in os.walk(art):
            for name in files:
                src = os.path.join(top, name)
                dst = os.path.join(dest, os.path.relpath(src, art))
                if not os.path.exists(dst) or os.path.getmtime(src) > os.path.getmtime(dst):
                    os.makedirs(os.path.dirname(dst), exist_ok=True)
                    shutil.copy2(src, dst)
                    n += 1
        # The recorder stands in for the device's outside programs the build lacks.
        recorder = os.path.join(dest, "cerecorder.exe")
        if os.path.exists(recorder):
            present = {name.lower() for name in os.listdir(dest)}
            for name in stub_names():
                if name.lower() not in present:
                    shutil.copy2(recorder, os.path.join(dest, name))
                    n += 1
        return n

    def outside_links(self):
        """(device path, where it leads) of each link in the root that leads outside the device folder
        and the cards' views: a program deleting, moving or writing through it would reach a file of
        the machine. Links are not followed and the views not walked (nothing of them is a link)."""
        inside = [os.path.realpath(self.dir)] + [os.path.realpath(mp) for _n, _i, mp, _f in self.cards() if mp]
        out = []
        for top, dirs, files in os.walk(self.root, onerror=lambda e: None):
            dirs[:] = [d for d in dirs if not os.path.ismount(os.path.join(top, d))]
            for name in dirs + files:
                path = os.path.join(top, name)
                if not os.path.islink(path):
                    continue
                target = os.path.realpath(path)
                if not any(target == t or target.startswith(t.rstrip("/") + "/") for t in inside):
                    out.append(("\\" + os.path.relpath(path, self.root).replace("/", "\\"), target))
        return sorted(out)

    def outside_links_problem(self):
        """Why no program of the device may start, naming every link of the root that leads outside
        it; None when none does."""
        links = self.outside_links()
        if not links:
            return None
        one = len(links) == 1
        return ("the device's root holds %s leading outside the device, which its programs could delete, move or "
                "write through; nothing was started. Remove %s or make %s lead inside %s:\n%s" % (
                    "a link" if one else "links", "it" if one else "them", "it" if one else "them", self.dir,
                    "\n".join("  %s -> %s" % link for link in links)))

    def refuse_outside_links(self):
        problem = self.outside_links_problem()
        if problem:
            die(problem)

    def boot(self, program=None):
        """What the device does at start: mount the cards, start the StartUp items."""
        self.refuse_outside_links()
        self.clear_raw_writers()
        self.mount_cards()
        self.sync_programs()
        # The shell's screen first, below what the StartUp items show.
        self.start_home()
        procs = [self.wine(["D:\\Windows\\cestart.exe"], wait=False, stdout=open(self.boot_log(), "ab"))]
        if program:
            procs.append(self.start(program[0], program[1:]))
        return procs

    def start_home(self):
        """The shell's own screen (the profile's [shell] Home, the Today screen by default) comes
        up at every start, as on a real device; it runs until the device stops, so nothing waits
        for it."""
        home = self.profile().get("shell", "Home", fallback=HOME_PROGRAM).strip()
        if not home or not os.path.exists(os.path.join(self.root, home.strip("\\").replace("\\", "/"))):
            return
        self.start(home, [])

        def shown():
            return any(w.state == "visible" and w.title == "Today" for w in self.windows())
        if home.lower() == HOME_PROGRAM.lower() and not wait_until(shown, BUSY_SECONDS, 0.2):
            say("the Today screen did not appear")

    def boot_log(self):
        return os.path.join(self.state, "boot.log")

    def restart(self, program=None):
        request = os.path.join(self.state, "restart.request")
        if os.path.exists(request):
            say("restart asked for: " + open(request, encoding="utf-8", errors="replace").read().strip())
            os.remove(request)
        self.end_programs()
        if not self.unmount_cards():
            say("a card is still in use; ending everything that holds it failed")
        return self.boot(program)

    def start(self, program, args):
        return self.wine([self.device_program(program)] + list(args), wait=False)

    def device_program(self, program):
        """D:\\ path of a program named by device path, host path or bare name."""
        if os.path.isfile(program) and ("/" in program):
            host = os.path.abspath(program)
            if not host.startswith(self.root + "/"):
                shutil.copy2(host, os.path.join(self.root, "Windows", os.path.basename(host)))
                return "D:\\Windows\\" + os.path.basename(host)
            return "D:" + host[len(self.root):].replace("/", "\\")
        if program.startswith("\\"):
            return "D:" + program
        if "." not in program:
            program += ".exe"
        return "D:\\Windows\\" + program

    def wait(self, procs):
        """Waits for the programs, taking card views away for raw writers meanwhile; a device
        screen that goes away under them ends them and the command."""
        codes = []
        for p in procs:
            while p.poll() is None:
                self.keep_fat_flags()
                self.watch_raw_writers()
                self.protect_views()
                self.watch_screen()
                time.sleep(0.2)
            codes.append(p.returncode)
        # A writer that asked just before its program ended is still answered.
        self.watch_raw_writers()
        return codes

    def run(self, program, args):
        self.refuse_outside_links()
        self.ensure_display()
        if not self.programs_running():
            self.forget_screen()  # the last session's desktop
        self.mount_cards()
        self.sync_programs()
        disp = self.display()
        for _ in range(WINE_STARTS):
            # Its errors apart, to tell a start Wine failed; then they join the Wine log.
            with tempfile.TemporaryFile(dir=self.state) as err:
                rc = self.wait([self.wine([self.device_program(program)] + list(args), wait=False, stderr=err)])[0]
                err.seek(0)
                wine_said = err.read()
            with open(self.log, "ab") as log:
                log.write(wine_said)
            if rc != 1 or WINE_START_FAILED not in wine_said:
                break
            say("Wine could not start %s (%s); started again" %
                (program, wine_said.decode(errors="replace").strip().splitlines()[-1]))
        if rc != 0:
            # Wine ends a program whose X server went away with exit code 1, without a word.
            gone = display_problem(disp) if disp else None
            say("%s ended with exit code %d%s" %
                (program, rc, "; the device's X server %s has gone: %s" % (disp, gone) if gone else ""))
        restarts = 0
        while os.path.exists(os.path.join(self.state, "restart.request")):
            if restarts >= MAX_RESTARTS:
                say("%d restarts in a row; leaving the last request pending" % restarts)
                break
            restarts += 1
            self.wait(self.restart())
            self.replay_boot_log()
        return rc

    def replay_boot_log(self):
        try:
            with open(self.boot_log(), encoding="utf-8", errors="replace") as f:
                for line in f.read().splitlines():
                    say("boot: " + line)
            os.remove(self.boot_log())
        except OSError:
            pass


def stub_names():
    """The names the recorder is installed under (platform/ce/recorder/stubs.txt)."""
    with open(STUBS) as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def write_profile(dev, screen, rotating=False):
    w, h = screen
    p = configparser.ConfigParser(delimiters=("=",), interpolation=None)
    p.optionxform = str
    p["os"] = {"Version": "5.2"}
    p["ident"] = {"DeviceId": "44455649-434530303031", "Name": "Pocket_PC"}
    p["screen"] = {"Width": str(w), "Height": str(h), "Dpi": "192" if max(w, h) > 320 else "96"}
    if rotating:
        p["screen"]["Desktop"] = "square"
    p["streams"] = {"DSK1:": "cards\\card1.img"}
    p["mounts"] = {"DSK1:": "\\Storage Card"}
    dev.save_profile(p)


def registry_script(dev):
    """The seed with its roots moved under the device's key, plus Wine's
    settings for the device screen, as UTF-16LE with a byte-order mark."""
    w, h = dev.screen()
    dpi = dev.profile().getint("screen", "Dpi", fallback=192 if max(w, h) > 320 else 96)
    dw, dh = dev.desktop_size()
    lines = ["Windows Registry Editor Version 5.00", ""]
    for root in ROOTS:
        lines += ["[%s\\%s]" % (DEVICE_KEY, root), ""]
    with open(SEED, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("Windows Registry Editor") or line.startswith("REGEDIT"):
                continue
            m = re.match(r"^\[(-?)(HKEY_[A-Z_]+)(\\.*)?\]\s*$", line)
            if m:
                if m.group(2) not in ROOTS:
                    die("seed: unknown root %s" % m.group(2))
                line = "[%s%s\\%s%s]" % (m.group(1), DEVICE_KEY, m.group(2), m.group(3) or "")
            lines.append(line)
    lines += ["", "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]", '"Desktop"="%s"' % dev.desktop_name(),
              "", "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]",
              '"%s"="%dx%d"' % (dev.desktop_name(), dw, dh),
              "", "[HKEY_CURRENT_USER\\Control Panel\\Desktop]", '"LogPixels"=dword:%08x' % dpi,
              "", "[HKEY_CURRENT_CONFIG\\Software\\Fonts]", '"LogPixels"=dword:%08x' % dpi, ""]
    return ("\ufeff" + "\r\n".join(lines)).encode("utf-16-le")


_device_dir = []


def parse_dir(args, create=False):
    if args and not args[0].startswith("-") and (create or os.path.isdir(args[0])):
        dev, rest = Device(args[0]), args[1:]
    else:
        dev, rest = Device(DEFAULT_DIR), args
    _device_dir[:] = [dev.dir]
    return dev, rest


def need(dev):
    if not dev.exists():
        die("no device in %s; make one with: device/cedev create %s" % (dev.dir, dev.dir))
    # Devices made before the host's drive was taken away lose it at their next use.
    dev.seal_drives()


def cmd_create(args):
    dev, rest = parse_dir(args, create=True)
    screen = (240, 320)
    rotating = False
    while rest:
        if rest[0] == "--screen" and len(rest) > 1:
            if rest[1] not in SCREENS:
                die("screen %s is not one of %s" % (rest[1], ", ".join(SCREENS)))
            screen = tuple(int(x) for x in rest[1].split("x"))
            rest = rest[2:]
        elif rest[0] == "--rotating":
            rotating = True
            rest = rest[1:]
        else:
            die("create: unexpected %s" % " ".join(rest))
    if dev.exists():
        for d in FOLDERS:
            os.makedirs(os.path.join(dev.root, d), exist_ok=True)
        need(dev)
        n = dev.sync_programs()
        say("device %s exists (%d programs updated)" % (dev.dir, n))
        return 0
    for d in FOLDERS:
        os.makedirs(os.path.join(dev.root, d), exist_ok=True)
    os.makedirs(dev.state, exist_ok=True)
    os.makedirs(os.path.join(dev.dir, "cards"), exist_ok=True)
    if not os.path.isfile(dev.profile_path):
        write_profile(dev, screen, rotating)
    say("making the device's Wine prefix (about 10 s)")
    os.makedirs(dev.prefix, exist_ok=True)
    env = dev.env()
    env.pop("DISPLAY", None)
    with open(dev.log, "ab") as log:
        boot = subprocess.run(["wineboot", "-i"], env=env, stdout=log, stderr=log, stdin=subprocess.DEVNULL)
    # Wine's libraries are there once its set-up has run (the registry only once its server ends).
    if not os.path.isfile(os.path.join(dev.prefix, "drive_c", "windows", "system32", "kernel32.dll")):
        end_server(env, dev.log)  # nothing of it stays running in the folder
        die("the device's Wine prefix was not made (wineboot exit %d)%s:\n%s" %
            (boot.returncode, space_problem(dev.dir), last_lines(dev.log)))
    # Wine's own libraries are shared with the build's device prefix when there is one.
    template = os.path.join(BUILD, "deviceprefix")
    if os.path.isfile(os.path.join(template, "system.reg")):
        subprocess.run([sys.executable, os.path.join(REPO, "scripts", "share-wine-libraries.py"), template, dev.prefix],
                       stdin=subprocess.DEVNULL)
    dev.seal_drives()
    reg = os.path.join(dev.state, "seed.reg")
    with open(reg, "wb") as f:
        f.write(registry_script(dev))
    with open(dev.log, "ab") as log:
        subprocess.run(["wine", "regedit", "/S", "T:\\state\\seed.reg"], env=env, cwd=dev.root, stdout=log,
                       stderr=log, stdin=subprocess.DEVNULL)
    # Wine's helpers (explorer, services) may keep the server up: end them,
    # which also writes the registry to the prefix.
    end_server(env, dev.log)
    card = os.path.join(dev.dir, "cards", "card1.img")
    if not os.path.exists(card):
        make_card(card)
    n = dev.sync_programs()
    say("device created in %s (%d programs in \\Windows, card %s)" % (dev.dir, n, card))
    return 0


def cmd_run(args):
    dev, rest = parse_dir(args)
    need(dev)
    if not rest:
        die("run: which program?")
    return dev.run(rest[0], rest[1:])


def cmd_restart(args):
    dev, rest = parse_dir(args)
    need(dev)
    # Refused before the running programs are ended.
    dev.refuse_outside_links()
    dev.ensure_display()
    dev.wait(dev.restart(rest or None))
    dev.replay_boot_log()
    return 0


def cmd_stop(args):
    dev, rest = parse_dir(args)
    need(dev)
    dev.end_programs()
    ok = dev.unmount_cards()
    # The device is off: the next run starts it as a restart would, with its cards' views.
    dev.clear_raw_writers()
    dev.stop_display()
    if not ok:
        die("a card is still mounted: " + "; ".join(dev.busy_views))
    say("device stopped")
    return 0


def cmd_status(args):
    dev, rest = parse_dir(args)
    print("device folder: %s (%s)" % (dev.dir, "made" if dev.exists() else "not made"))
    if not dev.exists():
        return 0
    w, h = dev.turned_screen()
    dw, dh = dev.desktop_size()
    print("screen: %dx%d (desktop %dx%d), display %s" % (w, h, dw, dh, dev.display() or "none"))
    print("file views: %s" % ("FUSE" if fuse_usable() else "none (cards raw-only)"))
    for name, image, mp, folder in dev.cards():
        state = "mounted" if mp and os.path.ismount(mp) else "not mounted"
        if os.path.exists(os.path.join(dev.state, name.rstrip(":") + ".rawwriter")):
            state += ", view away for a raw writer"
        print("card %s %s at %s: %s" % (name, image, folder or "-", state))
    if os.path.exists(os.path.join(dev.state, "restart.request")):
        print("restart requested")
    return 0
