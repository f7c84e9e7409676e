"""The suite's packages as the device installs them (install), and the desktop's application
manager that hands them to the device (appmgr)."""
import os
import shutil
import subprocess
import sys
import time

from .common import BUILD, die, last_lines, say
from .device import need, parse_dir
from .wine import add_symbol_font

# The suite's packages as the device installs them: the build's files they
# hold, the set-up library, registry values and shortcuts ("%InstallDir%" is
# the folder); "app" is the package's key under "Software\Apps" when it is not
# its name; "build" is the command that builds its files. "\Windows\..."
# destinations stay where the programs look.
START_MENU = "\\Windows\\Start Menu\\Programs"
TODAY_ITEMS = "Software\\Microsoft\\Today\\Items"
PACKAGES = {
    "tarnwell": {
        "name": "Tarnwell", "folder": "\\Program Files\\Tarnwell",
        "build": "bash scripts/run.sh",
        "files": [("Tarnwell.exe", "%InstallDir%\\Tarnwell.exe")],
        "links": [(START_MENU + "\\Tarnwell.lnk", "%InstallDir%\\Tarnwell.exe")]},
    "corvanta": {
        "name": "Corvanta", "folder": "\\Program Files\\Corvanta",
        "build": "bash scripts/run.sh corvanta",
        "files": [("Corvanta.exe", "%InstallDir%\\Corvanta.exe")],
        "links": [(START_MENU + "\\Corvanta.lnk", "%InstallDir%\\Corvanta.exe")]},
    "quillon": {
        "name": "Quillon Pro", "app": "Nexalor Quillon Pro", "folder": "\\Program Files\\Nexalor\\Quillon",
        "build": "bash scripts/run.sh ampdeck",
        "setup": "setup.dll",
        "files": [("QLCmn.dll", "\\Windows\\QLCmn.dll"), ("Ampdeck.exe", "\\Windows\\Ampdeck.exe")] +
                 [(f, "%InstallDir%\\" + f) for f in ("Linkstrip.dll", "datebelt.dll", "Gridwatt.dll", "Backglow.dll",
                                                       "Horalume.dll", "Horalume.DAT", "pinchoose.exe")],
        "values": [("HKLM", "Software\\Apps\\Nexalor Quillon Pro", "InstallDir", "sz", "%InstallDir%")] +
                  [("HKLM", TODAY_ITEMS + "\\" + item, name, kind, data)
                   for item, dll, order in (("Linkstrip", "Linkstrip.dll", 0), ("Datebelt", "datebelt.dll", 1))
                   for name, kind, data in (("DLL", "sz", "%InstallDir%\\" + dll), ("Type", "dword", "4"),
                                            ("Enabled", "dword", "1"), ("Options", "dword", "1"),
                                            ("Order", "dword", str(order)))],
        "links": [(START_MENU + "\\Ampdeck.lnk", "\\Windows\\Ampdeck.exe")]},
    "homeset": {
        "name": "Homeset", "folder": "\\Program Files\\Homeset",
        "build": "bash scripts/run.sh homeset",
        "files": [("homeset.exe", "%InstallDir%\\homeset.exe")],
        "links": [(START_MENU + "\\Homeset.lnk", "%InstallDir%\\homeset.exe")]},
}
# The installer's answer when a file it would replace is held by a running program.
INSTALL_IN_USE = 4
# The set-up library's licence agreement (its dialog 500) accepted, and a
# question whether to stop an installation over an earlier one answered no.
ACCEPT_SCRIPT = "when dialog * appears: end 1\nwhen message box: answer 7\n"


def package_files(pkg):
    return [f for f, _ in pkg["files"]] + ([pkg["setup"]] if pkg.get("setup") else [])


def missing_files(key):
    """The package's files that the build lacks."""
    bindir = os.path.join(BUILD, "bin")
    return [f for f in package_files(PACKAGES[key]) if not os.path.isfile(os.path.join(bindir, f))]


