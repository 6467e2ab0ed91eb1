#!/usr/bin/env python3
"""quorvel-compare as a user's script runs it: options, formats and exit
statuses, one table row per case. The tool runs in the top folder of the
source tree with relative names, so that no case depends on where the
repository sits.

usage: cli_test.py BIN_DIR REPO_DIR
"""
import itertools
import json
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tool_run import run  # noqa: E402

BASIC = r"10\n12\n0.3\n20\n\n"
BASIC_BYTES = b"10\n12\n0.3\n20\n\n"
HEAD = ("dialogue  0000  0010  0101  0111  1001  1011  1101  1111\n"
        "             0001  0011  0110  1000  1010  1100  1110\n")
BASIC_MARKS = ".  .  .  x  x  .  .  x  .  .  .  .  .  .  x"
# Lines past 80 columns wrap there, with a hanging indent.
BASIC_SUMMARY = "told apart: 4 of 15; not told apart: 0000 0001 0010 0110 0111 1001 1010 1011\n    1100 1101 1110\n"
EXAMPLES = "examples/dialogues"
# A folder made for each run, in place of this name: a search that finds
# something writes there, never into the source tree.
SCRATCH = "<scratch folder>"


def text(*lines):
    return "".join(line + "\n" for line in lines)


# (name, arguments, standard input, exit status, standard output: the exact
#  text, or a list of regular expressions it must match, standard error: a
#  list of expressions, each matching one of its lines, in order)
CASES = [
    ("inline dialogue", ["-e", BASIC], b"", 1, HEAD + text("-e 1      " + BASIC_MARKS) + BASIC_SUMMARY, []),
    ("long option", ["--dialogue=" + BASIC], b"", 1, [r"^-e 1 +\. +\. +\. +x"], []),
    ("standard input", ["-"], b"10\n12\n0.3\n20\n\n", 1, HEAD + text("-         " + BASIC_MARKS) + BASIC_SUMMARY, []),
    ("every variant told apart", [EXAMPLES], b"", 0, text(
        "dialogue                             0000  0010  0101  0111  1001  1011  1101  1111",
        "                                        0001  0011  0110  1000  1010  1100  1110",
        "examples/dialogues/basic             .  .  .  x  x  .  .  x  .  .  .  .  .  .  x",
        "examples/dialogues/last_price_row    .  .  .  x  x  .  .  .  .  .  .  .  x  .  .",
        "examples/dialogues/refused           x  x  .  x  x  .  x  .  x  .  .  x  x  x  .",
        "examples/dialogues/refused_each      x  .  x  x  x  .  .  .  .  .  .  x  x  .  .",
        "examples/dialogues/stride_too_small  .  .  .  x  x  x  .  x  .  x  x  x  .  .  x",
        # The analysis, shown for two dialogues or more.
        "apart by                             2     1!    5     1!    1!    1!    3     2",
        "                                        1!    5     1!    2     1!    3     1!",
        "redundant: 2 of 5: examples/dialogues/basic, examples/dialogues/last_price_row",
        "minimum: 3 of 5 tell apart the same variants: examples/dialogues/refused,",
        "    examples/dialogues/refused_each, examples/dialogues/stride_too_small",
        "told apart by the same dialogues: 0001 0111 1001 1110 | 0011 0101 |",
        "    0110 1010 1011 | 1000 1111",
        "never given different results: 0111 1110",
        "told apart: 15 of 15"), []),
    ("analysis of one dialogue, asked for", ["--analyse", "-e", BASIC], b"", 1,
     [r"\napart by  0     0     1!    0     0     0     0     1!\n             0     1!    0     1!    0     0     0\n"
      r"redundant: none\nminimum: 1 of 1 tell apart the same variants: -e 1\n"], []),
    ("analysis: dialogues that all fail the same way", ["-e", "x", "-e", "y"], b"", 1,
     [r"\nredundant: 2 of 2: -e 1, -e 2\nminimum: 0 of 2 tell apart the same variants\n",
      r"\ntold apart by the same dialogues:\n    0000 0001 0010 0011 0101 0110 0111 1000 1001 1010 1011 1100 1101 "
      r"1110 1111\nnever given different results: 0000 0001 0010 0011 0100 0101 0110 0111 1000 1001\n"
      r"    1010 1011 1100 1101 1110 1111\nwarning: the reference stopped before its table in 2 dialogues; only its\n"
      r"    dialogue is compared there\n"], []),
    ("analysis: csv", ["-f", "csv", "--analyse", EXAMPLES], b"", 0,
     [r"^record,program,other,dialogue,name,count\ntold_apart_by,0000,,,,2\n",
      r"\nonly_dialogue,0010,,4,examples/dialogues/refused_each,1\n",
      r"\nredundant,,,1,examples/dialogues/basic,\nredundant,,,2,examples/dialogues/last_price_row,\n"
      r"minimum,,,3,examples/dialogues/refused,\n",
      r"\ngroup,1000,1000,,,\ngroup,1111,1000,,,\nnever_separated,0111,0111,,,\nnever_separated,1110,0111,,,\n",
      r"\nseparated_by,0111,1110,,,0\nseparated_by,0111,1111,,,3\n"], []),
    # --find: what is wrong is said in one line before anything is searched.
    ("find: a folder that is a file", ["--find", EXAMPLES + "/basic"], b"", 2, "",
     [r"^quorvel-compare: --find: examples/dialogues/basic: Not a directory$"]),
    ("find: a folder in a file", ["--find", EXAMPLES + "/basic/sub"], b"", 2, "",
     [r"^quorvel-compare: --find: examples/dialogues/basic/sub: Not a directory$"]),
    ("find: no time", ["--find", "unused", "--budget", "0"], b"", 2, "",
     [r"^quorvel-compare: --budget: '0' is not a number of seconds above 0 and at most 86400$"]),
    ("find: a negative budget", ["--find", "unused", "--budget=-1"], b"", 2, "", [r"^quorvel-compare: --budget: '-1'"]),
    ("find: a huge budget", ["--find", "unused", "--budget", "1e30"], b"", 2, "", [r"--budget: '1e30'"]),
    ("find: a budget that is no number", ["--find", "unused", "--budget", "soon"], b"", 2, "", [r"--budget: 'soon'"]),
    ("find: a seed that is no number", ["--find", "unused", "--seed", "-3"], b"", 2, "",
     [r"^quorvel-compare: --seed: '-3' is not a whole number from 0 to 18446744073709551615$"]),
    # --seed and --budget are decimal, over their whole range.
    ("find: the largest seed", ["--find", SCRATCH, "--seed", "18446744073709551615", "-f", "json", EXAMPLES], b"", 0,
     [r'^\{"find":\{.*"seed":18446744073709551615,'], []),
    ("find: a seed past the largest", ["--find", "unused", "--seed", "18446744073709551616"], b"", 2, "",
     [r"^quorvel-compare: --seed: '18446744073709551616' is not a whole number from 0 to 18446744073709551615$"]),
    ("find: a hexadecimal seed", ["--find", "unused", "--seed", "0x10"], b"", 2, "",
     [r"^quorvel-compare: --seed: '0x10' is not a whole number from 0 to 18446744073709551615$"]),
    ("find: a hexadecimal budget", ["--find", "unused", "--budget", "0x10"], b"", 2, "",
     [r"^quorvel-compare: --budget: '0x10' is not a number of seconds in decimal digits \(as 60 or 2\.5\)$"]),
    ("find: a hexadecimal budget with an exponent", ["--find", "unused", "--budget=0x1p-3"], b"", 2, "",
     [r"^quorvel-compare: --budget: '0x1p-3' is not a number of seconds in decimal digits"]),
    ("find: a budget with an exponent after its fraction", ["--find", SCRATCH, "--budget", "1.5e3", EXAMPLES], b"", 2, "",
     [r"^quorvel-compare: --budget: '1\.5e3' is not a number of seconds in decimal digits \(as 60 or 2\.5\)$"]),
    ("find: a budget with a unit after its fraction", ["--find", SCRATCH, "--budget", "2.5s", EXAMPLES], b"", 2, "",
     [r"^quorvel-compare: --budget: '2\.5s' is not a number of seconds in decimal digits \(as 60 or 2\.5\)$"]),
    ("find: a budget with two points", ["--find", SCRATCH, "--budget", "2.5.1", EXAMPLES], b"", 2, "",
     [r"^quorvel-compare: --budget: '2\.5\.1' is not a number of seconds in decimal digits \(as 60 or 2\.5\)$"]),
    ("find: an infinite budget", ["--find", "unused", "--budget", "inf"], b"", 2, "", [r"--budget: 'inf' is not a"]),
    ("find: a budget that is not a number", ["--find", "unused", "--budget", "nan"], b"", 2, "",
     [r"--budget: 'nan' is not a"]),
    ("find: a budget with a fraction", ["--find", SCRATCH, "--budget", "2.5", EXAMPLES], b"", 0,
     "find: the dialogues given tell apart every variant; nothing to search for\n", []),
    ("find: with --show", ["--find", "unused", "--show"], b"", 2, "", [r"^quorvel-compare: --show cannot go with --find$"]),
    ("find: nothing to search for", ["--find", SCRATCH, EXAMPLES], b"", 0,
     "find: the dialogues given tell apart every variant; nothing to search for\n", []),
    ("operands in order", ["-e", "x", EXAMPLES + "/basic", "-e", BASIC], b"", 1,
     [r"\n-e 1 .*\nexamples/dialogues/basic +\. .*\n-e 2 "], []),
    ("operands after --", ["-e", BASIC, "--", EXAMPLES + "/basic", "-odd name"], b"", 2,
     [r"\n-e 1 .*\nexamples/dialogues/basic +\. .*\n"],
     [r"^quorvel-compare: -odd name: No such file or directory$"]),
    ("help", ["--help"], b"", 0, [r"^Usage: quorvel-compare \[OPTIONS\] PATH\.\.\."], []),
    ("help, short", ["-h"], b"", 0, [r"^Usage: "], []),
    ("version", ["--version"], b"", 0, "quorvel-compare 1.0.0\n", []),
    ("version, short", ["-V"], b"", 0, "quorvel-compare 1.0.0\n", []),
    ("no dialogue", [], b"", 2, "", [r"^quorvel-compare: no dialogue given"]),
    # A usage error stops before anything is compared.
    ("unknown option", ["--bogus", "-e", BASIC], b"", 2, "", [r"^quorvel-compare: --bogus: no such option$"]),
    ("misspelled option", ["--explian", "-e", BASIC], b"", 2, "",
     [r"^quorvel-compare: --explian: no such option \(did you mean --explain\?\)$"]),
    ("ambiguous option", ["--s", "-e", BASIC], b"", 2, "",
     [r"^quorvel-compare: --s: ambiguous \(--show, --strict, --seed, --stream\)$"]),
    # The search's budget in dialogues, its log and its lists of values.
    ("find: no dialogues", ["--find", "unused", "--budget-dialogues", "0"], b"", 2, "",
     [r"^quorvel-compare: --budget-dialogues: '0' is not a count of dialogues from 1 to 1000000000000$"]),
    ("find: a log without a search", ["--log", "unused", "-e", BASIC], b"", 2, "",
     [r"^quorvel-compare: --log goes only with --find$"]),
    ("find: lists without a search", ["--values", "none", "-e", BASIC], b"", 2, "",
     [r"^quorvel-compare: --values goes only with --find$"]),
    ("find: lists from a missing file", ["--find", "unused", "--values", "no/such"], b"", 2, "",
     [r"^quorvel-compare: --values: no/such: No such file or directory$"]),
    ("find: lists from a folder", ["--find", "unused", "--values", EXAMPLES], b"", 2, "",
     [r"^quorvel-compare: --values: examples/dialogues: Is a directory$"]),
    ("find: lists from a file of another form", ["--find", "unused", "--values", EXAMPLES + "/basic"], b"", 2, "",
     [r"^quorvel-compare: --values: examples/dialogues/basic: line 1: a value before the first \[list\]$"]),
    ("find: a log that cannot be written", ["--find", "unused", "--log", "no/such/log"], b"", 2, "",
     [r"^quorvel-compare: --log: no/such/log: No such file or directory$"]),
    # --stream reads its dialogues from standard input and answers in JSON.
    ("stream: with a dialogue", ["--stream", "-e", BASIC], b"", 2, "",
     [r"^quorvel-compare: --stream reads standard input and writes JSON Lines: it cannot go with a dialogue$"]),
    ("stream: with --find", ["--stream", "--find", "unused"], b"", 2, "", [r"it cannot go with --find$"]),
    ("stream: with csv", ["--stream", "-f", "csv"], b"", 2, "", [r"it cannot go with --format$"]),
    ("stream: nothing in", ["--stream", "-f", "json"], b"", 1,
     [r'^\{"version":1,.*\n\{"summary":\{"dialogues":0,"told_apart":\[\],.*"troubles":0,"reference_stopped":0,"exit_status":1\}\}\n$'], []),
    ("unknown short option", ["-q", "-e", BASIC], b"", 2, "", [r"^quorvel-compare: -q: no such option$"]),
    ("a value to an option that takes none", ["--strict=x", "-e", BASIC], b"", 2, "",
     [r"^quorvel-compare: --strict: takes no value$"]),
    ("a value to --explain", ["--explain=1", "-e", BASIC], b"", 2, "", [r"^quorvel-compare: --explain: takes no value$"]),
    ("bad format", ["--format", "xml", "-e", BASIC], b"", 2, "",
     [r"^quorvel-compare: --format: 'xml' is not text, csv, json, html, mutation-testing, gradescope or junit$"]),
    ("bad row limit", ["--max-rows", "-5", "-e", BASIC], b"", 2, "", [r"--max-rows: '-5' is not a count of rows$"]),
    ("row limit without its value", ["-e", BASIC, "-m"], b"", 2, "", [r"^quorvel-compare: -m: needs a value$"]),
    ("bad jobs", ["-j", "0", "-e", BASIC], b"", 2, "", [r"^quorvel-compare: -j: '0' is not a number from 1 to 64$"]),
    # What the user typed is shown with its control bytes escaped, as paths
    # are: a usage line never sets a terminal's title nor clears its screen.
    ("a control sequence in a value", ["--seed=\x1b]0;x\x07", "--find", "unused"], b"", 2, "",
     [r"^quorvel-compare: --seed: '\\x1b\]0;x\\x07' is not a whole number"]),
    ("a control sequence in an option's name", ["--\x1b[2Jx", "-e", BASIC], b"", 2, "",
     [r"^quorvel-compare: --\\x1b\[2Jx: no such option$"]),
    ("a control byte as a short option", ["-\x1b", "-e", BASIC], b"", 2, "", [r"^quorvel-compare: -\\x1b: no such option$"]),
    ("a control sequence as a format", ["-f", "\x1b[31mred", "-e", BASIC], b"", 2, "",
     [r"^quorvel-compare: -f: '\\x1b\[31mred' is not text, csv"]),
    ("a title without a page", ["--title", "x", "-e", BASIC], b"", 2, "", [r"^quorvel-compare: --title goes with --format html$"]),
    ("a title without its value", ["-f", "html", "-e", BASIC, "--title"], b"", 2, "",
     [r"^quorvel-compare: --title: needs a value$"]),
    ("standard input twice", ["-", "-"], b"1\n", 2, "", [r"^quorvel-compare: '-' \(standard input\) is named twice$"]),
    # Standard input is known by what it is, not by its name: under another
    # name it is refused as '-' twice is, before anything is compared.
    ("standard input beside '-' under another name", ["-", "/dev/stdin"], BASIC_BYTES, 2, "",
     [r"^quorvel-compare: '/dev/stdin' \(standard input\) is named twice, first as '-'$"]),
    ("standard input under two other names", ["/dev/fd/0", "/proc/self/fd/0"], BASIC_BYTES, 2, "",
     [r"^quorvel-compare: '/proc/self/fd/0' \(standard input\) is named twice, first as '/dev/fd/0'$"]),
    ("standard input under one other name twice", ["-e", BASIC, "/dev/stdin", "/dev/stdin"], BASIC_BYTES, 2, "",
     [r"^quorvel-compare: '/dev/stdin' \(standard input\) is named twice$"]),
    ("'-' after standard input under another name", ["/proc/self/fd/0", "-"], BASIC_BYTES, 2, "",
     [r"^quorvel-compare: '-' \(standard input\) is named twice, first as '/proc/self/fd/0'$"]),
    ("standard input under another name, once", ["/dev/stdin"], BASIC_BYTES, 1,
     [r"\n/dev/stdin  \.  \.  \.  x  x  \.  \.  x  \.  \.  \.  \.  \.  \.  x\n"], []),
    ("show, not a code", ["--show=1", "-e", BASIC], b"", 2, "", [r"^quorvel-compare: --show: '1' is not a program code$"]),
    ("show with json", ["--show", "-f", "json", "-e", BASIC], b"", 2, "",
     [r"^quorvel-compare: --show writes text: it cannot go with --format json$"]),
    ("diff of the reference", ["--diff", "0100", "-e", BASIC], b"", 2, "",
     [r"^quorvel-compare: --diff: '0100' is not the code of a variant$"]),
    # A missing path is trouble, and the rest is still compared.
    ("missing path, the rest compared", ["/nonexistent/d", "-e", BASIC], b"", 2, [r"\n-e 1 "],
     [r"^quorvel-compare: /nonexistent/d: No such file or directory$"]),
    ("explain: a line, each side named", ["-x", "-e", BASIC], b"", 1,
     [r"\n    0101 line 9\n      0100 \|       10\.00             2\.00               12\.00\n"
      r"      0101 \|       10\.00             2\.00             12\.00\n",
      r"\n    1000 line 16\n      0100 \|Press ENTER to finish the program\.\n"], []),
    ("explain: how each side ended", ["-x", "-e", r"10\n12\n0\n20\n\n"], b"", 1,
     [r"\n-e 1 +x +x +\. +x .*  reference: End_Error before its table\n",
      r"\n    0000 ends: 0100 End_Error, exit status 1; 0000 complete, exit status 0\n",
      r"\nwarning: the reference stopped before its table in 1 dialogue; only its dialogue\n    is compared there\n"],
     []),
    # 0110 and 1100 stop inside line 4, after its second prompt: the line
    # differs there, it does not end after line 3.
    ("explain: a line two variants stop inside", ["-x", "-e", r"21474834,5\n21474839\n450\n1729\n1\n100.000001\n100"],
     b"", 1,
     [r"\n    0110 line 4\n"
      r"      0100 \|Enter first price: Enter last price: Enter stride: Enter tax percent: "
      r"ERROR: Tax percentage must be in interval \[0, 100\]\n"
      r"      0110 \|Enter first price: Enter last price: \n"
      r"    0110 ends: 0100 complete, exit status 0;\n"
      r"               0110 Check_Error at line 39, exit status 1\n"
      r"    0111 line 4\n",
      r"\n    1100 line 4\n"
      r"      0100 \|Enter first price: Enter last price: Enter stride: Enter tax percent: "
      r"ERROR: Tax percentage must be in interval \[0, 100\]\n"
      r"      1100 \|Enter first price: Enter last price: \n"
      r"    1100 ends: 0100 complete, exit status 0;\n"
      r"               1100 Check_Error at line 38, exit status 1\n"
      r"    1110 line 4\n"], []),
    ("explain: a line one output stops inside", ["--explain", "-e", r"-1\n5\n1\n10\n\n"], b"", 1,
     [r"\n    0000 line 4\n      0100 \|Enter first price: ERROR: First price must be at least 0 \(zero\) SEK\n"
      r"      0000 \|Enter first price: Enter last price: Enter stride: Enter tax percent: \n"], []),
    # Either run cut marks the variant: here the reference is cut.
    ("explain: one run cut, and nothing more", ["-x", "-m", "5", "-e", r"0\n1e6\n0.01\n10\n\n"], b"", 1,
     HEAD + text(
         "-e 1      .c .c .c xc xc xc .c .c .c .c .c .c .c .c .c  reference: cut after 5 rows",
         "    0011 line 9",
         "      0100 |        0.00             0.00                0.00",
         "      0011 |Press ENTER to finish the program.",
         "    0011 ends: 0100 cut after 5 rows; 0011 complete, exit status 0",
         "    0101 line 9",
         "      0100 |        0.00             0.00                0.00",
         "      0101 |        0.00             0.00              0.00",
         "    0110 line 14",
         "      0100 |        0.05             0.00                0.05",
         "      0110 |        0.05             0.01                0.06",
         "told apart: 3 of 15; not told apart: 0000 0001 0010 0111 1000 1001 1010 1011",
         "    1100 1101 1110 1111"), []),
    ("explain: a difference past the kept prefix", ["-x", "-e", r"0\n1000\n0.01\n5\n\n"], b"", 1,
     [r"\n    1000 line 99943\n      0100 \|Press ENTER to finish the program\.\n"
      r"      1000 \|     1000\.00            50\.00             1050\.00\n"], []),
    ("explain: lines that run past the kept prefix, whole", ["-x", "-e", r"-1\n0\n1305\n1\n20\n\n"], b"", 1,
     [r"\n    1101 line 1315\n      0100 \|     1305\.00           261\.00             1566\.00\n"
      r"      1101 \|Press ENTER to finish the program\.\n"], []),
    ("explain: a long line, cut with a mark", ["-x", "-e", r"-1\n" * 40 + r"1\n2\n1\n10\n\n"], b"", 1,
     [r"\n    1100 line 4\n      0100 \|Enter first price: ERROR: First price must be at least 0 \(zero\) SEK\n"
      r"      1100 \|(Enter first price: ){10}Enter firs…\n"], []),
    ("explain: two endings too long for a line, one under the other", ["-x", "-e", r"10\n12\n1e10\n5\n\n"], b"", 1,
     [r"\n    0110 ends: 0100 complete, exit status 0;\n               0110 Check_Error at line 49, exit status 1\n"], []),
    ("no row limit", ["-m", "0", "-e", r"0\n2000\n0.01\n10\n\n"], b"", 1, [r"\n-e 1 +\. +\. "], []),
    # A table of exactly as many rows as the limit is whole: the closing line
    # after it is no row.
    # Only 1000 and 1111, which write one row more, are cut.
    ("a table of exactly the row limit", ["-m", "7", "-e", BASIC], b"", 1,
     HEAD + text("-e 1      .  .  .  x  x  .  .  xc .  .  .  .  .  .  xc") + BASIC_SUMMARY, []),
    ("a table of exactly the row limit, csv", ["-m", "7", "-f", "csv", "-e", BASIC], b"", 1,
     [r"\n-e 1,0100,reference,complete,,0,599,,,,\n", r"\n-e 1,0101,told_apart,complete,,0,585,line,9,",
      r"\n-e 1,1000,told_apart,cut,,,614,line,16,"], []),
    ("a table of one row more than the limit", ["-m", "6", "-e", BASIC], b"", 1,
     [r"\n-e 1      \.c \.c \.c xc xc .*  reference: cut after 6 rows\n"], []),
    ("a table of exactly the default row limit", ["-f", "csv", "-e", r"1\n200000\n1\n0\n\n"], b"", 1,
     [r"\n-e 1,0100,reference,complete,,0,\d+,,,,\n"], []),
    ("strict: nothing more with this reference", ["--strict", "-e", BASIC], b"", 1,
     HEAD + text("-e 1      " + BASIC_MARKS) + BASIC_SUMMARY, []),
    ("show", ["--show", "-e", BASIC], b"", 1,
     [r"^dialogue .*\n.*\n==> -e 1 <==\n--- quorvel_0000\n\nINPUT PART\n",
      r"\n--- quorvel_0100 \(reference\)\n\nINPUT PART\n==========\nEnter first price: Enter last price: "
      r"Enter stride: Enter tax percent: \nTAX TABLE\n",
      r"Press ENTER to finish the program\.\n--- quorvel_0100: complete, exit status 0\n",
      r"\n-e 1 +\. +\. +\. +x"], []),
    ("show two programs", ["--show=0100,1101", "-e", r"-1\n"], b"", 1, text(
        "dialogue  0000  0010  0101  0111  1001  1011  1101  1111",
        "             0001  0011  0110  1000  1010  1100  1110",
        "==> -e 1 <==",
        "--- quorvel_0100 (reference)",
        "",
        "INPUT PART",
        "==========",
        "Enter first price: ERROR: First price must be at least 0 (zero) SEK",
        "Enter first price: ",
        "--- quorvel_0100: End_Error, exit status 1",
        "--- quorvel_1101",
        "",
        "INPUT PART",
        "==========",
        "Enter first price: ERROR: First price must be at least 0 (zero) SEK",
        "Enter first price: ",
        "--- quorvel_1101: End_Error, exit status 1",
        "-e 1      x  .  .  x  .  .  .  .  .  .  .  x  .  .  .  reference: End_Error before its table",
        "    0000 line 4",
        "      0100 |Enter first price: ERROR: First price must be at least 0 (zero) SEK",
        "      0000 |Enter first price: Enter last price: ",
        "    0011 line 4",
        "      0100 |Enter first price: ERROR: First price must be at least 0 (zero) SEK",
        "      0011 |Enter first price: Enter last price: ",
        "    1100 line 4",
        "      0100 |Enter first price: ERROR: First price must be at least 0 (zero) SEK",
        "      1100 |Enter first price: Enter first price: ",
        "warning: the reference stopped before its table in 1 dialogue; only its dialogue",
        "    is compared there",
        "told apart: 3 of 15; not told apart: 0001 0010 0101 0110 0111 1000 1001 1010",
        "    1011 1101 1110 1111"), []),
    ("diff: side by side", ["--diff", "1101", EXAMPLES + "/last_price_row"], b"", 1, text(
        "dialogue                           0000  0010  0101  0111  1001  1011  1101  1111",
        "                                      0001  0011  0110  1000  1010  1100  1110",
        "examples/dialogues/last_price_row  .  .  .  x  x  .  .  .  .  .  .  .  x  .  .",
        "==> examples/dialogues/last_price_row <==",
        "  line  0100 (reference)                                   |  1101",
        "    16         13.50             1.35               14.85  |         13.50             1.35               14.85",
        "    17         14.00             1.40               15.40  |         14.00             1.40               15.40",
        "    18         14.50             1.45               15.95  |         14.50             1.45               15.95",
        ">   19         15.00             1.50               16.50  |  Press ENTER to finish the program.",
        "        ^                                                  |  ^",
        "    20  Press ENTER to finish the program.                 |",
        "  ends  complete, exit status 0                            |  complete, exit status 0",
        "told apart: 3 of 15; not told apart: 0000 0001 0010 0110 0111 1000 1001 1010",
        "    1011 1100 1110 1111"), []),
    ("escapes", ["-e", r"\x31\x30\n12\n0.3\n20\n\n"], b"", 1,
     HEAD + text("-e 1      " + BASIC_MARKS) + BASIC_SUMMARY, []),
    ("one job", ["-j", "1", EXAMPLES], b"", 0, [r"told apart: 15 of 15\n$"], []),
    ("the reference stops before its table (CRLF)", ["-"], b"10\r\n\r\n12\r\n0.5\r\n25\r\n\r\n", 1,
     HEAD + text("-         .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  reference: Data_Error before its table",
                 "warning: the reference stopped before its table in 1 dialogue; only its dialogue",
                 "    is compared there",
                 "told apart: 0 of 15; not told apart: 0000 0001 0010 0011 0101 0110 0111 1000",
                 "    1001 1010 1011 1100 1101 1110 1111"), []),
    ("csv", ["--format", "csv", "-e", BASIC], b"", 1,
     [r"^dialogue,program,verdict,ending,place,exit_status,bytes,difference,line,reference_text,program_text\n"
      r"-e 1,0000,agrees,complete,,0,599,,,,\n",
      r"\n-e 1,0100,reference,complete,,0,599,,,,\n",
      r"\n-e 1,0101,told_apart,complete,,0,585,line,9,       10\.00             2\.00               12\.00,"
      r"       10\.00             2\.00             12\.00\n"], []),
    ("csv: a failure", ["-f", "csv", "-e", r"-1\nx"], b"", 1,
     [r"\n-e 1,0100,reference,Data_Error,,1,\d+,,,,\n", r"\n-e 1,0000,told_apart,Data_Error,,1,60,line,4,Enter first price: ERROR: First price must be at least 0 \(zero\) SEK,Enter first price: Enter last price: \n"], []),
]


