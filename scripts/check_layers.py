#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own, or when
the libraries of the build depend on each other in a circle.

    check_layers.py <source dir> [<build dir for the library graph>]

Layers, lowest first (README.md, "Layers"); a file may include headers of its
own layer and of the layers below:
  platform    platform/
  foundation  foundation/, maintenance/settings/
  engines     storage/, system/, clock/engine/, suite/runtime/, maintenance/engines/
  controls    ui/
  dialogs     maintenance/dialogs/, clock/dialogs/
  programs    maintenance/app/, clock/app/, the other suite/ folders, device/,
              install/, homeset/
Tests (files under a tests/ folder) are not checked: they drive a layer with
the hooks a program above it installs. A header found in several folders (the
same name in two products) counts as its lowest match.

Each product keeps to its own folders: no file of a product (clock/,
maintenance/, install/, homeset/, one program of suite/), tests included,
includes a header of another product, and no shared folder (platform/,
foundation/, storage/, system/, ui/ and the suite's shared libraries)
includes a header of a product outside its tests. What several products use
lives in a shared folder. A header found in the own product or in a shared
folder as well as elsewhere counts as that one.

With a build dir, the build is configured once more into <build dir>/layers
with --graphviz, and any circle between libraries fails the check.
"""
import os
import re
import subprocess
import sys

LAYERS = ["platform", "foundation", "engines", "controls", "dialogs", "programs"]
# Longest prefix wins.
FOLDERS = {
    "platform/": "platform",
    "foundation/": "foundation",
    "maintenance/settings/": "foundation",
    "storage/": "engines",
    "system/": "engines",
    "clock/engine/": "engines",
    "suite/runtime/": "engines",
    "maintenance/engines/": "engines",
    "ui/": "controls",
    "maintenance/dialogs/": "dialogs",
    "clock/dialogs/": "dialogs",
    "maintenance/app/": "programs",
    "clock/app/": "programs",
    "suite/": "programs",
    "device/": "programs",
    "install/": "programs",
    "homeset/": "programs",
}
# Folders of the products; the suite's programs are each a product of their own,
# beside its shared libraries.
PRODUCTS = ("clock/", "maintenance/", "install/", "homeset/")
SUITE_SHARED = ("suite/runtime/", "suite/launcher/", "suite/window/")
SOURCES = (".c", ".cpp", ".h", ".hpp", ".rc")
SKIPPED = {".git", "build", "devices", "node_modules"}
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)


def layer_of(path):
    best = None
    for prefix, layer in FOLDERS.items():
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, layer)
    return best[1] if best else None


def product_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIPPED and not d.startswith("build")]
        for name in files:
            if name.endswith(SOURCES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def included(root, keep):
    """(file, line, included name, the files it may name) for every include of a
    file that keep(file) accepts."""
    files = list(product_files(root))
    by_name = {}
    for f in files:
        by_name.setdefault(os.path.basename(f), []).append(f)
    for f in files:
        if not keep(f):
            continue
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as src:
            text = src.read()
        for line_no, name in ((text.count("\n", 0, m.start()) + 1, m.group(1)) for m in INCLUDE.finditer(text)):
            beside = os.path.normpath(os.path.join(os.path.dirname(f), name)).replace(os.sep, "/")
            if beside in files:
                candidates = [beside]
            else:
                candidates = [c for c in by_name.get(os.path.basename(name), []) if c.endswith(name)]
            yield f, line_no, name, candidates


def include_violations(root):
    found = []
    for f, line_no, name, candidates in included(
            root, lambda f: layer_of(f) is not None and "/tests/" not in "/" + f):
        own = layer_of(f)
        ranks = [LAYERS.index(layer_of(c)) for c in candidates if layer_of(c)]
        if ranks and min(ranks) > LAYERS.index(own):
            above = min(candidates, key=lambda c: LAYERS.index(layer_of(c)) if layer_of(c) else 99)
            found.append(f"{f}:{line_no}: {own} file includes {name} of the {layer_of(above)} layer ({above})")
    return found


def product_of(path):
    """The product folder a file belongs to; None for a shared folder."""
    for prefix in PRODUCTS:
        if path.startswith(prefix):
            return prefix
    if path.startswith("suite/") and not path.startswith(SUITE_SHARED) and path.count("/") >= 2:
        return "/".join(path.split("/")[:2]) + "/"
    return None


def product_violations(root):
    found = []
    for f, line_no, name, candidates in included(
            root, lambda f: product_of(f) is not None or "/tests/" not in "/" + f):
        own = product_of(f)
        owners = {product_of(c) for c in candidates}
        if not candidates or own in owners or None in owners:
            continue
        other = sorted(o for o in owners if o)[0]
        what = f"{own.rstrip('/')} file" if own else "shared file"
        found.append(f"{f}:{line_no}: {what} includes {name} of the product {other.rstrip('/')} "
                     f"({min(c for c in candidates if product_of(c) == other)})")
    return found


def library_cycles(root, build):
    graph_dir = os.path.join(build, "layers")
    dot = os.path.join(graph_dir, "graph.dot")
    cmd = ["cmake", "-S", root, "-B", graph_dir, "-G", "Ninja", "--graphviz=" + dot,
           "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(root, "cmake", "mingw-w64.cmake")]
    run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        return ["configuring for the library graph failed:\n" + run.stdout[-3000:]]
    labels, edges = {}, {}
    with open(dot) as graph:
        for line in graph:
            node = re.match(r'\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"\s*,\s*shape\s*=\s*(\w+)', line)
            if node:
                # Executables (egg) end chains; only libraries can close a circle.
                if node.group(3) != "egg":
                    labels[node.group(1)] = node.group(2)
                continue
            edge = re.match(r'\s*"(node\d+)"\s*->\s*"(node\d+)"', line)
            if edge:
                edges.setdefault(edge.group(1), set()).add(edge.group(2))
    cycles, state = [], {}

    def visit(n, path):
        state[n] = 1
        path.append(n)
        for m in sorted(edges.get(n, ())):
            if m not in labels:
                continue
            if state.get(m) == 1:
                cycles.append(" -> ".join(labels[x] for x in path[path.index(m):] + [m]))
            elif m not in state:
                visit(m, path)
        path.pop()
        state[n] = 2

    for n in sorted(labels):
        if n not in state:
            visit(n, [])
    return ["libraries in a circle: " + c for c in cycles]


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    root = os.path.abspath(sys.argv[1])
    problems = include_violations(root) + product_violations(root)
    if len(sys.argv) == 3:
        problems += library_cycles(root, os.path.abspath(sys.argv[2]))
    for p in problems:
        print(p)
    print(f"layers: {len(problems)} problem(s)")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
