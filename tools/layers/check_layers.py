#!/usr/bin/env python3
"""Checks that the application's folders include one another in one direction.

Reads the layer table (src/layers.txt) and every C++ source under src/, and
fails on a quoted include that goes from a lower layer into a higher one, or
from one feature into another that the table does not let it use. Each fault
is printed as "file:line: what", then the whole run exits 1.

Usage: check_layers.py [SRC_DIR]   (default: the src/ folder of this checkout)
"""

import os
import re
import sys

TABLE = "layers.txt"
SOURCE_ENDINGS = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class TableError(Exception):
    pass


def read_table(path):
    """Answers (layer of each folder, set of features, allowed feature arrows)."""
    layers = {}
    features = set()
    arrows = set()
    level = 0
    with open(path, encoding="utf-8") as table:
        for number, raw in enumerate(table, 1):
            line = raw.split("#", 1)[0].split()
            if not line:
                continue
            where = f"{path}:{number}"
            word = line[0]
            if word in ("layer", "features"):
                if len(line) < 2:
                    raise TableError(f"{where}: a layer names at least one folder")
                level += 1
                for folder in line[1:]:
                    if folder in layers:
                        raise TableError(f"{where}: {folder} stands in two layers")
                    layers[folder] = level
                    if word == "features":
                        features.add(folder)
            elif len(line) >= 3 and line[1] == "->":
                for target in line[2:]:
                    arrows.add((word, target))
            else:
                raise TableError(f"{where}: expected 'layer', 'features' or 'a -> b'")
    for source, target in arrows:
        for folder in (source, target):
            if folder not in features:
                raise TableError(f"{path}: the arrow {source} -> {target} names "
                                 f"{folder}, which is no feature")
    cycle = find_cycle(arrows)
    if cycle:
        raise TableError(f"{path}: the feature arrows go round: {' -> '.join(cycle)}")
    return layers, features, arrows


def find_cycle(arrows):
    graph = {}
    for source, target in arrows:
        graph.setdefault(source, []).append(target)
    state = {}

    def visit(node, path):
        state[node] = "open"
        for nxt in graph.get(node, []):
            if state.get(nxt) == "open":
                return path + [node, nxt]
            if nxt not in state:
                found = visit(nxt, path + [node])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def folder_of(relative):
    """The table's name for a source: its top folder, or its own name at the top."""
    return relative.split("/", 1)[0]


def shown(path):
    """The path as a person at the shell would type it."""
    relative = os.path.relpath(path)
    return path if relative.startswith("..") else relative


def check(src):
    table_path = shown(os.path.join(src, TABLE))
    layers, features, arrows = read_table(table_path)
    faults = []
    for entry in sorted(os.listdir(src)):
        if os.path.isdir(os.path.join(src, entry)) and entry not in layers:
            faults.append(f"{table_path}: the folder {entry} stands in no layer")
    for directory, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            full = os.path.join(directory, name)
            relative = os.path.relpath(full, src).replace(os.sep, "/")
            path = shown(full)
            source = folder_of(relative)
            if source not in layers:
                if "/" not in relative:
                    faults.append(f"{path}: {relative} stands in no layer")
                continue
            with open(full, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match or "/" not in match.group(1):
                        continue
                    target = match.group(1).split("/", 1)[0]
                    if target == source or target not in layers:
                        continue
                    if layers[target] > layers[source]:
                        faults.append(f"{path}:{number}: {source} includes {target} "
                                      f"({match.group(1)}), a higher layer")
                    elif (source in features and target in features
                          and layers[source] == layers[target]
                          and (source, target) not in arrows):
                        faults.append(f"{path}:{number}: {source} includes {target} "
                                      f"({match.group(1)}), but the table lets "
                                      f"{source} use only "
                                      f"{', '.join(sorted(t for s, t in arrows if s == source)) or 'no other feature'}")
    return faults


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    src = argv[1] if len(argv) > 1 else os.path.join(here, "..", "..", "src")
    try:
        faults = check(os.path.normpath(src))
    except (OSError, TableError) as error:
        print(f"layer check: {error}", file=sys.stderr)
        return 2
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"layer check: {len(faults)} include(s) against the layers of "
              f"{shown(os.path.join(src, TABLE))}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