def check_json(tool, repo):
    """Every line one JSON object: the head with its version, a record per
    dialogue with sixteen runs, the summary."""
    status, out, _ = run([tool, "--format", "json", EXAMPLES, "-e", r"10\n12\n1e10\n5\n\n"], cwd=repo)
    records = [json.loads(line) for line in out.decode().splitlines()]
    problems = []
    head, summary = records[0], records[-1]
    if head.get("version") != 1 or head.get("reference") != "0100" or len(head.get("variants", [])) != 15:
        problems.append("json head: %r" % head)
    if summary.get("summary", {}).get("exit_status") != status or summary["summary"]["dialogues"] != 6:
        problems.append("json summary: %r (status %d)" % (summary, status))
    for r in records[1:-1]:
        runs = r["runs"]
        if len(runs) != 16 or [x["verdict"] for x in runs].count("reference") != 1:
            problems.append("json record: %r" % r)
        for x in runs:
            if x["verdict"] != "reference" and (x["verdict"] == "agrees") != (x["difference"] is None):
                problems.append("json verdict without its difference: %r" % x)
    return problems


def check_json_analysis(tool, repo):
    """The analysis in the JSON summary: dialogues by their number."""
    _, out, _ = run([tool, "-f", "json", EXAMPLES], cwd=repo)
    analysis = json.loads(out.decode().splitlines()[-1])["summary"]["analysis"]
    want = {"redundant": [1, 2], "minimum": [3, 4, 5], "never_separated": [["0111", "1110"]],
            "groups": [["0001", "0111", "1001", "1110"], ["0011", "0101"], ["0110", "1010", "1011"], ["1000", "1111"]]}
    problems = ["json analysis %s: %r" % (k, analysis.get(k)) for k, v in want.items() if analysis.get(k) != v]
    if analysis["told_apart_by"]["0011"] != 5 or analysis["only_dialogue"] != {
            "0001": 3, "0010": 4, "0110": 5, "0111": 3, "1001": 3, "1010": 5, "1011": 5, "1110": 3}:
        problems.append("json analysis counts: %r" % analysis)
    pairs = {(a, b): n for a, b, n in analysis["separated_by"]}
    if len(pairs) != 120 or pairs.get(("0111", "1110")) != 0 or pairs.get(("0011", "0100")) != 5:
        problems.append("json analysis pairs: %r" % analysis["separated_by"][:5])
    return problems


