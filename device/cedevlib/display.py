"""The device's X display and its screen as the device's own programs see it: the X server
of a headless device, the input tool inside the device, the list of its windows, and the
watch on its desktop that tells when the screen went away under running programs."""
import os
import re
import signal
import socket
import subprocess
import tempfile
import time

from .common import BUSY_SECONDS, die, last_lines, process_start, running, say
from .wine import desktop_displays, desktops, environ_in

# How long one look at the screen or one input given to it may take (the input
# tool, a screenshot) on a busy machine before the device counts as stuck.
TOOL_SECONDS = 120
# Wine's own processes of a session: they come and go with its programs.
WINE_HELPERS = {"services.exe", "winedevice.exe", "plugplay.exe", "svchost.exe", "rpcss.exe", "explorer.exe",
                "conhost.exe", "start.exe"}


class Display:
    """The Device's display and what runs on it (a part of class Device)."""

    def display(self):
        f = os.path.join(self.state, "display")
        if os.path.isfile(f):
            disp = open(f).read().strip()
            if self.own_xvfb():
                return disp
        return os.environ.get("DISPLAY", "")

    def own_xvfb(self):
        """The process id of the device's own X server while it runs. Process ids come round
        again soon on a busy machine: a recorded one that now names another process is none."""
        pid = self.read_pid("xvfb.pid")
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                return pid if os.path.basename(f.read().split(b"\0")[0]) == b"Xvfb" and running(pid) else None
        except (OSError, TypeError):
            return None

    def read_pid(self, name):
        try:
            return int(open(os.path.join(self.state, name)).read().split()[0])
        except (OSError, ValueError, IndexError):
            return None

    def ensure_display(self):
        """True when it started an X server of the device's own (no device was up)."""
        if self.own_xvfb():
            return False
        if os.environ.get("DISPLAY"):
            # Said before anything starts: a program on a display that cannot be opened fails in
            # ways that name something else (a set-up library then reads as cancelled).
            problem = display_problem(os.environ["DISPLAY"])
            if problem:
                die("the display %s (DISPLAY) cannot be opened: %s; nothing was started (without DISPLAY "
                    "the device starts an X server of its own)" % (os.environ["DISPLAY"], problem))
            return False
        # Headless: an X server of our own, on a display number it picks itself.
        r, w = os.pipe()
        dw, dh = self.desktop_size()
        size = "%dx%dx24" % (max(1024, dw), max(768, dh))
        xlog = os.path.join(self.state, "xvfb.log")
        with open(xlog, "wb") as out:
            proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", size, "-nolisten", "tcp"],
                                    pass_fds=(w,), stdin=subprocess.DEVNULL, stdout=out, stderr=out,
                                    start_new_session=True)
        os.close(w)
        num = b""
        while not num.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                break
            num += chunk
        os.close(r)
        if not num.strip():
            with open(xlog, errors="replace") as f:
                die("Xvfb did not start (exit code %s): %s" % (proc.poll(), f.read().strip()))
        with open(os.path.join(self.state, "xvfb.pid"), "w") as f:
            f.write("%d\n" % proc.pid)
        with open(os.path.join(self.state, "display"), "w") as f:
            f.write(":%s\n" % num.decode().strip())
        say("headless: started Xvfb on :%s" % num.decode().strip())
        return True

    def end_own_display(self):
        """Stops the X server a command started for itself, once the Wine session it served
        has ended on its own (its last program gone); nothing of it is ended by force."""
        try:
            subprocess.run(["wineserver", "-w"], env=self.env(), timeout=BUSY_SECONDS,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            say("the device's programs still run after %d s: its X server stays (device/cedev stop %s ends it)" %
                (BUSY_SECONDS, self.dir))
            return
        self.stop_display()

    def stop_display(self):
        pid = self.own_xvfb()
        if pid:
            os.kill(pid, signal.SIGTERM)
        for name in ("xvfb.pid", "display"):
            try:
                os.remove(os.path.join(self.state, name))
            except OSError:
                pass

    def screen_up(self):
        """The device's desktop runs on a display: its screen can be looked at and given input."""
        return any(desktop_displays(self.prefix))

    def input_tool(self, args):
        """Runs the device's input tool (\\Windows\\ceinput.exe) in the device's desktop; (exit code,
        its output, its complaint). The tool gives up on its own waits; a run that still does not end
        (a device stopped under it) is ended here."""
        tool = os.path.join(self.root, "Windows", "ceinput.exe")
        if not os.path.isfile(tool):
            die("the device has no \\Windows\\ceinput.exe (the build's ceinput target makes it)")
        with tempfile.TemporaryFile(dir=self.state) as out, tempfile.TemporaryFile(dir=self.state) as err:
            # Wine's own errors too: a tool that Wine ends before it can say a word leaves only them.
            try:
                rc = self.wine_to_end(["D:\\Windows\\ceinput.exe"] + args, out, err, timeout=TOOL_SECONDS,
                                      debug="-all,err+all")
            except subprocess.TimeoutExpired:
                die("the device's input tool did not end within %d s (ceinput %s)" % (TOOL_SECONDS, " ".join(args)))
            out.seek(0)
            err.seek(0)
            return rc, out.read().decode("utf-8", errors="replace"), err.read().decode("utf-8", errors="replace")

    def windows(self):
        """The top-level windows of the device screen, the front one first; none while it is not up."""
        if not self.screen_up():
            if self.screen_was_lost():
                die("windows: " + self.screen_lost_report())
            return []
        rc, out, err = self.input_tool(["windows"])
        if rc != 0:
            die("windows: " + tool_failure(rc, out, err))
        return [DeviceWindow(line) for line in out.splitlines() if line.count("\t") >= 4]

    def desktop_record(self):
        return os.path.join(self.state, "desktop.pid")

    def watch_screen(self):
        """Records the desktop the device's programs draw on once it is up, and fails the command
        when it ends while they still run: they would go on with nothing to show."""
        if self.recorded_desktop_runs():
            return
        if self.screen_was_lost():
            self.screen_lost()
        # Recorded once a program's window shows on it: a session may start a desktop that ends
        # before the one its programs draw on. The X server is asked once a second at most.
        if time.monotonic() < self.screen_looked + 1:
            return
        self.screen_looked = time.monotonic()
        now = desktops(self.prefix)
        if now and now[0][1] and self.desktop_shows_windows(now[0][1]):
            pid, disp = now[0]
            with open(self.desktop_record(), "w") as f:
                f.write("%d %s %s\n" % (pid, process_start(pid), disp))

    def desktop_shows_windows(self, disp):
        """The device's desktop on that display shows a program's window."""
        env = dict(os.environ, DISPLAY=disp)
        try:
            r = subprocess.run(["xdotool", "search", "--name", "^%s - Wine desktop$" % re.escape(self.desktop_name())],
                               env=env, capture_output=True, timeout=TOOL_SECONDS)
            return any(shown_windows(env, w.decode()) for w in r.stdout.split())
        except subprocess.TimeoutExpired:
            return False

    def recorded_desktop_runs(self):
        """The desktop recorded runs still: the same process (a process id comes round again), not
        ended. Its command line is not read again: Wine rewrites it while it starts."""
        try:
            pid, start = open(self.desktop_record()).read().split()[:2]
        except (OSError, ValueError):
            return False
        return process_start(int(pid)) == start and running(int(pid))

    def forget_screen(self):
        """A new session of the device gets a desktop of its own."""
        try:
            os.remove(self.desktop_record())
        except OSError:
            pass

    def screen_was_lost(self):
        """The desktop this session drew on has ended, with none in its place, while programs run."""
        if os.path.exists(os.path.join(self.state, "ending")) or not os.path.exists(self.desktop_record()):
            return False
        return not self.recorded_desktop_runs() and not desktops(self.prefix) and bool(self.programs_running(True))

    def programs_running(self, windowed=False):
        """The device's programs that run now (Wine's own helpers and server not counted); with
        windowed, only those built to show windows: the desktop ends by itself when no program
        uses it, which a console program may not."""
        out = []
        for pid in os.listdir("/proc"):
            if not pid.isdigit() or not running(int(pid)) or environ_in(int(pid), self.prefix) is None:
                continue
            try:
                with open("/proc/%s/comm" % pid) as f:
                    comm = f.read().strip()
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    cmd = f.read().decode(errors="replace").split("\0")
            except OSError:
                continue
            if comm.startswith("wineserver") or comm in WINE_HELPERS:
                continue
            if windowed and not any(self.windowed_program(arg) for arg in cmd):
                continue
            out.append(comm)
        return out

    def windowed_program(self, path):
        """The device path names a program of the Windows GUI subsystem."""
        m = re.match(r"^([DdTt]):\\(.+\.exe)$", path)
        if not m:
            return False
        host = os.path.join(self.root if m.group(1) in "Dd" else self.dir, m.group(2).replace("\\", "/"))
        try:
            with open(host, "rb") as f:
                head = f.read(4096)
            pe = int.from_bytes(head[0x3C:0x40], "little")
            return head[pe:pe + 4] == b"PE\0\0" and int.from_bytes(head[pe + 0x5C:pe + 0x5E], "little") == 2
        except (OSError, ValueError):
            return False

    def screen_lost_report(self):
        """What the device's logs and Wine's last lines hold when its screen has gone."""
        try:
            disp = open(self.desktop_record()).read().split()[2]
        except (OSError, IndexError):
            disp = self.display()
        problem = display_problem(disp) if disp else "no display"
        parts = ["the device screen went away: its Wine desktop on %s ended while %s still ran (the X server %s)" %
                 (disp or "?", ", ".join(sorted(set(self.programs_running()))) or "its programs",
                  "is still up" if not problem else "is gone too: " + problem)]
        for name in ("wine.log", "xvfb.log", "boot.log"):
            text = last_lines(os.path.join(self.state, name))
            if text:
                parts.append("---- state/%s (last lines):\n%s" % (name, text))
        text = last_lines(os.path.join(self.dir, "events.log"), 10)
        if text:
            parts.append("---- events.log (last lines):\n" + text)
        return "\n".join(parts)

    def screen_lost(self):
        """Ends the device's programs, which have no screen any more, and the command, saying why."""
        report = self.screen_lost_report()
        self.end_programs()
        self.unmount_cards()
        self.forget_screen()
        die(report + "\nthe device's programs were ended")


class DeviceWindow:
    """A line of the input tool's window list: handle, state, geometry (WxH+X+Y), program, title."""

    def __init__(self, line):
        self.line = line
        self.handle, self.state, self.geometry, self.program, self.title = line.split("\t", 4)


def shown_windows(env, desktop):
    """The device screen's windows that the X server shows, bottom to top, with their place on it:
    (id, x, y). Each is pictured from its own pixels: the server keeps some of them (Wine's dialogs)
    apart from the screen it composes, where the desktop's own picture shows a black area."""
    shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--maxdepth", "2", "--class", ""], env=env,
                           capture_output=True, timeout=TOOL_SECONDS).stdout.split()
    shown = {int(v) for v in shown if v.isdigit()}
    tree = subprocess.run(["xwininfo", "-tree", "-id", desktop], env=env, capture_output=True,
                          timeout=TOOL_SECONDS).stdout.decode(errors="replace")
    out = []
    # xwininfo names the children front to back: "0x... ...  WxH+X+Y  +X+Y".
    for line in tree.splitlines():
        m = re.match(r"^\s+(0x[0-9a-f]+) .*\s(\d+)x(\d+)([+-]\d+)([+-]\d+)\s+[+-]\d+[+-]\d+$", line)
        if m and int(m.group(1), 16) in shown and int(m.group(2)) > 1 and int(m.group(3)) > 1:
            out.append((m.group(1), int(m.group(4)), int(m.group(5))))
    return list(reversed(out))


