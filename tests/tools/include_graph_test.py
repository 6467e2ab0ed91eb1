#!/usr/bin/env python3
"""The include graph of the repository holds to its rooms, and the checker
names each kind of breach in a small tree of its own."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "compare"))
from tool_run import run  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixture_tree import write_tree  # noqa: E402

ROOT = sys.argv[1]
CHECK = os.path.join(ROOT, "tools", "include_graph.py")


def check(root):
    status, out, _ = run([sys.executable, CHECK, root])
    return status, out.decode()


failures = []
status, out = check(ROOT)
if status != 0:
    failures.append("the repository breaks its rooms:\n" + out)

# Each case: files, and the line the checker must print (None: clean).
CASES = [
    ({"engine/judge/a.hpp": '#include "console/c.hpp"\n', "console/c.hpp": ""}, None),
    ({"engine/judge/a.hpp": '#include "engine/report/r.hpp"\n', "engine/report/r.hpp": ""},
     "engine/judge/a.hpp: includes engine/report/r.hpp, from a higher room (engine/report above engine/judge)"),
    ({"engine/search/s.cpp": '#include "engine/report/r.hpp"\n', "engine/report/r.hpp": ""},
     "engine/search/s.cpp: includes engine/report/r.hpp, from a room beside its own (engine/report beside engine/search)"),
    ({"web/api.cpp": '#include "engine/search/detail/parts.hpp"\n', "engine/search/detail/parts.hpp": ""},
     "web/api.cpp: includes engine/search/detail/parts.hpp, a detail of another room"),
    ({"compare/a.hpp": '#include "compare/b.hpp"\n', "compare/b.hpp": '#include "compare/a.hpp"\n'},
     "include loop: compare/a.hpp -> compare/b.hpp -> compare/a.hpp"),
    ({"console/c.hpp": '#include "compare/tool.hpp"\n', "compare/tool.hpp": ""},
     "console/c.hpp: includes compare/tool.hpp, from a higher room (compare above console)"),
]
for files, expected in CASES:
    with tempfile.TemporaryDirectory() as top:
        status, out = check(write_tree(top, files))
    lines = out.splitlines()
    if expected is None and (status != 0 or lines):
        failures.append(f"{sorted(files)}: expected clean, got {out!r}")
    elif expected is not None and (status != 1 or expected not in lines):
        failures.append(f"{sorted(files)}: expected {expected!r}, got {out!r}")

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