def check_csv_pairs(tool, repo):
    """The analysis in CSV: a separated_by row for each of the 120 pairs of
    two different programs, once, and none of a program with itself."""
    _, out, _ = run([tool, "-f", "csv", "--analyse", EXAMPLES], cwd=repo)
    rows = [line.split(",") for line in out.decode().splitlines() if line.startswith("separated_by,")]
    pairs = [(row[1], row[2]) for row in rows]
    codes = ["%04d" % int(bin(k)[2:]) for k in range(16)]
    problems = []
    if len(rows) != 120:
        problems.append("csv analysis: %d separated_by rows, expected 120" % len(rows))
    if [p for p in pairs if p[0] == p[1]]:
        problems.append("csv analysis: a program separated from itself: %r" % [p for p in pairs if p[0] == p[1]][:3])
    if sorted(pairs) != list(itertools.combinations(codes, 2)):
        problems.append("csv analysis: pairs %r" % pairs[:5])
    return problems


def check_control_bytes(tool):
    """A dialogue whose name and bytes hold a tab and other control bytes:
    every JSON report parses as strict JSON, and gives back the name as
    shown (escaped) and, in the mutation report, the dialogue's text with
    its tabs and line ends as they are."""
    name = b"tab\there\x01\x1b"
    data = b"10\n12\t\n0.3\x01\n20\x1b\n\n"
    shown_name = r"tab\x09here\x01\x1b"
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp.encode(), name), "wb") as f:
            f.write(data)
        for form in ("json", "mutation-testing"):
            _, out, _ = run([tool, "-f", form, name], cwd=tmp)
            try:
                records = [json.loads(line) for line in out.decode("utf-8").splitlines()]
            except ValueError as e:
                problems.append("%s with a tab: %s: %r" % (form, e, out[:300]))
                continue
            if form == "json" and records[1].get("dialogue") != shown_name:
                problems.append("json name with a tab: %r" % records[1].get("dialogue"))
            if form == "mutation-testing" and records[0]["testFiles"].get(shown_name, {}).get("source") != \
                    "10\n12\t\n0.3\\x01\n20\\x1b\n\n":
                problems.append("mutation report with a tab: %r" % records[0]["testFiles"])
    return problems


