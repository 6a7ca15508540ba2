#!/usr/bin/env python3
"""Checks that the engine's layers only include downwards.

Reads every '#include "..."' under Source/, maps each file to its layer by its
folder (the layer order is the order of the marlowind_layer lines in
CMakeLists.txt) and fails on any include from a lower layer into a higher one
and on any cycle between layers, printing the offending edges. An include that
names no file under Source/ (a system or third-party header) is ignored.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(ROOT, "Source")
LAYER_LINE = re.compile(r"^\s*marlowind_layer\(\s*(\w+)\s+(\S+)(.*)\)", re.M)
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def read_layers():
    """The layers, lowest first: (name, folder relative to the root, excluded sub-folders)."""
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        text = f.read()
    layers = []
    for name, folder, rest in LAYER_LINE.findall(text):
        words = rest.split()
        excluded = words[words.index("EXCLUDE") + 1:] if "EXCLUDE" in words else []
        layers.append((name, os.path.normpath(folder), excluded))
    return layers


def layer_of(path, layers):
    """The index of the layer holding the file (relative to the root), or None. The most
    specific folder wins, so Source/ (the game) never claims the engine's files."""
    best = None
    for index, (_, folder, excluded) in enumerate(layers):
        prefix = folder + os.sep
        if not path.startswith(prefix):
            continue
        inner = path[len(prefix):]
        if any(inner.startswith(e + os.sep) for e in excluded):
            continue
        if best is None or len(folder) > len(layers[best][1]):
            best = index
    return best


def main():
    layers = read_layers()
    if not layers:
        print("check_layers: no marlowind_layer lines in CMakeLists.txt", file=sys.stderr)
        return 2
    files = {}          # relative path -> layer index
    by_name = {}        # bare file name -> relative paths
    unplaced = []
    for folder, _, names in os.walk(SOURCE):
        for n in names:
            if not n.endswith((".h", ".cpp", ".inl")):
                continue
            rel = os.path.relpath(os.path.join(folder, n), ROOT)
            layer = layer_of(rel, layers)
            if layer is None:
                unplaced.append(rel)
                continue
            files[rel] = layer
            by_name.setdefault(n, []).append(rel)

    errors = []
    for rel in sorted(unplaced):
        errors.append("%s: in no layer folder" % rel)

    edges = {}          # (from layer, to layer) -> example "file -> header"
    for rel, layer in sorted(files.items()):
        with open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for included in INCLUDE_LINE.findall(text):
            here = os.path.normpath(os.path.join(os.path.dirname(rel), included))
            if here in files:
                targets = [here]
            else:
                targets = by_name.get(os.path.basename(included), [])
                # the nearest layer at or below this one answers a bare name, as the build does
                below = [t for t in targets if files[t] <= layer]
                if below:
                    targets = [max(below, key=lambda t: files[t])]
            for target in targets:
                other = files[target]
                if other != layer:
                    edges.setdefault((layer, other), "%s -> %s" % (rel, target))

    for (a, b), example in sorted(edges.items()):
        if a < b:
            errors.append("upward include %s -> %s: %s" % (layers[a][0], layers[b][0], example))

    # Cycles between layers (any upward edge already makes one with the downward order, but a
    # cycle is reported on its own so that its edges are named together).
    graph = {}
    for (a, b) in edges:
        graph.setdefault(a, set()).add(b)
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                cycle = stack[stack.index(nxt):] + [nxt]
                errors.append("cycle: " + " -> ".join(layers[i][0] for i in cycle) + "; edges: " +
                              "; ".join(edges[(cycle[i], cycle[i + 1])] for i in range(len(cycle) - 1)))
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node)

    if errors:
        for e in errors:
            print("check_layers: " + e, file=sys.stderr)
        return 1
    print("check_layers: %d files in %d layers, every include goes downwards" %
          (len(files), len({l for l in files.values()})))
    return 0


if __name__ == "__main__":
    sys.exit(main())
