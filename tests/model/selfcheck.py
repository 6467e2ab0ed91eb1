#!/usr/bin/python3
"""Self-check of quorvel_model.py against the known dialogues, tables and
figures of the sixteen programs.  Prints "N passed, M failed"; exit status 0
when nothing failed."""

import os
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import quorvel_model as M  # noqa: E402

PASSED = 0
FAILED = []

ALL = sorted(M.PROGRAMS)
RULE = "-" * 49
CLOSE = "Press ENTER to finish the program."
HEADER = ("\nINPUT PART\n==========\n")
TABLE_TOP = ("\nTAX TABLE\n=========\n"
             "       Price              Tax      Price with tax\n" + RULE + "\n")


def check(name, got, want):
    global PASSED
    if got == want:
        PASSED += 1
    else:
        FAILED.append(name)
        print("FAIL %s\n  got:  %r\n  want: %r" % (name, got, want))


def feed(*lines, **kw):
    """Input lines, each ended by LF, plus one empty line for ENTER unless
    enter=False."""
    s = "".join(str(x) + "\n" for x in lines)
    if kw.get("enter", True):
        s += "\n"
    return s.encode("ascii")


def go(prog, *lines, **kw):
    return raw(prog, feed(*lines, **kw))


def raw(prog, data):
    out, err, st = M.run(prog, data)
    return out.decode("ascii"), err.decode("ascii"), st


def rows(out):
    ls = out.split("\n")
    i = ls.index(RULE)
    j = ls.index(CLOSE)
    return ls[i + 1:j]


def num(text):
    """Single value of one input line (through the console layer)."""
    con = M.Console(text.encode("ascii") + b"\n")
    return con.get()


def sval(text):
    return num(text).value()


def row3(a, b, c):
    return "%12s%17s%20s" % (a, b, c)


def prices(rs):
    return [r[:12].strip() for r in rs]


# ---------------------------------------------------------------------------
# Reading numbers
# ---------------------------------------------------------------------------

def near(x):
    return M.make_single(Fraction(x)).value()


for text, want in [("12", 12), ("+12", 12), ("007", 7), ("-3.5", Fraction(-7, 2)),
                   (".5", Fraction(1, 2)), ("5.", 5), ("1e3", 1000),
                   ("2.5E+1", 25), ("1.5E-2", near("0.015")),
                   ("12abc", 12), ("12,50", 12), ("10 20 1 25", 10),
                   ("0x10", 0), ("3.4E38", near("3.4e38")),
                   ("   \t 12", 12), ("12\r", 12),
                   ("12E", 12), ("12e+", 12), ("1_000", 1), ("16#FF#", 16),
                   ("1e99999999999999999999999999999", None),
                   ("1e-99999999999999999999999999999", 0),
                   ("0e99999999999999999999999999999", 0),
                   ("10.0000001", 10), ("10.000001", Fraction(10.000000953674316)),
                   (".3", Fraction(0.30000001192092896)),
                   ("0.0099999999", Fraction(0.009999999776482582)),
                   ("0.009999999", Fraction(0.009999998845160007)),
                   ("100.000001", 100), ("100.00001", Fraction(100.00000762939453)),
                   ]:
    try:
        got = sval(text)
    except M.Failure as f:
        got = f.kind
    check("get %r" % text, got, "Data_Error" if want is None else Fraction(want))

for text in ["abc", "-", ".", "- 5", "E5", "inf", "nan", "1E39", "\r", "\f5",
             "-.", "+-5", "340282356779733661637539395458142568448"]:
    try:
        got = sval(text)
    except M.Failure as f:
        got = f.kind
    check("get %r" % text, got, "Data_Error")

check("largest single reads", sval("340282346638528859811704183484516925440"),
      Fraction(M.SINGLE_MAX))
try:
    sval("340282346638528859811704183484516925440.0001")
    check("exact magnitude above largest is refused", "no error", "Data_Error")
except M.Failure as f:
    check("exact magnitude above largest is refused", f.kind, "Data_Error")

check("minus zero keeps its sign", num("-0").neg, True)
check("underflow to smallest subnormal", sval("1.4e-45"), Fraction(1, 1 << 149))
check("below half the smallest subnormal is zero", sval("7e-46"), 0)
check("hundredth bits", M.single_bits(M.HUNDREDTH), 0x3C23D70A)
check("0.3 bits", M.single_bits(num("0.3")), 0x3E99999A)

# ---------------------------------------------------------------------------
# Writing numbers
# ---------------------------------------------------------------------------