def check_names(tool):
    """Names as every format writes them: quoted in CSV and JSON, bytes that
    are not UTF-8 (an overlong form among them) escaped, columns of text
    aligned for names of several bytes a character."""
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        for name in [b'a"b,c', b"x\xc0\xafy", "é".encode(), "日本".encode(), b"ab"]:
            with open(os.path.join(tmp.encode(), name), "wb") as f:
                f.write(b"10\n12\n0.3\n20\n\n")
        _, csv, _ = run([tool, "-f", "csv", "a\"b,c"], cwd=tmp)
        if not csv.decode().splitlines()[1].startswith('"a""b,c",0000,'):
            problems.append("csv name: %r" % csv[:200])
        for args in (["a\"b,c"], [b"x\xc0\xafy"]):
            _, out, _ = run([tool, "-f", "json"] + args, cwd=tmp)
            try:
                names = [json.loads(line).get("dialogue") for line in out.decode("utf-8").splitlines()]
            except ValueError as e:
                problems.append("json with the name %r: %s" % (args, e))
                continue
            want = 'a"b,c' if args[0] == 'a"b,c' else r"x\xc0\xafy"
            if want not in names:
                problems.append("json name %r: %r" % (want, names))
        _, out, _ = run([tool, b"x\xc0\xafy", "é", "日本", "ab"], cwd=tmp)
        lines = out.decode("utf-8").splitlines()
        if lines[2] != r"x\xc0\xafy  .  .  .  x  x  .  .  x  .  .  .  .  .  .  x":
            problems.append("text name not UTF-8: %r" % lines[2])
        # Two code points of the wide script take four columns; the column
        # is as wide as the widest name as shown, x\xc0\xafy of ten.
        marks = [line.index(".") + (2 if name == "日本" else 0) for line, name in zip(lines[3:6], ["é", "日本", "ab"])]
        if marks != [12, 12, 12]:
            problems.append("text columns not aligned: %r" % lines)
    return problems