def stage_package(dev, key):
    """The package's files and its description in the device's \\Temp, as the
    device has them once the package reached it; the description's device path."""
    pkg = PACKAGES[key]
    bindir = os.path.join(BUILD, "bin")
    stage = os.path.join(dev.root, "Temp", "Packages", key)
    os.makedirs(stage, exist_ok=True)
    src = "\\Temp\\Packages\\" + key + "\\"
    lines = ["name " + pkg["name"], "app " + pkg.get("app", pkg["name"]), "folder " + pkg["folder"]]
    strip = shutil.which("x86_64-w64-mingw32-strip")
    for f in package_files(pkg):
        # Shipped stripped, as a release is: the device has little room.
        if not strip or subprocess.run([strip, "-o", os.path.join(stage, f), os.path.join(bindir, f)],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
            shutil.copy2(os.path.join(bindir, f), os.path.join(stage, f))
    if pkg.get("setup"):
        lines.append("setup " + src + pkg["setup"])
    lines += ["file %s%s|%s" % (src, f, to) for f, to in pkg["files"]]
    lines += ["reg " + "|".join(v) for v in pkg.get("values", [])]
    lines += ["link %s|%s" % l for l in pkg.get("links", [])]
    with open(os.path.join(stage, "package.txt"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    return src + "package.txt"


def install_packages(dev, keys, accept):
    """Runs the device's package installer for each package; false when one did not install.
    Every package is checked against the build first: one that cannot be installed stops
    them all before any is, rather than leaving a part installed."""
    problem = dev.outside_links_problem()
    if problem:
        print("cedev: install: " + problem, file=sys.stderr, flush=True)
        return False
    lacking = [(k, missing_files(k)) for k in keys if missing_files(k)]
    if lacking:
        for key, files in lacking:
            print("cedev: install: %s needs %s, which the build lacks (%s builds it)" %
                  (key, ", ".join(files), PACKAGES[key]["build"]), file=sys.stderr, flush=True)
        print("cedev: install: nothing was installed", file=sys.stderr, flush=True)
        return False
    # An X server started for this command alone goes with it: no device was up.
    own_display = dev.ensure_display()
    try:
        return run_installer(dev, keys, accept)
    finally:
        if own_display:
            dev.end_own_display()


def run_installer(dev, keys, accept):
    dev.sync_programs()
    env_extra = {}
    if accept:
        script = os.path.join(dev.state, "install_answers.txt")
        with open(script, "w") as f:
            f.write(ACCEPT_SCRIPT)
        env_extra = {"CE_AGENT": "T:\\state\\install_answers.txt", "CE_AGENT_LOG": "T:\\state\\install_agent.log"}
    ok = True
    for key in keys:
        desc = stage_package(dev, key)
        out = os.path.join(dev.state, "install.out")
        wine_from = os.path.getsize(dev.log) if os.path.exists(dev.log) else 0
        with open(out, "wb") as o, open(dev.log, "a+b") as err:
            rc = dev.wine_to_end(["D:\\Windows\\ceinstall.exe", "D:" + desc], o, err, extra_env=env_extra)
        lines = [line.replace("ceinstall: ", "").strip()
                 for line in open(out, encoding="utf-8", errors="replace").read().splitlines()]
        for line in lines:
            if not line.startswith("step: "):
                say(line)
        if rc == INSTALL_IN_USE:
            say("%s: the device's running programs hold these files; stop the device (device/cedev stop %s), "
                "install again, then start it (device/cedev restart %s)" % (key, dev.dir, dev.dir))
        elif rc != 0:
            say(installer_failure(dev, key, rc, lines, wine_from, bool(env_extra)))
        if rc != 0:
            ok = False
        shutil.rmtree(os.path.join(dev.root, "Temp", "Packages", key), ignore_errors=True)
    return ok


# What the installer's own exit codes mean (ceinstall.cpp); any other is Wine's or a crash's.
INSTALL_EXITS = {1: "its set-up library cancelled", 2: "it could not read the package description",
                 3: "a step failed", INSTALL_IN_USE: "running programs hold its files"}


def installer_failure(dev, key, rc, lines, wine_from, agent):
    """Why a package's installation failed: the installer's exit code, the step it was in, what
    it printed, what the answering agent logged and what Wine wrote meanwhile."""
    steps = [line[len("step: "):] for line in lines if line.startswith("step: ")]
    said = [line for line in lines if not line.startswith("step: ")]
    parts = ["install: %s: the device's installer ended with exit code %d (%s), %s%s" %
             (key, rc, INSTALL_EXITS.get(rc, "not one of its own: Wine ended it or it crashed"),
              'its last step begun "%s"' % steps[-1] if steps else "before its first step",
              "" if said else ", saying nothing")]
    if agent:
        text = last_lines(os.path.join(dev.state, "install_agent.log"))
        parts.append("---- the answering agent's log (state/install_agent.log): " + (text or "empty"))
    try:
        with open(dev.log, "rb") as f:
            f.seek(wine_from)
            wine = f.read().decode("utf-8", errors="replace").strip().splitlines()[-20:]
    except OSError:
        wine = []
    parts.append("---- Wine's log meanwhile (state/wine.log): " + ("\n".join(wine) if wine else "nothing"))
    return "\n".join(parts)


def cmd_install(args):
    dev, rest = parse_dir(args)
    need(dev)
    accept = "--accept" in rest
    keys = [a for a in rest if a != "--accept"]
    if not keys:
        die("install: which packages? (%s)" % ", ".join(PACKAGES))
    unknown = [k for k in keys if k not in PACKAGES]
    if unknown:
        die("install: no package %s (the packages: %s)" % (", ".join(unknown), ", ".join(PACKAGES)))
    return 0 if install_packages(dev, keys, accept) else 1


def desktop_path(host):
    """A host path as plain Wine names it (its Z: drive is the host's /)."""
    return "Z:" + os.path.abspath(host).replace("/", "\\")


def desktop_prefix():
    """The desktop side's plain Wine prefix, made once."""
    prefix = os.environ.get("CEDEV_DESKTOP_PREFIX") or os.path.join(BUILD, "desktopprefix")
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    if not os.path.isfile(os.path.join(prefix, "system.reg")):
        say("making the desktop's Wine prefix %s (about 10 s)" % prefix)
        os.makedirs(prefix, exist_ok=True)
        env_boot = dict(env)
        env_boot.pop("DISPLAY", None)
        subprocess.run(["wineboot", "-i"], env=env_boot, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        # wineboot returns before the prefix's first update has ended; a
        # program started meanwhile can end without showing a window.
        subprocess.run(["wineserver", "-w"], env=env_boot, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    add_symbol_font(prefix)
    return prefix, env


def serve_appmgr_request(dev, folder, accept):
    """Installs what the manager asked for and answers it; false when nothing was asked."""
    request = os.path.join(folder, "appmgr.request")
    if not os.path.exists(request):
        return False
    names = [n.strip().lower() for n in open(request, encoding="utf-8", errors="replace").read().split("\n")
             if n.strip()]
    os.remove(request)
    unknown = [n for n in names if n not in PACKAGES]
    if unknown:
        answer = "failed\nno package %s\n" % ", ".join(unknown)
    else:
        say("the application manager installs %s" % ", ".join(names))
        answer = "installed\n" if install_packages(dev, names, accept) else "failed\nsee the device's state/wine.log\n"
    with open(os.path.join(folder, "appmgr.result.new"), "w") as f:
        f.write(answer)
    os.replace(os.path.join(folder, "appmgr.result.new"), os.path.join(folder, "appmgr.result"))
    return True


def cmd_appmgr(args):
    dev, rest = parse_dir(args)
    need(dev)
    accept = bool(rest) and rest[0] == "--accept"
    if accept:
        rest = rest[1:]
    if not rest or not os.path.isfile(rest[0]):
        die("appmgr: which desktop program (a host .exe)?")
    manager = os.path.join(BUILD, "appmgr", "ceappmgr.exe")
    if not os.path.isfile(manager):
        die("appmgr: the build has no %s" % manager)
    dev.refuse_outside_links()
    # An X server started for this command alone goes with it: no device was up.
    own_display = dev.ensure_display()
    try:
        return run_desktop_program(dev, manager, rest, accept)
    finally:
        if own_display:
            dev.end_own_display()


def run_desktop_program(dev, manager, rest, accept):
    """Runs the desktop program under plain Wine with the application manager at hand and
    serves the manager's requests until the desktop's programs have all ended; its exit code."""
    prefix, env = desktop_prefix()
    disp = dev.display()
    if disp:
        env["DISPLAY"] = disp
    folder = os.path.join(dev.state, "appmgr")
    os.makedirs(folder, exist_ok=True)
    for f in ("appmgr.request", "appmgr.result"):
        if os.path.exists(os.path.join(folder, f)):
            os.remove(os.path.join(folder, f))
    # Where the desktop's programs find the manager, and where it hands over.
    for cmd in (["reg", "add", r"HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\CEAppMgr.exe", "/ve",
                 "/d", desktop_path(manager), "/f"],
                ["reg", "add", r"HKCU\Software\CeDevice\AppMgr", "/v", "Requests", "/d", desktop_path(folder), "/f"]):
        subprocess.run(["wine"] + cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    program = os.path.abspath(rest[0])
    with open(os.path.join(dev.state, "desktop.log"), "ab") as log:
        proc = subprocess.Popen(["wine", program] + rest[1:], cwd=os.path.dirname(program), env=env,
                                stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    while proc.poll() is None:
        if not serve_appmgr_request(dev, folder, accept):
            time.sleep(0.2)
    # The manager may still wait for its answer: served until the desktop's programs have all ended.
    idle = subprocess.Popen(["wineserver", "-w"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while idle.poll() is None:
        if not serve_appmgr_request(dev, folder, accept):
            time.sleep(0.2)
    serve_appmgr_request(dev, folder, accept)
    return proc.returncode