for text, fore, want in [("10.0", 9, "       10.00"), ("0.5", 9, "        0.50"),
                         ("9.999", 9, "       10.00"), ("9.995", 9, "        9.99"),
                         ("99.995", 9, "      100.00"), ("2.675", 9, "        2.67"),
                         ("123456.78", 9, "   123456.78"),
                         ("1234567890.0", 9, "1234567936.00"),
                         ("-0.004", 9, "       -0.00"), ("-5.0", 9, "       -5.00"),
                         ("1.0", 14, " " * 13 + "1.00"), ("-0.25", 14, " " * 12 + "-0.25"),
                         ("11.0", 17, " " * 15 + "11.00"), ("5.0", 2, " 5.00"),
                         ("100.0", 2, "100.00"), ("0.5", 1, "0.50"), ("-0.5", 1, "-0.50"),
                         ("0.125", 1, "0.13"), ("2.375", 1, "2.38"),
                         ("-0.125", 1, "-0.13"), ("-0", 9, "       -0.00"),
                         ("3.4028234e38", 1,
                          "340282346638528859811704183484516925440.00")]:
    check("put %s fore %d" % (text, fore), M.real_image(num(text), fore), want)

check("put Inf", M.real_image(M.Num(M.INF, False, Fraction(0)), 17), " " * 17 + "Inf")
check("put -Inf", M.real_image(M.Num(M.INF, True, Fraction(0)), 9), " " * 8 + "-Inf")
check("put NaN", M.real_image(M.NAN_VALUE, 14), " " * 14 + "NaN")

for v, w, want in [(10, 9, "       10"), (1, 14, " " * 13 + "1"), (11, 17, " " * 15 + "11"),
                   (5, 0, "5"), (0, 0, "0"), (-5, 0, "-5"), (1234567890, 9, "1234567890"),
                   (-2147483648, 9, "-2147483648")]:
    c = M.Console(b"")
    c.put_int(v, w)
    check("put int %d width %d" % (v, w), "".join(c.out), want)

# ---------------------------------------------------------------------------
# Reference dialogue
# ---------------------------------------------------------------------------

REF_11 = [row3("%.2f" % (10 + i / 2), "%.2f" % ((10 + i / 2) / 10),
               "%.2f" % ((10 + i / 2) * 1.1 + 1e-9)) for i in range(11)]

want = (HEADER +
        "Enter first price: ERROR: First price must be at least 0 (zero) SEK\n"
        "Enter first price: Enter last price: ERROR: Last price must be at least as large as first price\n"
        "Enter last price: Enter stride: ERROR: Stride must be at least 0.01\n"
        "Enter stride: Enter tax percent: ERROR: Tax percentage must be in interval [0, 100]\n"
        "Enter tax percent: " + TABLE_TOP + "\n".join(REF_11) + "\n" + CLOSE + "\n")
check("reference transcript", go("quorvel_0100", -5, 10, 8, 15, 0, 0.5, 150, 10),
      (want, "", 0))

SET2 = [row3("10.00", "2.00", "12.00"), row3("10.30", "2.06", "12.36"),
        row3("10.60", "2.12", "12.72"), row3("10.90", "2.18", "13.08"),
        row3("11.20", "2.24", "13.44"), row3("11.50", "2.30", "13.80"),
        row3("11.80", "2.36", "14.16")]
check("10 12 0.3 20", rows(go("quorvel_0100", 10, 12, 0.3, 20)[0]), SET2)

TENTHS20 = [row3("0.%d0" % i, "0.%02d" % (2 * i), "%.2f" % (1.2 * i / 10 + 1e-9))
            for i in range(10)]
check("0 1 0.1 20", rows(go("quorvel_0100", 0, 1, 0.1, 20)[0]), TENTHS20)
r = rows(go("quorvel_0100", 0, 0.3, 0.1, 20)[0])
check("0 0.3 0.1 20", (len(r), r[-1][:12].strip()), (4, "0.30"))
r = rows(go("quorvel_0100", 0, 0.7, 0.1, 20)[0])
check("0 0.7 0.1 20", (len(r), r[-1][:12].strip()), (7, "0.60"))
check("7 7 1 25", rows(go("quorvel_0100", 7, 7, 1, 25)[0]), [row3("7.00", "1.75", "8.75")])
check("tax 0", rows(go("quorvel_0100", 5, 6, 0.5, 0)[0]),
      [row3("5.00", "0.00", "5.00"), row3("5.50", "0.00", "5.50"), row3("6.00", "0.00", "6.00")])