# Characters that reorder or hide what follows them on a terminal: the bidi
# controls, the line and paragraph separators, the zero-width characters and
# the byte-order mark.
INVISIBLE = [0x061C, 0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0x2028, 0x2029, 0x202A, 0x202B, 0x202C, 0x202D,
             0x202E, 0x2060, 0x2066, 0x2067, 0x2068, 0x2069, 0xFEFF]


def check_invisible_names(tool):
    """A name that holds a bidi control or an invisible character is written
    with it escaped as \\xHH bytes, as other controls are, wherever text
    shows it (the table, the analysis, a trouble line, a usage line); CSV
    and JSON keep the exact name."""
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        names = ["a%sb" % chr(u) for u in INVISIBLE]
        for name in names:
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(b"10\n12\n0.3\n20\n\n")
        escaped = lambda name: "".join(  # noqa: E731
            "".join("\\x%02x" % b for b in c.encode()) if ord(c) in INVISIBLE else c for c in name)
        _, out, _ = run([tool] + names + ["missing\u202e"], cwd=tmp)
        shown = out.decode("utf-8")
        # Split at line ends alone: splitlines() also splits at U+2028 and U+2029.
        rows = [line.split(" ", 1)[0] for line in shown.split("\n")[2:2 + len(names)]]
        if rows != [escaped(n) for n in names]:
            problems.append("text names: %r" % rows[:4])
        if any(chr(u) in shown for u in INVISIBLE):
            problems.append("text: an invisible character written raw: %r" % shown.encode("ascii", "backslashreplace"))
        _, _, err = run([tool, "missing\u202e"], cwd=tmp)
        if err != b"quorvel-compare: missing\\xe2\\x80\\xae: No such file or directory\n":
            problems.append("trouble line: %r" % err)
        _, _, err = run([tool, "--format", "\u2066x"], cwd=tmp)
        if err != b"quorvel-compare: --format: '\\xe2\\x81\\xa6x' is not text, csv, json, html, mutation-testing, gradescope or junit\n":
            problems.append("usage line: %r" % err)
        _, out, _ = run([tool, "-f", "json"] + names, cwd=tmp)
        got = [json.loads(line).get("dialogue") for line in out.decode("utf-8").split("\n")[1:-2]]
        if got != names:
            problems.append("json names: %r" % got[:4])
        _, out, _ = run([tool, "-f", "csv"] + names, cwd=tmp)
        got = sorted({line.split(",", 1)[0] for line in out.decode("utf-8").split("\n")[1:] if line})
        if got != sorted(names):
            problems.append("csv names: %r" % got[:4])
    return problems


