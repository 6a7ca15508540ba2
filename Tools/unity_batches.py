#!/usr/bin/env python3
"""Puts the test sources of each binary into unity batches whose files share no file-local name.

The files of one batch are compiled as one translation unit, so two of them that both define a
helper, fixture, constant or macro of the same name at namespace scope (in an anonymous namespace
or not) would not compile together. This reads the names each file declares at namespace scope and
fills the batches in source order, each file going into the first batch that has room, where no
other file uses any of its names and it uses none of theirs.

Usage: unity_batches.py <batch size> <list file> <output file> [<header folder>]
The list file has one "<binary> <source>" line per source; the output gets one
"<source>;<batch name>" line per source that goes into a batch. A source used by several binaries
gets no batch (it is compiled on its own), since a source file has one batch name in the build.
"""
import glob
import os
import re
import sys
from collections import OrderedDict, defaultdict

MACRO_CALL = re.compile(r"^[A-Z][A-Z0-9_]*$")
IDENT = re.compile(r"[A-Za-z_]\w*")
# Xlib declares short global names (Font, Window, Display, Cursor, Status, None...) that a file
# which never sees it may declare for itself: a file that reaches an X11 header shares a batch
# only with files that reach one too.
X11 = "<X11>"
KEYWORDS = {
    "const", "constexpr", "static", "inline", "extern", "volatile", "mutable", "thread_local",
    "unsigned", "signed", "int", "char", "short", "long", "bool", "float", "double", "void",
    "auto", "struct", "class", "union", "enum", "typename", "template", "operator", "return",
    "namespace", "using", "typedef", "virtual", "explicit", "friend", "noexcept", "override",
    "final", "std", "size_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t", "int8_t", "int16_t",
    "int32_t", "int64_t", "default", "delete", "decltype", "sizeof", "alignas",
}


