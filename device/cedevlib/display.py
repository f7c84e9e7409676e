"""The device's X display and its screen as the device's own programs see it: the X server
of a headless device, the input tool inside the device, the list of its windows."""
import os
import signal
import subprocess
import tempfile

from .common import BUSY_SECONDS, alive, die, say
from .wine import desktop_displays

# How long one look at the screen or one input given to it may take (the input
# tool, a screenshot) on a busy machine before the device counts as stuck.
TOOL_SECONDS = 120


class Display:
    """The Device's display and what runs on it (a part of class Device)."""

    def display(self):
        f = os.path.join(self.state, "display")
        if os.path.isfile(f):
            disp = open(f).read().strip()
            pid = self.read_pid("xvfb.pid")
            if pid and alive(pid):
                return disp
        return os.environ.get("DISPLAY", "")

    def read_pid(self, name):
        try:
            return int(open(os.path.join(self.state, name)).read().split()[0])
        except (OSError, ValueError, IndexError):
            return None

    def ensure_display(self):
        """True when it started an X server of the device's own (no device was up)."""
        pid = self.read_pid("xvfb.pid")
        if pid and alive(pid):
            return False
        if os.environ.get("DISPLAY"):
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
        pid = self.read_pid("xvfb.pid")
        if pid and alive(pid):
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
            proc = self.wine(["D:\\Windows\\ceinput.exe"] + args, wait=False, stdout=out, stderr=err)
            try:
                rc = proc.wait(timeout=TOOL_SECONDS)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
                die("the device's input tool did not end within %d s (ceinput %s)" % (TOOL_SECONDS, " ".join(args)))
            out.seek(0)
            err.seek(0)
            return rc, out.read().decode("utf-8", errors="replace"), err.read().decode("utf-8", errors="replace")

    def windows(self):
        """The top-level windows of the device screen, the front one first; none while it is not up."""
        if not self.screen_up():
            return []
        rc, out, err = self.input_tool(["windows"])
        if rc != 0:
            die("windows: " + (err.strip() or tool_failure(rc, out)))
        return [DeviceWindow(line) for line in out.splitlines() if line.count("\t") >= 4]


class DeviceWindow:
    """A line of the input tool's window list: handle, state, geometry (WxH+X+Y), program, title."""

    def __init__(self, line):
        self.line = line
        self.handle, self.state, self.geometry, self.program, self.title = line.split("\t", 4)


def tool_failure(rc, out):
    """The input tool failed without a word on stderr: its exit code and what it printed."""
    out = out.strip()
    return "the input tool failed (%d)%s" % (rc, ": " + out[-800:] if out else ", printing nothing")
