#!/usr/bin/env python3
"""Runs every worked example of a manual page and compares what the page shows
with what the commands write.

usage: manual_examples_test.py BIN_DIR PAGE...

An example is a display (.EX to .EE) holding command lines that begin with
"$ ". Each command is run by bash in the folder above the page's (the top of the
source tree), with BIN_DIR first on PATH, its standard error joined to its
standard output; "echo $?" gives the status of the
command before it. The lines shown after a command, up to the next one, must
be what it writes, blanks at line ends aside; a line "..." stands for any
number of lines. A command line alone with bold text on the lines below it
is an interactive run: the bold texts are what the user types, one line
each, followed by one empty line (the final ENTER), and the terminal's echo
of each is put back after the text that stands before it on its line.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "compare"))
from tool_run import run, STDOUT  # noqa: E402

ESCAPES = [("\\-", "-"), ("\\(rs", "\\"), ("\\e", "\\"), ("\\(aq", "'"), ("\\&", ""), ("\\ ", " ")]
BOLD = re.compile(r"\\fB(.*?)\\f[PR]")


def plain(line):
    line = re.sub(r"\\f[BIRP]|\\f\(CR", "", line)
    for escape, text in ESCAPES:
        line = line.replace(escape, text)
    return line


def examples(page):
    """The displays of a page, each a list of its source lines."""
    blocks, block = [], None
    with open(page, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith(".EX"):
                block = []
            elif line.startswith(".EE"):
                blocks.append(block)
                block = None
            elif block is not None and not line.startswith((".", "'")):
                block.append(line)
    return blocks


def commands(block):
    """(command, source lines shown after it) for each "$ " line of a display."""
    found = []
    for line in block:
        text = plain(line)
        if text.startswith("$ "):
            found.append((text[2:], []))
        elif found:
            found[-1][1].append(line)
    return found


def with_echo(output, shown):
    """The output as a terminal shows it: each typed text after its prompt."""
    position = 0
    for line in shown:
        match = BOLD.search(line)
        if not match:
            continue
        prompt, typed = plain(line[: match.start()]), plain(match.group(1))
        at = output.find(prompt, position)
        if at < 0:
            return None
        at += len(prompt)
        output = output[:at] + typed + "\n" + output[at:]
        position = at + len(typed) + 1
    return output


def matches(shown, actual):
    """Whether the shown lines equal the actual ones, "..." matching any run."""
    if not shown:
        return not actual
    if shown[0] == "...":
        return any(matches(shown[1:], actual[k:]) for k in range(len(actual) + 1))
    return bool(actual) and shown[0] == actual[0] and matches(shown[1:], actual[1:])


def lines(text):
    result = [line.rstrip() for line in text.split("\n")]
    while result and not result[-1]:
        result.pop()
    while result and not result[0]:
        result.pop(0)
    return result


def main():
    bin_dir, pages = sys.argv[1], sys.argv[2:]
    env = dict(os.environ, PATH=os.path.abspath(bin_dir) + os.pathsep + os.environ.get("PATH", ""))
    checked = failed = 0
    for page in pages:
        top = os.path.dirname(os.path.dirname(os.path.abspath(page)))
        for block in examples(page):
            status = 0
            for command, shown in commands(block):
                typed = [plain(m.group(1)) for line in shown for m in [BOLD.search(line)] if m]
                if command == "echo $?":
                    output = "%d\n" % status
                else:
                    stdin = "".join(t + "\n" for t in typed) + "\n" if typed else ""
                    status, out, _ = run(["bash", "-c", command], stdin=stdin.encode(), env=env, cwd=top,
                                         stderr=STDOUT)
                    output = out.decode("latin-1")
                    if typed:
                        output = with_echo(output, shown) or output
                want = lines("\n".join(plain(line) for line in shown))
                got = lines(output)
                checked += 1
                if not matches(want, got):
                    failed += 1
                    print("%s: the example $ %s" % (os.path.basename(page), command))
                    print("  the page shows:\n    " + "\n    ".join(want))
                    print("  the command writes:\n    " + "\n    ".join(got))
    print("%d examples checked, %d differ" % (checked, failed))
    if checked == 0:
        print("no example found")
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