def strip_comments_and_literals(text):
    """Blanks comments, string and character literals; keeps preprocessor lines apart."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(")" + m.group(1) + '"', i)
                i = n if end < 0 else end + len(m.group(1)) + 2
                out.append('""')
            else:
                out.append(c)
                i += 1
        elif c in "\"'":
            # A digit separator (1'000) is no literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append('""')
        else:
            out.append(c)
            i += 1
    return "".join(out)


def strip_templates(text):
    """Removes template<...> headers (with nested angle brackets)."""
    while True:
        m = re.search(r"\btemplate\s*<", text)
        if not m:
            return text
        depth = 0
        j = m.end() - 1
        while j < len(text):
            if text[j] == "<":
                depth += 1
            elif text[j] == ">":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        text = text[:m.start()] + " " + text[j + 1:]


def name_before_paren(text):
    """The identifier right before the first top-level '(' (a function's name), if any."""
    depth = 0
    for k, ch in enumerate(text):
        if ch == "(":
            if depth == 0:
                names = IDENT.findall(text[:k])
                if names and not text[:k].rstrip().endswith("operator") and "operator" not in text[:k].split()[-1:]:
                    return names[-1]
                return None
            depth += 1
        elif ch == ")":
            depth -= 1
    return None


def declared_name(statement, opens_brace):
    text = re.sub(r"\[\[.*?\]\]", " ", strip_templates(statement)).strip()
    if not text or text.startswith("#"):
        return None, None
    if re.match(r"^(using\s+namespace|namespace)\b", text):
        return None, None
    if "operator" in IDENT.findall(text.split("(")[0]):
        return None, None
    m = re.match(r"^(?:typedef\b|using\s+(\w+)\s*=)", text)
    if m:
        if m.group(1):
            return m.group(1), None
        names = IDENT.findall(text.split("(")[0] if "(*" not in text else text.split("(*")[1])
        return (names[-1] if names else None), None
    m = re.search(r"\b(struct|class|union|enum(?:\s+class|\s+struct)?)\s+(\w+)?", text)
    if m and (opens_brace or text.endswith(m.group(0).strip())) and "(" not in text[:m.start()]:
        kind = "enum" if m.group(1) == "enum" else "type"
        return m.group(2), kind
    if "=" in text.split("(")[0]:
        names = IDENT.findall(text.split("=")[0].split("[")[0])
        return (names[-1] if names else None), None
    name = name_before_paren(text)
    if name:
        return name, "call"
    names = IDENT.findall(text.split("[")[0].split("{")[0])
    names = [x for x in names if x not in KEYWORDS]
    return (names[-1] if names else None), None


def file_names(path, by_namespace=None, internal_names=None):
    """The names a file declares at namespace scope, every identifier it uses, and the namespaces
    it opens with a using-directive at namespace scope. With by_namespace, the names declared in
    each named namespace are added to it as well; with internal_names, the file's macros and names
    of internal linkage."""
    with open(path, encoding="utf-8", errors="replace") as f:
        raw = f.read()
    names = set()
    internal = set()    # the macros and the names of internal linkage (anonymous namespace, static)
    for m in re.finditer(r"^\s*#\s*define\s+(\w+)", raw, re.M):
        names.add(m.group(1))
        internal.add(m.group(1))
    text = strip_comments_and_literals(raw)
    text = "\n".join("" if line.lstrip().startswith("#") else line for line in text.split("\n"))
    used = set(IDENT.findall(text))
    stack = []          # "ns", "enum" or "other" for each open brace
    namespaces = []     # the names of the open namespaces ("" for an anonymous one)
    usings = set()
    statement = []

    def declare(name, kind=None, head=""):
        # An all-capital name before a parenthesis is a macro's call (TEST_F(...)), not a
        # declaration; an all-capital constant is a name like any other.
        if name and not (kind == "call" and MACRO_CALL.match(name)) and name not in KEYWORDS:
            names.add(name)
            if "" in namespaces or re.match(r"^\s*(?:inline\s+)?(?:static|constexpr|const)\b", head):
                internal.add(name)
            if by_namespace is not None:
                if namespaces and namespaces[-1]:
                    by_namespace[namespaces[-1]].add(name)
                elif not namespaces:
                    by_namespace["#" + os.path.basename(path)].add(name)

    for ch in text:
        at_namespace_scope = all(kind == "ns" for kind in stack)
        if ch == "{":
            if at_namespace_scope:
                head = "".join(statement).strip()
                statement = []
                m = re.match(r"^(?:inline\s+)?namespace\b\s*([\w:]*)", head)
                if m or head.startswith('extern ""'):
                    stack.append("ns")
                    namespaces.append(m.group(1).split("::")[-1] if m else None)
                    continue
                name, kind = declared_name(head, True)
                declare(name, kind, head)
                stack.append("enum" if kind == "enum" and "class" not in head.split("enum")[1][:8] else "other")
                if stack[-1] == "enum":
                    statement = []
            else:
                stack.append("other")
        elif ch == "}":
            if stack and stack[-1] == "enum":
                for item in "".join(statement).split(","):
                    ids = IDENT.findall(item.split("=")[0])
                    if ids:
                        names.add(ids[0])
            if stack:
                if stack.pop() == "ns":
                    namespaces.pop()
            statement = []
        elif ch == ";" and at_namespace_scope:
            text = "".join(statement)
            m = re.match(r"^\s*using\s+namespace\s+([\w:]+)\s*$", text)
            if m:
                usings.add(m.group(1).split("::")[-1])
            else:
                declare(*declared_name(text, False), text)
            statement = []
        elif at_namespace_scope or (stack and stack[-1] == "enum"):
            statement.append(ch)
    if internal_names is not None:
        internal_names |= internal
    return names, used | names, usings


def included_headers(path):
    """The test headers a file includes, and "<X11>" when it includes an X11 header itself
    (SDL_syswm.h includes Xlib)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    headers = [os.path.basename(m.group(1))
               for m in re.finditer(r'^\s*#\s*include\s*"([^"]+)"', text, re.M)]
    if re.search(r"^\s*#\s*include\s*<(?:X11/|SDL_syswm\.h)", text, re.M):
        headers.append(X11)
    return headers


def main():
    size = int(sys.argv[1])
    # Library mode: the sources are the program's own, which define what their headers declare.
    # Only their names of internal linkage and macros are their own, and a file whose own name is
    # also declared by a header of that folder (a helper beside a header's function of the same
    # name) is compiled alone: a header included by another file of the batch would bring it in.
    header_folder = sys.argv[4] if len(sys.argv) > 4 else None
    header_names = set()
    if header_folder:
        for header in sorted(glob.glob(os.path.join(header_folder, "**", "*.h"), recursive=True)):
            header_names |= file_names(header)[0]
    sources_of = OrderedDict()
    binaries_of = defaultdict(set)
    with open(sys.argv[2]) as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            binary, source = line.split(" ", 1)
            sources_of.setdefault(binary, []).append(source)
            binaries_of[source].add(binary)
    # The names that the test headers declare in named namespaces, for the files that open
    # such a namespace with a using-directive: its names then reach the files batched after.
    by_namespace = defaultdict(set)
    folders = {os.path.dirname(source) for source in binaries_of}
    headers = set()
    for folder in folders:
        while folder and os.path.basename(folder) != "Tests" and folder != os.path.dirname(folder):
            folder = os.path.dirname(folder)
        # Sources outside Tests/ (the engine's and the game's own) have no test headers.
        if os.path.basename(folder) == "Tests":
            headers.update(glob.glob(os.path.join(folder, "**", "*.h"), recursive=True))
    includes_of = {}
    for header in sorted(headers):
        file_names(header, by_namespace)
        includes_of[os.path.basename(header)] = included_headers(header)
    lines = []
    for binary, sources in sources_of.items():
        batches = []
        for source in sources:
            if len(binaries_of[source]) > 1 or not source.endswith(".cpp"):
                continue
            if header_folder:
                internal = set()
                names, used, usings = file_names(source, internal_names=internal)
                if internal & header_names:
                    continue
                local = internal
            else:
                local, used, usings = file_names(source)
            # The global names of the test headers it includes, directly or through others, come
            # from those headers: the same header in two files is one declaration.
            seen = set()
            pending = list(included_headers(source))
            x11 = X11 in pending
            while pending:
                header = pending.pop()
                x11 = x11 or header == X11
                if header in seen or header not in includes_of:
                    continue
                seen.add(header)
                usings.add("#" + header)
                pending.extend(includes_of[header])
            # In a fixed order: the batches must not change from one configuration to the next.
            imported = {}       # name -> the namespace it comes from
            for namespace in sorted(usings):
                for name in sorted(by_namespace.get(namespace, ())):
                    imported.setdefault(name, namespace)
            used = used | set(imported)
            # A local name of one file must not even be used by another (a helper of the same
            # name from a header would meet it in overload resolution), and a name brought in by
            # a using-directive may meet only the same name from the same namespace.
            for batch in batches:
                if len(batch["files"]) >= size or batch["x11"] != x11 or local & batch["used"] \
                        or used & batch["local"]:
                    continue
                # (A test header's global name is a declaration everywhere it is included: it
                # meets only the locals above and the same name from elsewhere.)
                if any(name in (batch["imported"] if namespace.startswith("#") else batch["used"])
                       and batch["imported"].get(name) != {namespace}
                       for name, namespace in imported.items()):
                    continue
                if any(name in batch["imported"] and batch["imported"][name] != {imported.get(name)}
                       and (name in imported or not all(o.startswith("#") for o in batch["imported"][name]))
                       for name in used):
                    continue
                break
            else:
                batch = {"files": [], "local": set(), "used": set(), "imported": defaultdict(set),
                         "x11": x11}
                batches.append(batch)
            batch["files"].append(source)
            batch["local"] |= local
            batch["used"] |= used
            for name, namespace in imported.items():
                batch["imported"][name].add(namespace)
        for number, batch in enumerate(batches):
            for source in batch["files"]:
                lines.append("%s;%s_%d" % (source, binary, number))
    with open(sys.argv[3], "w") as f:
        f.write("\n".join(lines) + ("\n" if lines else ""))


if __name__ == "__main__":
    main()