r = rows(go("quorvel_0100", 1, 2, 0.25, 100)[0])
check("tax 100", (len(r), r[0], r[-1]),
      (5, row3("1.00", "1.00", "2.00"), row3("2.00", "2.00", "4.00")))
check("0 1 0.333 25", rows(go("quorvel_0100", 0, 1, 0.333, 25)[0]),
      [row3("0.00", "0.00", "0.00"), row3("0.33", "0.08", "0.42"),
       row3("0.67", "0.17", "0.83"), row3("1.00", "0.25", "1.25")])
out = go("quorvel_0100", "-0", 1, 1, 10)[0]
check("minus zero first price accepted", "ERROR" in out, False)
check("minus zero first row", rows(out)[0], row3("-0.00", "-0.00", "-0.00"))
out = go("quorvel_0100", -0.01, 0, 0, 0.009999999, 0, -1, 0.0099999999, 100.00001,
         -0.001, 100.000001)[0]
check("acceptance at the bounds",
      [out.count("ERROR: First"), out.count("ERROR: Last"), out.count("ERROR: Stride"),
       out.count("ERROR: Tax")], [1, 0, 3, 2])
out = go("quorvel_0100", "10 20", 12, 0.3, 20)[0]
check("two numbers on one line", rows(out), SET2)
r = rows(go("quorvel_0100", 100000, 100001, 0.01, 20)[0])
check("coarse prices", (len(r), prices(r)[:5], prices(r)[-1]),
      (129, ["100000.00", "100000.01", "100000.02", "100000.02", "100000.03"], "100001.00"))
r = rows(go("quorvel_0100", 1234567890, 1234567890, 1000, 10)[0])
check("wide price", r, ["1234567936.00     123456792.00       1358024704.00"])

# console edge cases
check("empty line at prompt", rows(go("quorvel_0100", "", 10, "", 12, 0.3, 20)[0]), SET2)
check("blanks before number", rows(go("quorvel_0100", "  \t10", 12, 0.3, 20)[0]), SET2)
check("CR LF lines", rows(go("quorvel_0100", "10\r", "12\r", "0.3\r", "20\r")[0]), SET2)
check("CR alone", go("quorvel_0100", "\r")[1:], ("quorvel_0100: Data_Error\n", 1))
out, err, st = go("quorvel_0100", 10, 12, enter=False)
check("end of input at a prompt", (out.endswith("Enter stride: "), err, st),
      (True, "quorvel_0100: End_Error\n", 1))
out, err, st = go("quorvel_0100", 10, 15, 0.5, 10, enter=False)
check("four numbers only", (out.endswith(CLOSE + "\n"), rows(out) == REF_11, err, st),
      (True, True, "quorvel_0100: End_Error\n", 1))
out, err, st = raw("quorvel_0100", b"10\n15\n0.5\n10")
check("last line without line end", (rows(out) == REF_11, out.endswith(CLOSE + "\n"), err, st),
      (True, True, "quorvel_0100: End_Error\n", 1))
out, err, st = raw("quorvel_0100", b"10\n15\n0.5\n10\nx")
check("closing line without line end", (err, st), ("", 0))
out, err, st = go("quorvel_0100", "abc")
check("non-number at prompt", (out, err, st),
      (HEADER + "Enter first price: ", "quorvel_0100: Data_Error\n", 1))
check("exponent without digits", rows(go("quorvel_0100", "10e+", "12E", 0.3, 20)[0]), SET2)
out, err, st = raw("quorvel_0100", b"10\n15\n0.5\n10\n\n")
check("one more line ends cleanly", (err, st), ("", 0))

# ---------------------------------------------------------------------------
# Input-check variants
# ---------------------------------------------------------------------------

want = (HEADER +
        "Enter first price: ERROR: First price must be at least 0 (zero) SEK\n"
        "Enter first price: Enter last price: ERROR: Last price must be at least as large as first price\n"
        "Enter last price: Enter stride: ERROR: Stride must be at least 0.01\n"
        "Enter stride: Enter tax percent: ERROR: Tax percentage must be in interval [0, 100]\n"
        "Enter tax percent: " + TABLE_TOP + CLOSE + "\n")
