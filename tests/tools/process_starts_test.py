#!/usr/bin/env python3
"""The tests of the repository start processes only through their runners,
and the checker names each way around them in a small tree of its own."""
import os
import sys
import tempfile

ROOT = sys.argv[1]
sys.path.insert(0, os.path.join(ROOT, "tools"))
import process_starts  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixture_tree import write_tree  # noqa: E402


failures = []
found = process_starts.breaches(ROOT)
if found:
    failures.append("the tests start processes outside the runners:\n" + "\n".join(found))

# Each case: files, and the line the checker must print (None: clean).
CASES = [
    ({"tests/a_test.py": "from tool_run import run\nrun(['x'])\n"}, None),
    ({"tests/a_test.py": "import subprocess\n\nsubprocess.run(['x'], timeout=5)\n"},
     "tests/a_test.py:3: starts a process with subprocess.run, outside the runners"),
    ({"tests/a_test.py": "import subprocess as sp\nsp.Popen(['x'])\n"},
     "tests/a_test.py:2: starts a process with subprocess.Popen, outside the runners"),
    ({"tests/a_test.py": "from subprocess import check_output\n"},
     "tests/a_test.py:1: starts a process with subprocess.check_output, outside the runners"),
    ({"tests/a_test.py": "import os\nos.system('x')\nos.popen('y')\n"},
     "tests/a_test.py:3: starts a process with os.popen, outside the runners"),
    ({"tests/a_test.py": "import os\nos.execvp('x', ['x'])\n"},
     "tests/a_test.py:2: starts a process with os.execvp, outside the runners"),
    ({"tests/e2e/a_test.cpp": "// fork() in a comment, \"system(\" in a string\nint main() { return 0; }\n"}, None),
    ({"tests/e2e/a_test.cpp": "#include <unistd.h>\nvoid f() {\n  pid_t p = ::fork();\n}\n"},
     "tests/e2e/a_test.cpp:3: starts a process with fork, outside the runners"),
    ({"tests/e2e/a_test.cpp": "void f() { std::system(\"x\"); }\n"},
     "tests/e2e/a_test.cpp:1: starts a process with system, outside the runners"),
    ({"tests/e2e/a.hpp": "FILE* f = popen(\"x\", \"r\");\n"},
     "tests/e2e/a.hpp:1: starts a process with popen, outside the runners"),
    ({"tests/web/a.js": "const { spawn } = require(\"child_process\");\n"},
     "tests/web/a.js:1: starts a process with child_process, outside the runners"),
    # A start allowed by name must still have its time limit.
    ({"tests/compare/mutation_report_test.py": "import subprocess\nsubprocess.run(['npm'], timeout=300)\n"}, None),
    ({"tests/compare/mutation_report_test.py": "import subprocess\nsubprocess.run(['npm'])\n"},
     "tests/compare/mutation_report_test.py:2: subprocess.run without a timeout "
     "(allowed for: npm installs the report's schema package into the build folder)"),
    # The runners themselves may.
    ({"tests/compare/tool_run.py": "import subprocess\nsubprocess.Popen(['x'])\n"}, None),
]
for files, expected in CASES:
    with tempfile.TemporaryDirectory() as top:
        lines = process_starts.breaches(write_tree(top, files))
    if expected is None and lines:
        failures.append("%s: expected clean, got %r" % (sorted(files), lines))
    elif expected is not None and expected not in lines:
        failures.append("%s: expected %r, got %r" % (sorted(files), expected, lines))

for f in failures:
    print(f)
print("process starts: %d cases, %d failed" % (len(CASES) + 1, len(failures)))
sys.exit(1 if failures else 0)
