#!/usr/bin/env python3
"""Checks that the tests start processes only through their runners.

Every test that starts quorvel-compare or one of the programs does so through
the one runner of its language, which bounds the run's time and output and
kills its whole process group at the end: tests/compare/tool_run.py for
Python, tests/e2e/run_program.cpp for C++. Any other way of starting a
process under tests/ is a breach:

- Python: a call of subprocess (Popen, run, call, check_call, check_output,
  getoutput, getstatusoutput), os.system, os.popen, os.exec*, os.spawn*,
  os.posix_spawn*, os.fork, pty.spawn or pty.fork, asyncio's
  create_subprocess_*, or such a name imported on its own;
- C++: fork, vfork, clone, the exec family, popen, system, posix_spawn;
- JavaScript: the child_process module.

A few starts that run neither the tool nor a program are allowed by name in
ALLOWED below, each with its reason; those that run a command must give it
a time limit (a timeout argument).

    tools/process_starts.py [ROOT]    prints each breach and exits 1, or exits 0
"""
import ast
import os
import re
import sys

RUNNERS = {"tests/compare/tool_run.py", "tests/e2e/run_program.cpp"}

# (file, what it calls): why it may, and whether the call needs a timeout.
ALLOWED = {
    ("tests/compare/mutation_report_test.py", "subprocess.run"):
        ("npm installs the report's schema package into the build folder", True),
    ("tests/compare/mutation_report_test.py", "os.execv"):
        ("the test starts itself again under Debian's python3, which has python3-jsonschema", False),
    ("tests/exhaustive/sweep_runner.cpp", "fork"):
        ("the sweep's own workers, which run no program and die with the sweep", False),
}

PYTHON_CALLS = {
    "subprocess": {"Popen", "run", "call", "check_call", "check_output", "getoutput", "getstatusoutput"},
    "os": {"system", "popen", "fork", "forkpty", "execl", "execle", "execlp", "execlpe", "execv", "execve", "execvp",
           "execvpe", "spawnl", "spawnle", "spawnlp", "spawnlpe", "spawnv", "spawnve", "spawnvp", "spawnvpe",
           "posix_spawn", "posix_spawnp"},
    "pty": {"spawn", "fork"},
    "asyncio": {"create_subprocess_exec", "create_subprocess_shell"},
}
CPP_CALL = re.compile(r"(?<![\w.>:])(?:std::|::)?(fork|vfork|clone|clone3|execl|execlp|execle|execv|execvp|execvpe|"
                      r"execve|fexecve|popen|system|posix_spawn|posix_spawnp)\s*\(")
CPP_COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'', re.S)
JS_CHILD_PROCESS = re.compile(r"""(?:require\s*\(\s*|from\s+|import\s*\(\s*)["'](?:node:)?child_process["']""")


def python_starts(text):
    """(line, name called, has a timeout argument) of each start."""
    tree = ast.parse(text)
    # The modules under the names they are imported as.
    modules = {name: name for name in PYTHON_CALLS}
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            for alias in node.names:
                if alias.name in PYTHON_CALLS:
                    modules[alias.asname or alias.name] = alias.name
    found = []
    for node in ast.walk(tree):
        if isinstance(node, ast.ImportFrom) and node.module in PYTHON_CALLS:
            for alias in node.names:
                if alias.name in PYTHON_CALLS[node.module] or alias.name == "*":
                    found.append((node.lineno, "%s.%s" % (node.module, alias.name), False))
        elif isinstance(node, ast.Call) and isinstance(node.func, ast.Attribute) and \
                isinstance(node.func.value, ast.Name) and node.func.value.id in modules:
            module = modules[node.func.value.id]
            if node.func.attr in PYTHON_CALLS[module]:
                timed = any(k.arg == "timeout" for k in node.keywords)
                found.append((node.lineno, "%s.%s" % (module, node.func.attr), timed))
    return sorted(found)


def cpp_starts(text):
    # Comments and literals blanked, line ends kept, so that lines count.
    code = CPP_COMMENT_OR_TEXT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
    return [(code.count("\n", 0, m.start()) + 1, m.group(1), False) for m in CPP_CALL.finditer(code)]


def js_starts(text):
    return [(text.count("\n", 0, m.start()) + 1, "child_process", False) for m in JS_CHILD_PROCESS.finditer(text)]


def breaches(root):
    found = []
    for folder, dirs, files in os.walk(os.path.join(root, "tests")):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if rel in RUNNERS:
                continue
            if name.endswith(".py"):
                scan = python_starts
            elif name.endswith((".cpp", ".hpp", ".cc", ".h")):
                scan = cpp_starts
            elif name.endswith(".js"):
                scan = js_starts
            else:
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            try:
                starts = scan(text)
            except SyntaxError as e:
                found.append("%s:%s: cannot be read: %s" % (rel, e.lineno, e.msg))
                continue
            for line, call, timed in starts:
                allowed = ALLOWED.get((rel, call))
                if allowed is None:
                    found.append("%s:%d: starts a process with %s, outside the runners" % (rel, line, call))
                elif allowed[1] and not timed:
                    found.append("%s:%d: %s without a timeout (allowed for: %s)" % (rel, line, call, allowed[0]))
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = breaches(root)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