check("retry once transcript", go("quorvel_0010", -5, 5, 3, 2, 0, -1, 150, 200), (want, "", 0))
out = go("quorvel_0010", -5, -3, -3, 0.5, 20)[0]
check("retry once: one error line", (out.count("ERROR"), rows(out)[0][:12].strip()), (1, "-3.00"))
out = go("quorvel_0010", 0, 0.01, 0.005, 20)[0]
check("retry once: 0.005 accepted", ("ERROR" in out, len(rows(out))), (False, 3))
out = go("quorvel_0010", 0, 0.000001, 0.000001, 20)[0]
check("retry once: 0.000001 accepted", "ERROR" in out, False)
out = go("quorvel_1001", 1, 2, -1, 0, 0.5, 10)[0]
check("quiet zero stride",
      "Enter stride: ERROR: Stride must be at least 0.01\n"
      "Enter stride: Enter stride: Enter tax percent: \n" in out, True)
out = go("quorvel_1001", 1, 2, 0.001, 10)[0]
check("quiet zero: 0.001 accepted", "ERROR" in out, False)
out = go("quorvel_0001", 1, 2, 0, 10)[0]
check("not negative stride: 0 accepted", ("ERROR" in out, len(rows(out))), (False, 1))
out = go("quorvel_0001", 1, 2, -0.5, 0.005, 10)[0]
check("not negative stride: -0.5 refused",
      "Enter stride: ERROR: Stride must be at least 0.01\nEnter stride: Enter tax" in out, True)
out = go("quorvel_0111", 1, 2, 1, -1, 150)[0]
check("not negative tax", ("ERROR: Tax percentage must be at least 0\nEnter tax percent: " in out,
                           "interval" in out, rows(out)[0]),
      (True, False, row3("1.00", "1.50", "2.50")))
for t in (0, 100):
    check("not negative tax %d" % t, "ERROR" in go("quorvel_0111", 1, 2, 1, t)[0], False)
for t in (-5, 0, 100, 150):
    check("any tax %d" % t, "ERROR" in go("quorvel_1110", 1, 2, 1, t)[0], False)
out = go("quorvel_1110", 1, 1, 1, -5)[0]
check("negative tax row", rows(out), [row3("1.00", "-0.05", "0.95")])
out = go("quorvel_0000", -1, -5, 0, 150)[0]
check("no checks", (out.count("Enter"), "ERROR" in out, rows(out)),
      (4, False, []))
out = go("quorvel_1100", -1, 0, -1, 1, 0, 0.5, -5, 150, 10)[0]
check("silent re-ask", out.split(TABLE_TOP)[0],
      HEADER + "Enter first price: " * 2 + "Enter last price: " * 2 +
      "Enter stride: " * 2 + "Enter tax percent: " * 3)
out = go("quorvel_0010", "-5 7", 2, 3, 1, 10)[0]
check("rest of line lost before the test", rows(out)[0][:12].strip(), "2.00")
check("negative first price rows", prices(rows(go("quorvel_0000", -1, 0, 0.5, 10)[0])),
      ["-1.00", "-0.50", "0.00"])

# ---------------------------------------------------------------------------
# Row-stepping variants
# ---------------------------------------------------------------------------

COUNT_TABLE = [
    ((10, 15, 0.5, 10), 11, 10, 11, 11),
    ((5, 5, 0.5, 10), 1, 0, 1, 1),
    ((10, 12, 0.3, 20), 7, 7, 7, 8),
    ((0, 1, 0.1, 20), 10, 10, 11, 11),
    ((10, 11, 0.6, 20), 2, 2, 2, 3),
    ((1, 2, 0.4, 0), 3, 3, 3, 3),
    ((0, 2.5, 1, 0), 3, 3, 3, 4),
    ((10, 11, 1.5, 0), 1, 1, 1, 2),
    ((0, 0.3, 0.1, 20), 4, 3, 4, 4),
]
for inp, ref, exc, flo, rnd in COUNT_TABLE:
    for prog, n in [("quorvel_0100", ref), ("quorvel_1101", exc), ("quorvel_1011", flo),
                    ("quorvel_1010", flo), ("quorvel_1000", rnd), ("quorvel_1111", rnd)]:
        check("rows %s %r" % (prog, inp), len(rows(go(prog, *inp)[0])), n)

ROUND8 = SET2 + [row3("12.10", "2.42", "14.52")]
for prog in ("quorvel_1111", "quorvel_1000"):
    check("eight rows %s" % prog, rows(go(prog, 10, 12, 0.3, 20)[0]), ROUND8)
p = num("10")
for _ in range(7):
    p = M.to_single(M.add(p, num("0.3")))
check("accumulated eighth price", M.single_bits(p), 0x4141999B)
check("multiplied eighth price",
      M.single_bits(M.to_single(M.add(M.mul(M.exact_num(7), num("0.3")), num("10")))), 0x4141999A)