def check_lines_fit(tool, repo):
    """Every line of a text report after the table fits 80 columns, wrapped
    with a hanging indent, but for a name too long for any line, which
    widens its own line and is never broken."""
    problems = []
    texts = [open(os.path.join(repo, EXAMPLES, n), "rb").read() for n in sorted(os.listdir(os.path.join(repo, EXAMPLES)))]
    with tempfile.TemporaryDirectory() as tmp:
        os.mkdir(os.path.join(tmp, "d"))
        names = ["a dialogue with a name of some length, %02d" % i for i in range(12)] + ["0" + "z" * 89]
        for i, name in enumerate(names):
            with open(os.path.join(tmp, "d", name), "wb") as f:
                f.write(texts[i % len(texts)] if i < 10 else b"x")
        _, out, _ = run([tool, "-x", "d"], cwd=tmp)
        lines = out.decode().split("\n")
        after = lines[lines.index(next(l for l in lines if l.startswith("apart by"))) + 2:]
        shown = {os.path.join("d", n) for n in names}
        for line in after:
            if len(line) > 80 and line.strip().rstrip(",") not in shown:
                problems.append("a line of %d columns: %r" % (len(line), line))
        if not any(line == "    d/0" + "z" * 89 + "," for line in after):
            problems.append("the long name not on a line of its own: %r" % after)
        if not any(line.startswith("    ") for line in after):
            problems.append("nothing wrapped: %r" % after)
    return problems


def check_links_in_a_folder(tool):
    """A file of a folder is one dialogue by its device and inode: a hard
    link or a symbolic link to it in the same folder names it again, and it
    is judged once, under its first name."""
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, "a"), "wb") as f:
            f.write(BASIC_BYTES)
        with open(os.path.join(tmp, "d"), "wb") as f:
            f.write(b"x")
        os.link(os.path.join(tmp, "a"), os.path.join(tmp, "b"))
        os.symlink("a", os.path.join(tmp, "c"))
        code, out, err = run([tool, "-f", "csv", tmp])
        names = sorted({line.split(",", 1)[0] for line in out.decode().splitlines()[1:]})
        if code != 1 or err or names != [os.path.join(tmp, "a"), os.path.join(tmp, "d")]:
            problems.append("links in a folder: status %d, %r, %r" % (code, names, err))
    return problems


