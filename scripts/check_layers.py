#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own, when a
shared header declares what only a product defines, or when the libraries of
the build depend on each other in a circle or a shared folder links a
product's library.

    check_layers.py <source dir> [<build dir for the library graph>]
    check_layers.py --help

A source folder that does not exist or holds none of the layers' folders is
refused (exit 1), as is an unknown option.

Layers, lowest first (README.md, "Layers"); a file may include headers of its
own layer and of the layers below:
  platform    platform/
  foundation  foundation/
  engines     storage/, system/, clock/engine/, suite/runtime/, maintenance/engines/,
              maintenance/settings/
  controls    ui/
  dialogs     maintenance/dialogs/, clock/dialogs/
  programs    maintenance/app/, clock/app/, the other suite/ folders, device/,
              install/, homeset/
Tests (files under a tests/ folder) are not checked: they drive a layer with
the hooks a program above it installs. A header found in several folders (the
same name in two products) counts as its lowest match.

Each product keeps to its own folders: no file of a product (clock/,
maintenance/, install/, homeset/, one program of suite/) includes a header of
another product, and no file of a shared folder (platform/, foundation/,
storage/, system/, ui/ and the suite's shared libraries) includes a header of
a product; tests included. What several products use lives in a shared
folder. A header found in the own product or in a shared folder as well as
elsewhere counts as that one.

A shared header declares nothing that only a product defines: each function,
static member and extern variable it declares (by qualified name and number
of parameters) that is defined outside tests at all is defined outside the
products. Likewise a header of a layer declares nothing that only the layers
above it define: such a declaration is an arrow up that no include shows.
The definitions are read from the sources, outside function bodies; what
macros declare is not seen.

With a build dir, the build is configured once more into <build dir>/layers
with --graphviz and CMake's file API: any circle between libraries fails the
check, and so does a target of a shared folder, tests included, that links a
library of a product.
"""
import json
import os
import re
import subprocess
import sys

LAYERS = ["platform", "foundation", "engines", "controls", "dialogs", "programs"]
# Longest prefix wins.
FOLDERS = {
    "platform/": "platform",
    "foundation/": "foundation",
    "maintenance/settings/": "engines",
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
    for f, line_no, name, candidates in included(root, lambda f: True):
        own = product_of(f)
        owners = {product_of(c) for c in candidates}
        if not candidates or own in owners or None in owners:
            continue
        other = sorted(o for o in owners if o)[0]
        what = f"{own.rstrip('/')} file" if own else "shared file"
        found.append(f"{f}:{line_no}: {what} includes {name} of the product {other.rstrip('/')} "
                     f"({min(c for c in candidates if product_of(c) == other)})")
    return found


# C++ as far as declarations go: comments, literals and preprocessor lines
# drop out (their line ends stay), the rest is words and punctuation.
NOT_CODE = re.compile(r"""//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'
                          |^[ \t]*\#(?:\\.|[^\n\\])*""", re.S | re.M | re.X)
TOKEN = re.compile(r"\s*(\w+|::|->|[^\s\w])")
BLANK = re.compile(r"[^\n]")
BRACKETS = {"(": re.compile(r"[()]"), "{": re.compile(r"[{}]")}
NOT_NAMES = {
    "void", "bool", "char", "short", "int", "long", "float", "double", "unsigned", "signed", "auto",
    "return", "if", "while", "for", "switch", "sizeof", "decltype", "static_assert", "new", "delete",
    "throw", "noexcept", "typedef", "using", "friend", "template", "typename", "case", "do", "else",
    "const", "volatile", "operator",
}
# Attributes with arguments, and class-library macros on a line of their own
# (message maps, DECLARE_...(...)), are no part of a declaration.
ATTRIBUTES = {"__declspec", "__attribute__", "alignas"}
MACRO = re.compile(r"[A-Z][A-Z0-9_]*$")
CALLING = {"WINAPI", "CALLBACK", "APIENTRY", "__stdcall", "__cdecl"}
AFTER_PARAMS = {";", "{", ":", "const", "override", "final", "noexcept", "throw", "=", "->"}


def _close(toks, i, open_, close):
    """Index of the token that closes toks[i] (the last token when none does)."""
    depth = 0
    for j in range(i, len(toks)):
        depth += (toks[j] == open_) - (toks[j] == close)
        if depth == 0:
            return j
    return len(toks) - 1


def _callable(stmt):
    """(name, parameter count) of the function a statement declares or
    defines; None when it declares no function."""
    if "(" not in stmt:
        return None
    k = stmt.index("(")
    inner = stmt[k + 1:k + 3]
    if inner[:1] == ["*"] or inner[1:] == ["*"] and inner[0] in CALLING:
        return None  # a pointer to a function
    if "operator" in stmt[:k]:
        o = stmt.index("operator")
        if k == o + 1:  # operator()
            if len(stmt) < k + 3 or stmt[k + 2] != "(":
                return None
            k += 2
        name = "operator" + "".join(stmt[o + 1:k])
        j = o - 1
    else:
        j = k - 1
        if j < 0 or not re.match(r"[A-Za-z_]", stmt[j]) or stmt[j] in NOT_NAMES:
            return None
        name = stmt[j]
        j -= 1
        if j >= 0 and stmt[j] == "~":
            name = "~" + name
            j -= 1
    while j >= 1 and stmt[j] == "::":
        j -= 1
        if stmt[j] == ">":
            depth = 0
            while j >= 0:
                depth += {">": 1, "<": -1}.get(stmt[j], 0)
                if depth == 0:
                    break
                j -= 1
            j -= 1
        if j < 0 or not re.match(r"[A-Za-z_]", stmt[j]):
            return None
        name = stmt[j] + "::" + name
        j -= 1
    end = _close(stmt, k, "(", ")")
    params, depth, count = stmt[k + 1:end], 0, 0
    for t in params:
        if t in "([{<":
            depth += 1
        elif t in ")]}>":
            depth -= 1
        elif t == "," and depth == 0:
            count += 1
    if params and params != ["void"]:
        count += 1
    return name, count, stmt[end + 1:]


def _variable(stmt):
    """The qualified name a variable declaration or definition gives."""
    for stop in ("=", "[", "{", "("):
        if stop in stmt:
            stmt = stmt[:stmt.index(stop)]
    if not stmt or not re.match(r"[A-Za-z_]", stmt[-1]) or stmt[-1] in NOT_NAMES:
        return None
    j = len(stmt) - 1
    while j >= 2 and stmt[j - 1] == "::" and re.match(r"[A-Za-z_]", stmt[j - 2]):
        j -= 2
    return "".join(stmt[j:])


def symbols(text):
    """What a source file declares and defines outside function bodies:
    (declarations, definitions, classes, namespaces used), the first two as
    {(qualified name, parameter count or None for data): offset in text}."""
    code = NOT_CODE.sub(lambda m: BLANK.sub(" ", m.group(0)) if "\n" in m.group(0) else " " * len(m.group(0)), text)
    decls, defs, classes, usings = {}, {}, set(), set()
    # ("ns", prefix, anonymous) | ("class", qualified name) | ("extern",)
    scopes = [("ns", "", False)]
    stmt, start, depth, pos = [], 0, 0, 0

    def token(at):
        """(token, its offset, the offset after it) from offset at on."""
        m = TOKEN.match(code, at)
        return (m.group(1), m.start(1), m.end()) if m else (None, len(code), len(code))

    def after_close(at):
        """The offset after the bracket that closes the one at offset at."""
        depth = 0
        for m in BRACKETS[code[at]].finditer(code, at):
            depth += 1 if m.group() == code[at] else -1
            if depth == 0:
                return m.end()
        return len(code)

    def prefix():
        for s in reversed(scopes):
            if s[0] == "class":
                return s[1] + "::"
            if s[0] == "ns":
                return s[1] + "::" if s[1] else ""
        return ""

    def scope():
        for s in reversed(scopes):
            if s[0] != "extern":
                return s
        return scopes[0]

    def statement(end):
        """Records the statement; for "{", the scope it opens or None for a body."""
        head = stmt
        if head and head[0] == "template":
            head = head[_close(head, 1, "<", ">") + 1:] if len(head) > 1 and head[1] == "<" else head[1:]
            templated = True
        else:
            templated = False
        typedefed = head[:1] == ["typedef"]
        if typedefed:
            head = head[1:]
        sc = scope()
        at_ns = sc[0] == "ns"
        # Names of this file only.
        hidden = at_ns and (sc[2] or "static" in head[:head.index("(") if "(" in head else len(head)])
        if end == "{":
            if head[:1] == ["namespace"] or head[:2] == ["inline", "namespace"]:
                name = "".join(head[head.index("namespace") + 1:])
                return ("ns", prefix() + name if name else prefix().rstrip(":"), not name or sc[2])
            if head == ["extern"]:
                return ("extern",)
            if head[:1] in (["class"], ["struct"], ["union"]) and "(" not in head and "=" not in head:
                names = [t for t in (head[1:head.index(":")] if ":" in head else head[1:])
                         if re.match(r"[A-Za-z_]", t) and t != "final"]
                if not names:
                    return ("class", prefix() + "<unnamed>")
                classes.add(prefix() + names[-1])
                return ("class", prefix() + names[-1])
            if head[:1] == ["enum"] or not at_ns or hidden or templated:
                return None
            call = _callable(head) if "(" in head and "=" not in head[:head.index("(")] else None
            if call:
                defs.setdefault((prefix() + call[0], call[1]), start)
            else:
                name = _variable(head)
                if name:
                    defs.setdefault((prefix() + name, None), start)
            return None
        if not head or head[0] in ("using", "friend", "static_assert") or templated or typedefed:
            if head[:2] == ["using", "namespace"]:
                usings.add("".join(head[2:]))
            return None
        if head[0] in ("class", "struct", "union", "enum") and "(" not in head:
            return None
        call = _callable(head)
        if call:
            key = (prefix() + call[0], call[1])
            if "=" not in call[2] and not hidden:
                decls.setdefault(key, start)
            elif call[2][-2:] == ["=", "default"] and at_ns and not hidden:
                defs.setdefault(key, start)
            return None
        if sc[0] == "class":
            if "static" in head and "=" not in head and "constexpr" not in head and "inline" not in head:
                name = _variable(head)
                if name:
                    decls.setdefault((prefix() + name, None), start)
        elif not hidden:
            name = _variable(head)
            if name:
                key = (prefix() + name, None)
                if head[0] == "extern" and "=" not in head:
                    decls.setdefault(key, start)
                else:
                    defs.setdefault(key, start)
        return None

    while True:
        t, at, end = token(pos)
        if t is None:
            break
        if depth == 0:
            skip = None
            if t in ATTRIBUTES or not stmt and MACRO.match(t):
                nt, nat, _ = token(end)
                if nt == "(":
                    skip = after_close(nat)
                    if t not in ATTRIBUTES and token(skip)[0] in AFTER_PARAMS:
                        skip = None
            elif not stmt and t in ("public", "protected", "private"):
                nt, _, nend = token(end)
                if nt == ":":
                    skip = nend
            elif t in (";", "{"):
                opened = statement(t)
                stmt = []
                skip = end if t == ";" or opened else after_close(at)
                if opened:
                    scopes.append(opened)
            elif t == "}":
                if len(scopes) > 1:
                    scopes.pop()
                stmt = []
                skip = end
            if skip is not None:
                pos = skip
                continue
        if t == "(":
            depth += 1
        elif t == ")":
            depth = max(depth - 1, 0)
        if not stmt:
            start = at
        stmt.append(t)
        pos = end
    return decls, defs, classes, usings


def symbol_violations(root):
    """Declarations in a shared header that only a product defines, and in a
    header of a layer that only layers above it define."""
    decls, defined_in, defs, classes = [], [], {}, set()
    for f in product_files(root):
        if not f.endswith((".c", ".cpp", ".h", ".hpp")) or "/tests/" in "/" + f:
            continue
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as src:
            declared, defined, found, usings = symbols(src.read())
        classes |= found
        if f.endswith((".h", ".hpp")):
            decls += [(f, at, key) for key, at in declared.items()]
        defined_in.append((f, defined, sorted(usings)))
    for f, defined, usings in defined_in:
        for (name, count), at in defined.items():
            # A member defined through a using-directive is of that namespace's class.
            if "::" in name and usings:
                name = next((u + "::" + name for u in usings
                             if u + "::" + name.rsplit("::", 1)[0] in classes), name)
            defs.setdefault((name, count), []).append((f, at))

    def line(f, at):
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as src:
            return f"{f}:{src.read().count(chr(10), 0, at) + 1}"

    def rank(f):
        return LAYERS.index(layer_of(f)) if layer_of(f) else -1

    found = []
    for f, at, key in decls:
        where = defs.get(key, [])
        if not where:
            continue
        if product_of(f) is None and all(product_of(g) for g, _ in where):
            found.append(f"{line(f, at)}: shared header declares {key[0]}, which only the product "
                         f"{product_of(where[0][0]).rstrip('/')} defines ({line(*where[0])})")
        elif layer_of(f) and all(rank(g) > rank(f) for g, _ in where):
            lowest = min(where, key=lambda w: rank(w[0]))
            found.append(f"{line(f, at)}: {layer_of(f)} header declares {key[0]}, which only the "
                         f"{layer_of(lowest[0])} layer above it defines ({line(*lowest)})")
    return found


def library_graph(root, build):
    """Configures the build once more into <build>/layers: (targets, edges),
    targets as {name: (folder, is a library, its file of the file API)} with
    the folder relative to root (None outside it), edges as {name: the targets
    and libraries it links itself}. A list of problems when configuring fails."""
    graph_dir = os.path.join(build, "layers")
    dot = os.path.join(graph_dir, "graph.dot")
    # CMake's file API names each target's folder, which the graph lacks.
    query = os.path.join(graph_dir, ".cmake", "api", "v1", "query")
    os.makedirs(query, exist_ok=True)
    open(os.path.join(query, "codemodel-v2"), "w").close()
    cmd = ["cmake", "-S", root, "-B", graph_dir, "-G", "Ninja", "--graphviz=" + dot,
           "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(root, "cmake", "mingw-w64.cmake")]
    run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        return ["configuring for the library graph failed:\n" + run.stdout[-3000:]]
    reply = os.path.join(graph_dir, ".cmake", "api", "v1", "reply")
    with open(os.path.join(reply, max(f for f in os.listdir(reply) if f.startswith("index-")))) as f:
        index = json.load(f)
    with open(os.path.join(reply, index["reply"]["codemodel-v2"]["jsonFile"])) as f:
        model = json.load(f)["configurations"][0]
    folders = []
    for d in model["directories"]:
        path = os.path.relpath(os.path.join(root, d["source"]), root).replace(os.sep, "/")
        folders.append(None if path.startswith("..") else "" if path == "." else path + "/")
    names = {t["name"]: (folders[t["directoryIndex"]], os.path.join(reply, t["jsonFile"])) for t in model["targets"]}
    targets, labels, edges = {}, {}, {}
    with open(dot) as graph:
        for line in graph:
            node = re.match(r'\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"\s*,\s*shape\s*=\s*(\w+)', line)
            if node:
                labels[node.group(1)] = node.group(2)
                if node.group(2) in names:
                    folder, details = names[node.group(2)]
                    targets[node.group(2)] = (folder, node.group(3) != "egg", details)
                continue
            edge = re.match(r'\s*"(node\d+)"\s*->\s*"(node\d+)"', line)
            if edge:
                edges.setdefault(labels[edge.group(1)], set()).add(labels[edge.group(2)])
    return targets, edges


def library_cycles(targets, edges):
    # Executables end chains; only libraries can close a circle.
    libraries = {t for t, (_, library, _) in targets.items() if library} | (set().union(*edges.values()) - set(targets))
    cycles, state = [], {}

    def visit(n, path):
        state[n] = 1
        path.append(n)
        for m in sorted(edges.get(n, ())):
            if m not in libraries:
                continue
            if state.get(m) == 1:
                cycles.append(" -> ".join(path[path.index(m):] + [m]))
            elif m not in state:
                visit(m, path)
        path.pop()
        state[n] = 2

    for n in sorted(libraries):
        if n not in state:
            visit(n, [])
    return ["libraries in a circle: " + c for c in cycles]


def link_site(target, lib, root):
    """file:line of the command, in the target's own folder where one of the
    commands that led to it is, that links lib into target."""
    folder, _, details = target
    with open(details) as f:
        model = json.load(f)
    graph = model["backtraceGraph"]
    lib_id = next((d for d in model.get("dependencies", []) if d["id"].split("::")[0] == lib), {})
    sites, node = [], lib_id.get("backtrace", model.get("backtrace"))
    while node is not None:
        frame = graph["nodes"][node]
        path = os.path.relpath(os.path.join(root, graph["files"][frame["file"]]), root).replace(os.sep, "/")
        if "line" in frame:
            sites.append(f"{path}:{frame['line']}")
        node = frame.get("parent")
    own = [s for s in sites if s.startswith(folder)]
    return (own or sites or [f"{folder}CMakeLists.txt"])[0]


def shared_links(targets, edges, root):
    """Targets of shared folders, tests included, that link a product's library."""
    found = []
    for name, target in sorted(targets.items()):
        if target[0] is None or product_of(target[0]):
            continue
        for lib in sorted(edges.get(name, ())):
            owner = targets.get(lib, (None,))[0]
            if owner and product_of(owner):
                found.append(f"{link_site(target, lib, root)}: shared target {name} links {lib}, a library of "
                             f"the product {product_of(owner).rstrip('/')} ({owner.rstrip('/')})")
    return found


def arguments(argv):
    """(source dir, build dir or None) from the command line; exits with the
    usage on --help, and with a reason on a wrong argument, so that a check of
    the wrong folder never passes."""
    if any(a in ("-h", "--help") for a in argv):
        print(__doc__.strip())
        sys.exit(0)
    usage = "usage: check_layers.py <source dir> [<build dir for the library graph>]"
    options = [a for a in argv if a.startswith("-")]
    if options:
        sys.exit(f"check_layers.py: unknown option {options[0]}\n{usage}")
    if len(argv) not in (1, 2):
        sys.exit(usage)
    root = os.path.abspath(argv[0])
    if not os.path.isdir(root):
        sys.exit(f"check_layers.py: no such source folder: {argv[0]}")
    if not any(os.path.isdir(os.path.join(root, prefix)) for prefix in FOLDERS):
        sys.exit(f"check_layers.py: {argv[0]} holds none of the layers' folders ("
                 + ", ".join(sorted({p.split('/')[0] + '/' for p in FOLDERS})) + ")")
    return root, os.path.abspath(argv[1]) if len(argv) == 2 else None


def main():
    root, build = arguments(sys.argv[1:])
    problems = include_violations(root) + product_violations(root) + symbol_violations(root)
    if build:
        graph = library_graph(root, build)
        problems += graph if isinstance(graph, list) else library_cycles(*graph) + shared_links(*graph, root)
    for p in problems:
        print(p)
    print(f"layers: {len(problems)} problem(s)")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