for prog in ("quorvel_1011", "quorvel_1010", "quorvel_1000", "quorvel_1111"):
    r = rows(go(prog, 0, 1, 0.1, 20)[0])
    check("eleventh row %s" % prog, (r[:10], r[10]), (TENTHS20, row3("1.00", "0.20", "1.20")))
r = rows(go("quorvel_1000", 10, 11, 0.6, 20)[0])
check("third row above last price", r[2], row3("11.20", "2.24", "13.44"))
check("fourth row 3.00", prices(rows(go("quorvel_1111", 0, 2.5, 1, 0)[0]))[-1], "3.00")
ACC = ["100000.00", "100000.10", "100000.20", "100000.30", "100000.41", "100000.51",
       "100000.61", "100000.71", "100000.81", "100000.91", "100001.02"]
MUL = ["100000.00", "100000.10", "100000.20", "100000.30", "100000.40", "100000.50",
       "100000.60", "100000.70", "100000.80", "100000.90", "100001.00"]
for prog, want in [("quorvel_1011", ACC), ("quorvel_1000", ACC), ("quorvel_1010", MUL),
                   ("quorvel_1111", MUL), ("quorvel_0100", ACC[:10]), ("quorvel_1101", ACC[:10])]:
    check("drift %s" % prog, prices(rows(go(prog, 100000, 100001, 0.1, 0)[0])), want)
for prog in ("quorvel_1011", "quorvel_1000"):
    r = prices(rows(go(prog, 262144, 262145, 0.01, 0)[0]))
    check("stuck accumulation %s" % prog, (len(r), set(r)), (101, {"262144.00"}))
for prog in ("quorvel_1010", "quorvel_1111"):
    r = prices(rows(go(prog, 262144, 262145, 0.01, 0)[0]))
    check("climbing multiplication %s" % prog, (len(r), r[:6], r[-3:]),
          (101, ["262144.00", "262144.00", "262144.03", "262144.03", "262144.03", "262144.06"],
           ["262144.97", "262145.00", "262145.00"]))
for prog in ("quorvel_0100", "quorvel_1101"):
    r = rows(go(prog, 262144, 262145, 0.01, 0)[0])
    check("no progress ends the table %s" % prog, len(r), 1)
for prog, line in [("quorvel_1011", 65), ("quorvel_1010", 66), ("quorvel_1000", 65),
                   ("quorvel_1111", 66)]:
    out, err, st = go(prog, 0, 30000000, 0.01, 0)
    check("count check %s" % prog, (out.endswith(TABLE_TOP), err, st),
          (True, "%s: Check_Error at %s:%d\n" % (prog, prog, line), 1))
check("first equals last, counted", [len(rows(go(p, 5, 5, 1, 0)[0])) for p in
                                     ("quorvel_1011", "quorvel_1010", "quorvel_1000",
                                      "quorvel_1111", "quorvel_1101")], [1, 1, 1, 1, 0])
q = M.div(M.sub(num("2"), num("1")), num("0.4"))
check("round acts on the extended quotient", M.to_int32(q, "x"), 2)

# ---------------------------------------------------------------------------
# Cent arithmetic
# ---------------------------------------------------------------------------

d = M.Dialogue("quorvel_0110", M.PROGRAMS["quorvel_0110"], M.Console(b""))
for text, want in [("0.53", 52), ("0.59", 58), ("1.05", 104), ("2.09", 208), ("0.29", 29),
                   ("0.58", 58), ("0.7", 70), ("0.3", 30), ("0.01", 1),
                   ("0.009999999", 0), ("0.005", 0), ("0.001", 0), ("-0.001", -1),
                   ("167772.17", 16777218), ("13123511", 1312351104),
                   ("21474834", 2147483392), ("21474835", "Check_Error"),
                   ("-21474837", -2147483648), ("-21474838", "Check_Error")]:
    try:
        got = d.to_cents("first")(num(text))
    except M.Failure as f:
        got = f.kind
    check("hundredths of %s" % text, got, want)
for t, bits in [("6", 0x3D75C28F), ("25", 0x3E800000), ("12.5", 0x3E000000)]:
    check("tax fraction %s" % t, M.single_bits(M.to_single(M.div(num(t), M.HUNDRED))), bits)
check("tax fraction 20", M.to_single(M.div(num("20"), M.HUNDRED)).value(),
      Fraction(0.20000000298023224))