def check_standard_input_file(tool, repo):
    """A regular file on standard input is standard input under its own
    path too: named beside '-' it is named twice, alone it is judged."""
    basic = os.path.join(EXAMPLES, "basic")
    problems = []
    with open(os.path.join(repo, basic), "rb") as f:
        code, out, err = run([tool, "-", basic], stdin=f, cwd=repo)
    want = ("quorvel-compare: '%s' (standard input) is named twice, first as '-'\n" % basic).encode()
    if code != 2 or out or err != want:
        problems.append("a file on standard input, named beside '-': status %d, %r, %r" % (code, out[:200], err))
    with open(os.path.join(repo, basic), "rb") as f:
        code, out, err = run([tool, basic], stdin=f, cwd=repo)
    if code != 1 or err or ("\n%s  .  .  .  x  x" % basic).encode() not in out:
        problems.append("a file on standard input, named once: status %d, %r, %r" % (code, out[:300], err))
    return problems


def check_find_folders(tool):
    """--find proves its folder can be written before it searches: an
    unwritable folder (even for root), a file-size limit and a full disk
    fail at once, with nothing searched; a dangling symbolic link says what
    it is. The search would otherwise take its budget first."""
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        os.symlink("nowhere", os.path.join(tmp, "link"))
        mounted = os.path.join(tmp, "full")
        os.mkdir(mounted)
        fill = 'mount -t tmpfs -o size=4k none "$1" && head -c 4096 /dev/zero >"$1/fill" && exec "$0" --find "$1" ' \
               '--budget 2'
        cases = [
            ("unwritable", [tool, "--find", "/sys/kernel", "--budget", "2"], {},
             b"quorvel-compare: --find: /sys/kernel: cannot write: Permission denied\n"),
            ("a dangling link", [tool, "--find", os.path.join(tmp, "link"), "--budget", "2"], {},
             ("quorvel-compare: --find: %s/link: a symbolic link to 'nowhere', which is missing\n" % tmp).encode()),
            # Its line through the pipe of standard output: no file can take it.
            ("a file-size limit", ["sh", "-c", 'ulimit -f 0 && exec "$0" --find "$1" --budget 2 2>&1', tool,
                                   os.path.join(tmp, "limited")], {}, None),
            ("a full disk", ["unshare", "--mount", "sh", "-c", fill, tool, mounted], {},
             ("quorvel-compare: --find: %s: cannot write: No space left on device\n" % mounted).encode()),
        ]
        for name, argv, popen, want in cases:
            code, out, err = run(argv, **popen)
            if name == "a full disk" and code != 2 and not out:
                continue  # unshare runs only with the rights for it
            if want is None:
                out, err, want = err, out, ("quorvel-compare: --find: %s/limited: cannot write: File too large\n"
                                            % tmp).encode()
            if code != 2 or out or err != want:
                problems.append("find, %s: status %d, %r, %r" % (name, code, out[:200], err))
        if os.listdir(os.path.join(tmp, "limited")):
            problems.append("find, a file-size limit: %r left" % os.listdir(os.path.join(tmp, "limited")))
    return problems
# Files of value lists at their limits: (what, the file's bytes, the error
# after "--values: FILE: ", or None when the file is taken).
VALUE_FILE_CASES = [
    ("4096 values in one list", b"[round]\n" + b"5\n" * 4096, None),
    ("4097 values in one list", b"[round]\n" + b"5\n" * 4097, "line 4098: more than 4096 values in one list"),
    ("4096 values in each of two lists", b"[round]\n" + b"5\n" * 4096 + b"[huge]\n" + b"9\n" * 4096, None),
    ("4097 empty values", b"[zero]\n" + b"\n" * 4097, "line 4098: more than 4096 values in one list"),
    ("a value of 200 bytes", b"[tiny]\n" + b"1" * 200 + b"\n", None),
    ("a value of 201 bytes", b"[tiny]\n" + b"1" * 201 + b"\n", "line 2: a value longer than 200 bytes"),
    ("a value of 201 bytes at the end, with no line end", b"[tiny]\n0\n" + b"1" * 201,
     "line 3: a value longer than 200 bytes"),
]


def check_value_files(tool, repo):
    """--values takes a file up to its limits of 200 bytes a value and 4096
    values a list, and refuses one past them in one line that names the
    first line too many, before anything is searched."""
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        for number, (what, data, error) in enumerate(VALUE_FILE_CASES):
            path = os.path.join(tmp, "values-%d" % number)
            with open(path, "wb") as f:
                f.write(data)
            folder = os.path.join(tmp, "found-%d" % number)
            code, out, err = run([tool, "--find", folder, "--values", path, EXAMPLES], cwd=repo)
            if error is None:
                want = (0, b"find: the dialogues given tell apart every variant; nothing to search for\n", b"")
            else:
                want = (2, b"", ("quorvel-compare: --values: %s: %s\n" % (path, error)).encode())
            if (code, out, err) != want:
                problems.append("values, %s: status %d, %r, %r" % (what, code, out[-300:], err))
            if error is not None and os.path.exists(folder):
                problems.append("values, %s: the folder was made" % what)
    return problems


def script_elements(page):
    """(before, text, after) of each script element of an HTML page, its
    text ending where an HTML parser ends it: at the first "</script" that
    is followed by a space, "/" or ">" and does not stand in a "<script"
    within a "<!--" escape (the tokenizer's script data, escaped and
    double-escaped states)."""
    low = page.lower()
    found, at = [], 0
    end_of_name = "\t\n\f\r />"
    while True:
        start = low.find("<script", at)
        if start < 0:
            return found
        text_at = low.index(">", start) + 1
        i, state = text_at, "data"
        while i < len(low):
            if state in ("data", "escaped") and low.startswith("</script", i) and low[i + 8:i + 9] in end_of_name:
                break
            if state == "data" and low.startswith("<!--", i):
                state, i = "escaped", i + 4
                if low.startswith(">", i):
                    state = "data"
                continue
            if state != "data" and low.startswith("-->", i):
                state, i = "data", i + 3
                continue
            if state == "escaped" and low.startswith("<script", i) and low[i + 7:i + 8] in end_of_name:
                state, i = "double", i + 7
                continue
            if state == "double" and low.startswith("</script", i) and low[i + 8:i + 9] in end_of_name:
                state, i = "escaped", i + 8
                continue
            i += 1
        close = low.find(">", i) + 1 if i < len(low) else len(low)
        found.append((page[:start], page[text_at:i], page[close:]))
        at = close


