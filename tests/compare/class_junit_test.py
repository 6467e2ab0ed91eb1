#!/usr/bin/env python3
"""quorvel-compare --format junit read back by a reader of JUnit XML: the npm
package test-results-parser, which CI dashboards use to read test results,
installed with npm into CACHE_DIR at the first run and run under node.
Checked: each suite (a student in --class) read with 15 tests, as many
failed as the JSON gradebook has variants not told apart, a failed case for
exactly those, its message naming the closest dialogue when the gradebook
has one; and the document well formed for Python's own XML parser too.

Exits with 77 (not run, the reason on standard output) when npm, node or
the registry cannot be reached.

usage: class_junit_test.py BIN_DIR REPO_DIR CACHE_DIR
"""
import json
import os
import shutil
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tool_run import npm_package, run  # noqa: E402

SKIP = 77
PACKAGE = "test-results-parser@0.4"
READER = os.path.join("node_modules", "test-results-parser")

# Reads each file named on the command line as JUnit XML and prints what
# the package makes of it, as JSON.
READ = r"""
const { parse } = require("test-results-parser");
const out = process.argv.slice(1).map((file) => {
  const r = parse({ type: "junit", files: [file] });
  return { total: r.total, failed: r.failed, suites: r.suites.map((s) => ({
    name: String(s.name), total: s.total, failed: s.failed,
    cases: s.cases.map((c) => ({ name: c.name, status: c.status, failure: c.failure })) })) };
});
console.log(JSON.stringify(out));
"""


def reader(cache):
    node = shutil.which("node")
    if node is None:
        print("not run: node is not installed")
        sys.exit(SKIP)
    npm_package(cache, PACKAGE, os.path.join(READER, "package.json"))
    return node


def main():
    bin_dir, repo, cache = sys.argv[1:4]
    cache = os.path.abspath(cache)
    node = reader(cache)
    tool = os.path.join(os.path.abspath(bin_dir), "quorvel-compare")
    problems = []
    with tempfile.TemporaryDirectory() as work:
        cases = [("class", ["--class", "examples/class"]), ("one suite", ["examples/dialogues"]),
                 ("one dialogue", ["-e", r"10\n12\n0.3\n20\n\n"])]
        files, gradebooks = [], []
        for name, args in cases:
            status, out, err = run([tool, "-f", "junit"] + args, cwd=repo)
            if status not in (0, 1) or err:
                problems.append("%s: status %d, %r" % (name, status, err))
            try:
                root = ElementTree.fromstring(out)
                if root.tag != "testsuites" or any(s.tag != "testsuite" for s in root):
                    problems.append("%s: elements %r" % (name, [root.tag] + [s.tag for s in root]))
            except ElementTree.ParseError as e:
                problems.append("%s: not well formed: %s" % (name, e))
            path = os.path.join(work, "%d.xml" % len(files))
            with open(path, "wb") as f:
                f.write(out)
            files.append(path)
            # The same facts from the JSON formats: the gradebook of a class,
            # the gradescope document of a suite.
            if args[0] == "--class":
                _, out, _ = run([tool, "-f", "json"] + args, cwd=repo)
                gradebooks.append([json.loads(line) for line in out.decode().splitlines()[1:-1]])
            else:
                _, out, _ = run([tool, "-f", "gradescope"] + args, cwd=repo)
                doc = json.loads(out)
                gradebooks.append([{"student": args[-1] if len(args) == 1 else "quorvel-compare",
                                    "not_told_apart": [t["name"][8:12] for t in doc["tests"]
                                                       if t["status"] == "failed"],
                                    "closest": {t["name"][8:12]: "The closest," in t["output"] for t in doc["tests"]}}])
        status, out, err = run([node, "-e", READ] + files, timeout=50,
                               env=dict(os.environ, NODE_PATH=os.path.join(cache, "node_modules")))
        if status != 0:
            problems.append("the reader failed: %s" % err.decode()[-500:])
            read = []
        else:
            read = json.loads(out)
        for (name, _), result, rows in zip(cases, read, gradebooks):
            if [s["name"] for s in result["suites"]] != [r["student"] for r in rows]:
                problems.append("%s: suites %r" % (name, [s["name"] for s in result["suites"]]))
                continue
            if result["total"] != 15 * len(rows) or result["failed"] != sum(len(r["not_told_apart"]) for r in rows):
                problems.append("%s: %d tests, %d failed" % (name, result["total"], result["failed"]))
            for suite, row in zip(result["suites"], rows):
                failed = [c["name"][8:] for c in suite["cases"] if c["status"] == "FAIL"]
                if suite["total"] != 15 or failed != row["not_told_apart"] or \
                        any(c["status"] not in ("PASS", "FAIL") for c in suite["cases"]):
                    problems.append("%s %s: %r against %r" % (name, suite["name"], suite, row["not_told_apart"]))
                for c in suite["cases"]:
                    code = c["name"][8:]
                    closest = row["variants"][code]["closest"] if "variants" in row else None
                    wants_closest = closest is not None or row.get("closest", {}).get(code, False)
                    if c["status"] == "FAIL" and (not c["failure"].startswith("No dialogue tells it apart.") or
                                                  wants_closest != ("The closest," in c["failure"]) or
                                                  (closest and "The closest, %s," % closest not in c["failure"])):
                        problems.append("%s %s %s: failure %r" % (name, suite["name"], code, c["failure"]))
    for p in problems:
        print("FAILED " + p)
    print("junit: %d problems" % len(problems))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