ELEVEN20 = TENTHS20 + [row3("1.00", "0.20", "1.20")]
for prog in ("quorvel_0110", "quorvel_1100"):
    check("eleven rows %s" % prog, rows(go(prog, 0, 1, 0.1, 20)[0]), ELEVEN20)
    check("seven rows %s" % prog, rows(go(prog, 10, 12, 0.3, 20)[0]), SET2)
C25 = [row3("0.00", "0.00", "0.00"), row3("0.10", "0.03", "0.13"), row3("0.20", "0.05", "0.25"),
       row3("0.30", "0.08", "0.38"), row3("0.40", "0.10", "0.50"), row3("0.50", "0.13", "0.63"),
       row3("0.60", "0.15", "0.75"), row3("0.70", "0.18", "0.88"), row3("0.80", "0.20", "1.00"),
       row3("0.90", "0.23", "1.13"), row3("1.00", "0.25", "1.25")]
check("cent layout 25%", rows(go("quorvel_0110", 0, 1, 0.1, 25)[0]), C25)
r = rows(go("quorvel_1100", 0, 1, 0.1, 25)[0])
check("cent floats 25%", (len(r), r[7][12:29].strip(), r[9][12:29].strip(),
                          [r[i][29:].strip() for i in (1, 3, 5, 7, 9)], r[5][12:29].strip()),
      (11, "0.17", "0.22", ["0.13", "0.38", "0.63", "0.88", "1.13"], "0.13"))
for inp, a, b, c in [((0.7, 0.7, 0.01, 25), ("0.70", "0.18", "0.88"), ("0.70", "0.17", "0.88"),
                      ("0.70", "0.17", "0.88")),
                     ((0.58, 0.58, 0.01, 25), ("0.58", "0.15", "0.73"), ("0.58", "0.14", "0.73"),
                      ("0.58", "0.14", "0.72")),
                     ((0.53, 0.53, 0.01, 25), ("0.52", "0.13", "0.65"), ("0.52", "0.13", "0.65"),
                      ("0.53", "0.13", "0.66"))]:
    for prog, w in [("quorvel_0110", a), ("quorvel_1100", b), ("quorvel_0100", c)]:
        check("one row %s %r" % (prog, inp), rows(go(prog, *inp)[0]), [row3(*w)])
check("12.5% cents", rows(go("quorvel_0110", 1, 1, 0.01, 12.5)[0]),
      [row3("1.00", "0.13", "1.13")])
check("12.5% floats", rows(go("quorvel_1100", 1, 1, 0.01, 12.5)[0]),
      [row3("1.00", "0.13", "1.13")])
check("6% of 0.25", rows(go("quorvel_0110", 0.25, 0.25, 0.01, 6)[0]),
      [row3("0.25", "0.01", "0.26")])
r = rows(go("quorvel_0110", 13123511, 13123513, 0.01, 6)[0])
check("257 rows", (len(r), prices(r)[0], prices(r)[-1], r[17]),
      (257, "13123511.04", "13123513.60", " 13123511.21        787410.65         13910921.86"))
out = go("quorvel_0110", 0.53, 0.52, 0.01, 10)[0]
check("same hundredths accepted", ("ERROR" in out, prices(rows(out))), (False, ["0.52"]))
check("first price 0.001", prices(rows(go("quorvel_0110", 0.001, 0.001, 1, 10)[0])), ["0.00"])
out = go("quorvel_0110", -0.001, 0, 0.02, 0, 0.005, 0.009999999, 0.0099999999, 10)[0]
check("hundredths refusals", (out.count("ERROR: First"), out.count("ERROR: Stride"),
                              len(rows(out))), (1, 3, 3))
for prog, lines in [("quorvel_0110", (29, 39, 49)), ("quorvel_1100", (29, 38, 47))]:
    for k, inp in enumerate([(21474836,), (1, 21474836), (1, 2, 21474836)]):
        out, err, st = go(prog, *inp)
        check("cents check %s %d" % (prog, k), (err, st),
              ("%s: Check_Error at %s:%d\n" % (prog, prog, lines[k]), 1))
    check("21474834 accepted %s" % prog, go(prog, 21474834, 21474834, 1, 0)[2], 0)
out, err, st = go("quorvel_0110", -21474838)
check("conversion before the test", (err, out.endswith("Enter first price: ")),
      ("quorvel_0110: Check_Error at quorvel_0110:29\n", True))
r = rows(go("quorvel_0110", 21474834, 21474834, 100, 100)[0])
check("wide cent sum", r, [" 21474833.92      21474833.92         42949667.84"])
r = rows(go("quorvel_0110", 21474830, 21474834, 2.56, 0)[0])
check("cent loop past the 32-bit range ends", len(r), 2)