def check_html(tool, repo):
    """--format html writes the page it finds with the results and the
    dialogues' bytes between its two halves, safe inside a <script>."""
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        page = os.path.join(tmp, "page.html")
        with open(page, "w") as f:
            f.write("<html><script type=\"application/json\">/*@EMBEDDED@*/</script></html>\n")
        env = dict(os.environ, QUORVEL_PAGE=page)
        status, out, err = run([tool, "-f", "html", "-e", r"10\n12\n0.3\n20\n\n", "-e", r"</script>\n"], cwd=repo, env=env)
        text = out.decode()
        before, _, rest = text.partition('<script type="application/json">')
        data, _, after = rest.partition("</script>")
        if status != 1 or err or before != "<html>" or after != "</html>\n":
            problems.append("html: status %d, stderr %r, page %r" % (status, err, text[:200]))
        else:
            e = json.loads(data)
            entries = [x for x in e["entries"] if x]
            if [x["record"]["dialogue"] for x in entries] != ["-e 1", "-e 2"] or e["summary"]["summary"]["dialogues"] != 2:
                problems.append("html: results %r" % data[:300])
            elif [x["bytes"] for x in entries] != ["MTAKMTIKMC4zCjIwCgo=", "PC9zY3JpcHQ+Cg=="]:
                problems.append("html: dialogues %r" % [x["bytes"] for x in entries])
            # The classes, a digit a program from 1111 down to 0000: 1111 and
            # 1000 alike, 0101 and 0011 each alone, the rest with the reference.
            elif [(x["groups"], x["table"]) for x in entries] != [("8000000800503000", True), ("0000000000000000", False)]:
                problems.append("html: classes and tables %r" % [(x["groups"], x["table"]) for x in entries])
            elif "<" in data or e["title"] != "quorvel-compare: -e 1, -e 2" or not re.match(r"^\d{4}-\d\d-\d\d \d\d:\d\d UTC$", e["judged"]):
                problems.append("html: title %r, judged %r" % (e["title"], e["judged"]))
        # The title: as given (any bytes, shown as the tool shows names), or
        # the folders and files judged, the first three named.
        for args, title in [(["--title", "<b>Class 3</b>\x01", "-e", "1"], "<b>Class 3</b>\\x01"),
                            (["examples/dialogues", "-", "-e", "1", "examples/dialogues/basic"],
                             "quorvel-compare: examples/dialogues, standard input, -e 1 and 1 more")]:
            out = run([tool, "-f", "html"] + args, cwd=repo, env=env)[1].decode()
            data = out.partition('<script type="application/json">')[2].partition("</script>")[0]
            if "<" in data or json.loads(data)["title"] != title:
                problems.append("html title of %r: %r" % (args, data[:200]))
        # Names that would end the script element, or hide its end.
        os.mkdir(os.path.join(tmp, "x<"))
        for name in ("x</script>", "<!--<script>"):
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(b"10\n12\n0.3\n20\n\n")
        status, out, err = run([tool, "-f", "html", "x</script>", "<!--<script>"], cwd=tmp, env=env)
        scripts = script_elements(out.decode())
        if status != 1 or err or len(scripts) != 1 or scripts[0][0] != "<html>" or scripts[0][2] != "</html>\n":
            problems.append("html with names of tags: status %d, stderr %r, %d script elements, the first ending %r"
                            % (status, err, len(scripts), scripts[0][1][-40:] if scripts else None))
        else:
            try:
                names = [x["record"]["dialogue"] for x in json.loads(scripts[0][1])["entries"] if x]
            except ValueError as e:
                names = ["not JSON: %s" % e]
            if names != ["x</script>", "<!--<script>"]:
                problems.append("html with names of tags: %r" % names)
        status, out, err = run([tool, "-f", "html", "-e", "1"], cwd=repo,
                               env=dict(os.environ, QUORVEL_PAGE=os.path.join(tmp, "none")))
        if status != 2 or out or not err.startswith(b"quorvel-compare: --format html: no page quorvel-bench.html found"):
            problems.append("html without a page: status %d, %r" % (status, err))
    return problems


def check_full_output(tool, repo):
    """Standard output on a full disk: one line and status 2, whatever it
    was that could not be written; the find's own last line included."""
    failures = []
    want = b"quorvel-compare: standard output: No space left on device\n"
    with tempfile.TemporaryDirectory() as tmp:
        found = os.path.join(tmp, "found")
        for args in (["-e", BASIC], ["-f", "json", EXAMPLES], ["--find", found, EXAMPLES, EXAMPLES]):
            with open("/dev/full", "wb") as full:
                status, _, err = run([tool] + args, stdin=None, stdout=full, cwd=repo)
            if status != 2 or err != want:
                failures.append("a full disk (%s): status %d, stderr %r" % (args[0], status, err))
    return failures


def main():
    bin_dir, repo = os.path.abspath(sys.argv[1]), sys.argv[2]
    tool = os.path.join(bin_dir, "quorvel-compare")
    failures = []
    for name, args, stdin, status, want_out, want_err in CASES:
        with tempfile.TemporaryDirectory() as scratch:
            code, out, err = run([tool] + [scratch if a == SCRATCH else a for a in args], stdin=stdin, cwd=repo)
        out, err = out.decode("utf-8", "replace"), err.decode("utf-8", "replace")
        problems = []
        if code != status:
            problems.append("exit status %d, expected %d" % (code, status))
        if isinstance(want_out, str):
            if out != want_out:
                problems.append("standard output:\n%s\nexpected:\n%s" % (out, want_out))
        else:
            problems += ["standard output does not match %r:\n%s" % (p, out[:3000])
                         for p in want_out if not re.search(p, out, re.M)]
        lines = err.splitlines()
        if len(lines) != len(want_err) or not all(re.search(p, line) for p, line in zip(want_err, lines)):
            problems.append("standard error %r, expected lines matching %r" % (err, want_err))
        if problems:
            shown = " ".join(args).encode("ascii", "backslashreplace").decode()  # no control byte to the log
            failures.append("%s (%s):\n  %s" % (name, shown, "\n  ".join(problems)))
    failures += check_json(tool, repo)
    failures += check_names(tool)
    failures += check_standard_input_file(tool, repo)
    failures += check_find_folders(tool)
    failures += check_value_files(tool, repo)
    failures += check_invisible_names(tool)
    failures += check_links_in_a_folder(tool)
    failures += check_lines_fit(tool, repo)
    failures += check_html(tool, repo)
    failures += check_json_analysis(tool, repo)
    failures += check_csv_pairs(tool, repo)
    failures += check_control_bytes(tool)
    failures += check_full_output(tool, repo)
    if os.path.exists(os.path.join(repo, "unused")):
        failures.append("a --find that was refused made its folder")
    for f in failures:
        print("FAILED " + f)
    print("cli: %d cases, %d failed" % (len(CASES) + 13, len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
