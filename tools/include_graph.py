#!/usr/bin/env python3
"""Checks the include graph of the C++ sources against the house's rooms.

From the ground up: console, taxtable, programs, then the engine's rooms
(engine/judge, engine/analysis, then engine/report and engine/search side by
side), then its faces (compare, web, fuzz, benchmarks, tests, tools). A file
may include a header of its own room or of a room below it, never one above
it nor one beside it; a header under a room's detail/ is included only from
that room; and no two headers include each other, directly or around a loop.

    tools/include_graph.py [ROOT]    prints each breach and exits 1, or exits 0
"""
import os
import re
import sys

# Each room with its level; rooms of one level may not include each other.
ROOMS = [
    ("console", 0),
    ("taxtable", 1),
    ("programs", 2),
    ("engine/judge", 3),
    ("engine/analysis", 4),
    ("engine/report", 5),
    ("engine/search", 5),
    ("compare", 6),
    ("web", 7),
    ("fuzz", 7),
    ("benchmarks", 7),
    ("tests", 8),
    ("tools", 8),
]
SOURCE = re.compile(r"\.(cpp|hpp|h|cc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def room_of(path):
    for room, level in ROOMS:
        if path == room or path.startswith(room + "/"):
            return room, level
    return None, None


def sources(root):
    for top in sorted({r.split("/")[0] for r, _ in ROOMS}):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if SOURCE.search(name):
                    yield os.path.relpath(os.path.join(folder, name), root)


def includes(root, path):
    text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
    for target in INCLUDE.findall(text):
        # A path from the top of the repository, or one beside the file.
        beside = os.path.normpath(os.path.join(os.path.dirname(path), target))
        if os.path.exists(os.path.join(root, target)):
            yield target
        elif os.path.exists(os.path.join(root, beside)):
            yield beside


def breaches(root):
    graph = {}
    for path in sources(root):
        graph[path] = list(includes(root, path))
    for path, targets in graph.items():
        room, level = room_of(path)
        for target in targets:
            to_room, to_level = room_of(target)
            if room is None or to_room is None:
                continue
            if "/detail/" in target and not path.startswith(target.split("/detail/")[0] + "/"):
                yield f"{path}: includes {target}, a detail of another room"
            if to_room == room:
                continue
            if to_level > level:
                yield f"{path}: includes {target}, from a higher room ({to_room} above {room})"
            elif to_level == level:
                yield f"{path}: includes {target}, from a room beside its own ({to_room} beside {room})"
    # Loops: a depth-first walk that meets a file still on its path.
    state = {}
    for start in graph:
        if state.get(start):
            continue
        stack = [(start, iter(graph[start]))]
        state[start] = 1
        while stack:
            node, children = stack[-1]
            child = next(children, None)
            if child is None:
                state[node] = 2
                stack.pop()
            elif state.get(child) == 1:
                loop = [n for n, _ in stack]
                yield "include loop: " + " -> ".join(loop[loop.index(child):] + [child])
            elif not state.get(child) and child in graph:
                state[child] = 1
                stack.append((child, iter(graph[child])))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = list(breaches(root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