# ---------------------------------------------------------------------------
# Padded layout and canned table
# ---------------------------------------------------------------------------

SET1 = [row3("10.00", "1.00", "11.00"), row3("10.50", "1.05", "11.55"),
        row3("11.00", "1.10", "12.10"), "       .                 .                  .",
        "       .                 .                  .", row3("15.00", "1.50", "16.50")]
SET2C = SET2[:3] + SET1[3:5] + SET2[-1:]
check("canned set 1", rows(go("quorvel_0011", 10, 15, 0.5, 10)[0]), SET1)
check("canned set 2", rows(go("quorvel_0011", 10, 12, 0.3, 20)[0]), SET2C)
check("canned keys", rows(go("quorvel_0011", "1E1", "15.0", ".5", "10.0000001")[0]), SET1)
check("canned .3", rows(go("quorvel_0011", 10, 12, "0.30000001", 20)[0]), SET2C)
for inp in [(10, 15, 0.5, 20), (10, 12, 0.3, 10), (10, 12, 0.5, 20), (10.000001, 15, 0.5, 10),
            (-10, 15, 0.5, 10), (15, 10, 0.5, 10), (0, 1, 0.1, 20)]:
    check("canned none %r" % (inp,), rows(go("quorvel_0011", *inp)[0]), [])

PAD = "       %s             %s             %s"
r = rows(go("quorvel_0101", 10, 15, 0.5, 10)[0])
check("padded rows", (len(r), r[0], r[-1], set(len(x) for x in r)),
      (11, "       10.00             1.00             11.00",
       "       15.00             1.50             16.50", {47}))
check("padded widening", rows(go("quorvel_0101", 99, 101, 1, 10)[0]),
      ["       99.00             9.90             108.90",
       "       100.00             10.00             110.00",
       "       101.00             10.10             111.10"])
r = rows(go("quorvel_0101", 0, 0.2, 0.1, 20)[0])
check("padded small", (len(r), r[0]), (3, "        0.00             0.00              0.00"))
for vals, want in [(("5", "1.25", "6.25"), "        5.00             1.25              6.25"),
                   (("9.5", "0.95", "10.45"), "        9.50             0.95             10.45"),
                   (("120", "120", "240"), "       120.00             120.00             240.00"),
                   (("1000", "100", "1100"),
                    "       1000.00             100.00             1100.00")]:
    dd = M.Dialogue("quorvel_0101", M.PROGRAMS["quorvel_0101"], M.Console(b""))
    dd.write_row(*[num(v) for v in vals])
    check("padded %r" % (vals,), "".join(dd.con.out), want + "\n")

# ---------------------------------------------------------------------------
# The sixteen programs
# ---------------------------------------------------------------------------

GROUPS = {
    "inclusive": ["quorvel_0000", "quorvel_0001", "quorvel_0010", "quorvel_0100",
                  "quorvel_0101", "quorvel_0111", "quorvel_1001", "quorvel_1110"],
    "exclusive": ["quorvel_1101"], "round": ["quorvel_1000", "quorvel_1111"],
    "floor": ["quorvel_1010", "quorvel_1011"], "cents": ["quorvel_0110", "quorvel_1100"],
    "canned": ["quorvel_0011"],
}
for inp, counts in [((10, 15, 0.5, 10), dict(inclusive=11, exclusive=10, round=11, floor=11,
                                             cents=11, canned=6)),
                    ((10, 12, 0.3, 20), dict(inclusive=7, exclusive=7, round=8, floor=7,
                                             cents=7, canned=6)),
                    ((0, 1, 0.1, 20), dict(inclusive=10, exclusive=10, round=11, floor=11,
                                           cents=11, canned=0)),
                    ((5, 5, 0.01, 20), dict(inclusive=1, exclusive=0, round=1, floor=1,
                                            cents=1, canned=0))]:
    for g, progs in GROUPS.items():
        for prog in progs:
            out, err, st = go(prog, *inp)
            check("catalogue %s %r" % (prog, inp),
                  (len(rows(out)), out.startswith(HEADER), TABLE_TOP in out,
                   out.endswith(CLOSE + "\n"), err, st),
                  (counts[g], True, True, True, "", 0))

NEXT = {0: (-1, 5, 0.5, 10), 1: (0, 5, 0.5, 10), 2: (0, 5, 0.5, 10), 3: (0, 5, 0.5, 10)}