def tool_failure(rc, out, err):
    """Why the input tool failed: its own words, or else its exit code, what it printed and
    Wine's errors, which are all there is when Wine ended it."""
    own = [line[len("ceinput: "):] for line in err.splitlines() if line.startswith("ceinput: ")]
    if own:
        return "\n".join(own)
    out = out.strip()
    text = "the input tool failed (%d)%s" % (rc, ": " + out[-800:] if out else ", printing nothing")
    wine = err.strip().splitlines()[-20:]
    return text + ("; Wine said:\n" + "\n".join(wine) if wine else "; Wine said nothing either")


def display_problem(disp):
    """Why the X display cannot be opened, None when it can."""
    r = subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=disp),
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=TOOL_SECONDS)
    if r.returncode == 0:
        return None
    m = re.match(r"^(?:unix)?:(\d+)(?:\.\d+)?$", disp)
    if m:
        # xdotool only says it could not; the server's socket says why.
        sock = "/tmp/.X11-unix/X" + m.group(1)
        try:
            with socket.socket(socket.AF_UNIX) as c:
                c.connect(sock)
        except OSError as e:
            return "no X server answers at %s: %s" % (sock, e.strerror)
    return (r.stderr or r.stdout).decode(errors="replace").strip() or "xdotool exit %d" % r.returncode