def behaviour(prog, idx, bad, good):
    """How a program treats one bad input at position idx, followed by good."""
    base = [0, 5, 0.5, 10]
    inp = base[:idx] + [bad, good] + base[idx + 1:]
    out = go(prog, *inp)[0]
    prompt = ["Enter first price: ", "Enter last price: ", "Enter stride: ",
              "Enter tax percent: "][idx]
    n_prompts = out.count(prompt)
    has_err = "ERROR" in out
    if n_prompts == 1:
        return "accepted"
    if has_err and prog == "quorvel_0010":
        return "retry"
    return "error" if has_err else "silent"


INVALID = [
    (0, -1, dict(silent=["quorvel_1100"], retry=["quorvel_0010"],
                 accepted=["quorvel_0000", "quorvel_0011"])),
    (2, 0, dict(silent=["quorvel_1001", "quorvel_1100"], retry=["quorvel_0010"],
                accepted=["quorvel_0000", "quorvel_0001", "quorvel_0011"])),
    (2, 0.005, dict(silent=["quorvel_1100"], retry=[],
                    accepted=["quorvel_0000", "quorvel_0001", "quorvel_0010",
                              "quorvel_0011", "quorvel_1001"])),
    (3, 150, dict(silent=["quorvel_1100"], retry=["quorvel_0010"],
                  accepted=["quorvel_0000", "quorvel_0011", "quorvel_0111", "quorvel_1110"])),
    (3, -5, dict(silent=["quorvel_1100"], retry=["quorvel_0010"],
                 accepted=["quorvel_0000", "quorvel_0011", "quorvel_1110"])),
]
for idx, bad, cls in INVALID:
    for prog in ALL:
        want = "error"
        for k, v in cls.items():
            if prog in v:
                want = k
        check("invalid %r at %d in %s" % (bad, idx, prog), behaviour(prog, idx, bad, 1), want)
out = go("quorvel_0111", 0, 5, 0.5, -5, 10)[0]
check("own tax line", out.count("ERROR: Tax percentage must be at least 0\n"), 1)
out = go("quorvel_0110", 0, 5, 0.005, 0.5, 10)[0]
check("0.005 refused in hundredths", out.count("ERROR: Stride must be at least 0.01\n"), 1)

# ---------------------------------------------------------------------------
# Project decisions
# ---------------------------------------------------------------------------

check("zero stride one row", len(rows(go("quorvel_0000", 1, 2, 0, 10)[0])), 1)
check("negative stride one row", len(rows(go("quorvel_0000", 1, 2, -1, 10)[0])), 1)
check("retry zero stride one row", len(rows(go("quorvel_0010", 1, 2, 0, 0, 10)[0])), 1)
check("stuck at 16777216", prices(rows(go("quorvel_0100", 16777215, 16777300, 1, 0)[0])),
      ["16777215.00", "16777216.00"])
r = rows(go("quorvel_1111", "-0", 1, 1, 10)[0])
check("multiplied minus zero", r[0], row3("0.00", "0.00", "0.00"))
r = rows(go("quorvel_1011", "-0", 1, 1, 10)[0])
check("accumulated minus zero", r[0], row3("-0.00", "-0.00", "-0.00"))
check("minus zero tax", rows(go("quorvel_1110", 0, 0, 1, "-0")[0]),
      [row3("0.00", "-0.00", "0.00")])
r = rows(go("quorvel_1110", 3e38, 3e38, 1, 100)[0])
check("infinite price with tax", r[0][-20:], " " * 17 + "Inf")
r = rows(go("quorvel_1000", 3e38, 3.4e38, 0.25e38, 0)[0])
check("infinite price row", r[-1], row3("Inf", "NaN", "NaN"))
out, err, st = go("quorvel_1000", 0, 21474836, 0.01, 0)
check("round count too large", (err, st), ("quorvel_1000: Check_Error at quorvel_1000:65\n", 1))
# the command line gives the same bytes, report and status
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "compare"))
from tool_run import run  # noqa: E402
for prog, data in [("quorvel_0100", feed(-5, 10, 8, 15, 0, 0.5, 150, 10)),
                   ("quorvel_1011", feed(0, 30000000, 0.01, 0)),
                   ("quorvel_0101", b"10\n15\n0.5\n10")]:
    status, out, err = run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                         "quorvel_model.py"), prog, "ignored"], stdin=data)
    check("command line %s" % prog, (out, err, status), M.run(prog, data))

print("%d passed, %d failed" % (PASSED, len(FAILED)))
sys.exit(1 if FAILED else 0)
