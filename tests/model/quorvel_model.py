#!/usr/bin/python3
"""Executable model of the sixteen quorvel tax-table programs.

    python3 quorvel_model.py quorvel_0100 < input

behaves like the named program: the same bytes on standard output, the
one-line failure report on standard error, the same exit status.  From
Python:

    run(program_name, stdin_bytes) -> (stdout_bytes, stderr_bytes, status)

All arithmetic is exact: every single-precision or extended-precision value
is held as an exact rational together with its sign bit, and every place
where the programs round is an explicit call of the rounding below.  Python
floats are never used for a value.
"""

import os
import re
import sys
from fractions import Fraction

__all__ = ["run", "PROGRAMS", "Num", "single_from_decimal_text"]

# ---------------------------------------------------------------------------
# Exact IEEE-style values
# ---------------------------------------------------------------------------

FINITE, INF, NAN = 0, 1, 2

SINGLE_P = 24            # significand bits of single precision
SINGLE_QMIN = -149       # exponent of the smallest subnormal
SINGLE_MAX = Fraction((1 << 24) - 1) * (1 << 104)   # (2 - 2^-23) * 2^127
EXT_P = 64               # x87 extended significand; exponent range unbounded here


class Num(object):
    """A floating value: kind (FINITE/INF/NAN), sign bit, exact magnitude."""
    __slots__ = ("kind", "neg", "mag")

    def __init__(self, kind, neg, mag):
        self.kind = kind
        self.neg = neg
        self.mag = mag

    def value(self):
        """Signed exact value of a finite number."""
        return -self.mag if self.neg else self.mag

    def is_zero(self):
        return self.kind == FINITE and self.mag == 0

    def __repr__(self):
        if self.kind == NAN:
            return "Num(NaN)"
        if self.kind == INF:
            return "Num(-Inf)" if self.neg else "Num(Inf)"
        return "Num(%s%s)" % ("-" if self.neg else "", self.mag)


def _round_mag(mag, p, qmin):
    """Round a positive rational to a p-bit significand, ties to even.

    qmin, when not None, is the exponent of the smallest unit in the last
    place (gradual underflow)."""
    n = mag.numerator
    d = mag.denominator
    e = n.bit_length() - d.bit_length()
    # make 2^e <= n/d < 2^(e+1)
    if e >= 0:
        if n < (d << e):
            e -= 1
    else:
        if (n << -e) < d:
            e -= 1
    q = e - p + 1
    if qmin is not None and q < qmin:
        q = qmin
    if q >= 0:
        m, r = divmod(n, d << q)
        den = d << q
    else:
        m, r = divmod(n << -q, d)
        den = d
    r2 = r << 1
    if r2 > den or (r2 == den and (m & 1)):
        m += 1
    if q >= 0:
        return Fraction(m << q)
    return Fraction(m, 1 << -q)


def make_single(exact, neg_if_zero=False):
    """Store an exact rational in a single-precision variable."""
    if exact == 0:
        return Num(FINITE, neg_if_zero, Fraction(0))
    neg = exact < 0
    mag = _round_mag(-exact if neg else exact, SINGLE_P, SINGLE_QMIN)
    if mag > SINGLE_MAX:
        return Num(INF, neg, Fraction(0))
    return Num(FINITE, neg, mag)


def make_ext(exact, neg_if_zero=False):
    """Hold an exact rational with a 64-bit significand."""
    if exact == 0:
        return Num(FINITE, neg_if_zero, Fraction(0))
    neg = exact < 0
    return Num(FINITE, neg, _round_mag(-exact if neg else exact, EXT_P, None))


def _make(exact, neg_if_zero, prec):
    if prec == "x":
        return make_ext(exact, neg_if_zero)
    return make_single(exact, neg_if_zero)


def to_single(a):
    """Store an extended value in a single-precision variable."""
    if a.kind != FINITE:
        return Num(a.kind, a.neg, Fraction(0))
    return make_single(a.value(), a.neg)


def exact_num(x):
    """An exactly representable constant (integer or dyadic rational)."""
    x = Fraction(x)
    return Num(FINITE, x < 0, abs(x))


NAN_VALUE = Num(NAN, False, Fraction(0))


def add(a, b, prec="x"):
    if a.kind == NAN or b.kind == NAN:
        return NAN_VALUE
    if a.kind == INF or b.kind == INF:
        if a.kind == INF and b.kind == INF:
            if a.neg != b.neg:
                return NAN_VALUE
            return Num(INF, a.neg, Fraction(0))
        inf = a if a.kind == INF else b
        return Num(INF, inf.neg, Fraction(0))
    s = a.value() + b.value()
    if s == 0:
        # an exact zero sum is +0 in round-to-nearest unless both are -0
        return Num(FINITE, a.neg and b.neg and a.mag == 0 and b.mag == 0,
                   Fraction(0))
    return _make(s, s < 0, prec)


def neg_of(a):
    return Num(a.kind, not a.neg, a.mag)


def sub(a, b, prec="x"):
    return add(a, neg_of(b), prec)


def mul(a, b, prec="x"):
    if a.kind == NAN or b.kind == NAN:
        return NAN_VALUE
    sign = a.neg != b.neg
    if a.kind == INF or b.kind == INF:
        if a.is_zero() or b.is_zero():
            return NAN_VALUE
        return Num(INF, sign, Fraction(0))
    return _make(a.mag * b.mag * (-1 if sign else 1), sign, prec)


def div(a, b, prec="x"):
    if a.kind == NAN or b.kind == NAN:
        return NAN_VALUE
    sign = a.neg != b.neg
    if a.kind == INF:
        if b.kind == INF:
            return NAN_VALUE
        return Num(INF, sign, Fraction(0))
    if b.kind == INF:
        return Num(FINITE, sign, Fraction(0))
    if b.mag == 0:
        if a.mag == 0:
            return NAN_VALUE
        return Num(INF, sign, Fraction(0))
    return _make(a.mag / b.mag * (-1 if sign else 1), sign, prec)


def compare(a, b):
    """-1, 0, 1 for ordered values; None when either is a NaN."""
    if a.kind == NAN or b.kind == NAN:
        return None
    if a.kind == INF or b.kind == INF:
        ka = 0 if a.kind == FINITE else (-1 if a.neg else 1)
        kb = 0 if b.kind == FINITE else (-1 if b.neg else 1)
        if ka != kb:
            return -1 if ka < kb else 1
        if ka != 0:
            return 0
    va = a.value()
    vb = b.value()
    return (va > vb) - (va < vb)


def ge(a, b):
    c = compare(a, b)
    return c is not None and c >= 0


def gt(a, b):
    c = compare(a, b)
    return c is not None and c > 0


def lt(a, b):
    c = compare(a, b)
    return c is not None and c < 0


def eq(a, b):
    c = compare(a, b)
    return c == 0


def single_bits(a):
    """32-bit pattern of a single-precision value (for checks and debugging)."""
    s = 0x80000000 if a.neg else 0
    if a.kind == NAN:
        return 0x7FC00000
    if a.kind == INF:
        return s | 0x7F800000
    m = a.mag
    if m == 0:
        return s
    if m < Fraction(1, 1 << 126):
        return s | int(m * (1 << 149))
    n, d = m.numerator, m.denominator
    e = n.bit_length() - d.bit_length()
    if Fraction(2) ** e > m:
        e -= 1
    frac = int(m / Fraction(2) ** e * (1 << 23)) - (1 << 23)
    return s | ((e + 127) << 23) | frac


def floor_of(a):
    """Largest integral value not above a finite value (exact)."""
    v = a.value()
    return v.numerator // v.denominator


ZERO = exact_num(0)
HUNDRED = exact_num(100)
HUNDREDTH = make_single(Fraction(1, 100))
TWO31 = Fraction(1 << 31)
JUST_BELOW_HALF = exact_num(Fraction(1, 2) - Fraction(1, 1 << 65))


# ---------------------------------------------------------------------------
# Failures
# ---------------------------------------------------------------------------

class Failure(Exception):
    def __init__(self, kind, place=None):
        Exception.__init__(self, kind)
        self.kind = kind
        self.place = place


def to_int32(a, place):
    """Real to 32-bit integer: range test, then nearest with halves away
    from zero, done as +/-(0.5 - 2^-65) at a 64-bit significand and a
    truncation."""
    if a.kind != FINITE:
        raise Failure("Check_Error", place)
    v = a.value()
    if v < -TWO31 or v >= TWO31:
        raise Failure("Check_Error", place)
    if a.neg:
        t = sub(a, JUST_BELOW_HALF, "x").value()
    else:
        t = add(a, JUST_BELOW_HALF, "x").value()
    # truncation toward zero
    if t >= 0:
        return t.numerator // t.denominator
    return -((-t).numerator // (-t).denominator)


# ---------------------------------------------------------------------------
# Console layer
# ---------------------------------------------------------------------------

def _digits_to_int(s):
    """int() of a digit string of any length."""
    if len(s) <= 4000:
        return int(s) if s else 0
    half = len(s) // 2
    return _digits_to_int(s[:half]) * 10 ** (len(s) - half) + \
        _digits_to_int(s[half:])


def single_from_decimal_text(negative, int_digits, frac_digits, exp_negative,
                             exp_digits):
    """Nearest single to a decimal numeral; raises Data_Error beyond the
    largest finite single.  All digit arguments are ASCII strings."""
    digits = (int_digits + frac_digits).lstrip("0")
    if not digits:
        return Num(FINITE, negative, Fraction(0))
    # trailing zeros only scale by ten
    stripped = digits.rstrip("0")
    e10 = len(digits) - len(stripped) - len(frac_digits)
    digits = stripped
    exp_digits = exp_digits.lstrip("0")
    if len(exp_digits) > 15:
        # far beyond any single-precision magnitude either way
        if exp_negative:
            return Num(FINITE, negative, Fraction(0))
        raise Failure("Data_Error")
    ex = int(exp_digits) if exp_digits else 0
    e10 += -ex if exp_negative else ex
    k = len(digits)
    # the value lies in [10^(k-1+e10), 10^(k+e10))
    if k - 1 + e10 >= 39:
        raise Failure("Data_Error")
    if k + e10 <= -46:
        # below 10^-46, less than half the smallest subnormal
        return Num(FINITE, negative, Fraction(0))
    m = _digits_to_int(digits)
    if e10 >= 0:
        mag = Fraction(m * 10 ** e10)
    else:
        mag = Fraction(m, 10 ** -e10)
    if mag > SINGLE_MAX:
        raise Failure("Data_Error")
    r = make_single(-mag if negative else mag, negative)
    return r


_DIGITS = frozenset(b"0123456789")


class Console(object):
    def __init__(self, data):
        self.data = data
        self.pos = 0
        self.n = len(data)
        # True while no character of the current input line was consumed
        self.line_fresh = True
        self.out = []

    # -- output -----------------------------------------------------------
    def put(self, text):
        self.out.append(text)

    def put_line(self, text):
        self.out.append(text)
        self.out.append("\n")

    def new_line(self):
        self.out.append("\n")

    def put_real(self, a, fore, aft=2):
        self.out.append(real_image(a, fore, aft))

    def put_int(self, v, width):
        s = str(v)
        if len(s) < width:
            s = " " * (width - len(s)) + s
        self.out.append(s)

    # -- input ------------------------------------------------------------
    def skip_line(self):
        data, n = self.data, self.n
        if self.pos >= n:
            if self.line_fresh:
                raise Failure("End_Error")
            # the end of the input ends the last line
            self.line_fresh = True
            return
        i = data.find(b"\n", self.pos)
        if i < 0:
            self.pos = n
        else:
            self.pos = i + 1
        self.line_fresh = True

    def get(self):
        data, n = self.data, self.n
        i = self.pos
        while i < n and data[i] in (32, 9, 10):
            if data[i] == 10:
                self.line_fresh = True
            else:
                self.line_fresh = False
            i += 1
        self.pos = i
        if i >= n:
            raise Failure("End_Error")
        self.line_fresh = False
        negative = False
        c = data[i]
        if c == 43 or c == 45:          # + -
            negative = c == 45
            i += 1
        j = i
        while i < n and data[i] in _DIGITS:
            i += 1
        int_digits = data[j:i].decode("ascii")
        frac_digits = ""
        if i < n and data[i] == 46:     # .
            i += 1
            j = i
            while i < n and data[i] in _DIGITS:
                i += 1
            frac_digits = data[j:i].decode("ascii")
            if not int_digits and not frac_digits:
                self.pos = i
                raise Failure("Data_Error")
        elif not int_digits:
            self.pos = i
            raise Failure("Data_Error")
        exp_negative = False
        exp_digits = ""
        if i < n and data[i] in (69, 101):   # E e
            i += 1
            if i < n and data[i] in (43, 45):
                exp_negative = data[i] == 45
                i += 1
            j = i
            while i < n and data[i] in _DIGITS:
                i += 1
            exp_digits = data[j:i].decode("ascii")
            # a letter (and sign) without digits: the mantissa alone counts
        self.pos = i
        return single_from_decimal_text(negative, int_digits, frac_digits,
                                        exp_negative, exp_digits)


def real_image(a, fore, aft=2):
    """Fixed-point text of a single value: Fore, Aft, no exponent."""
    width = fore + 1 + aft
    if a.kind == NAN:
        s = "NaN"
        return " " * (width - len(s)) + s if len(s) < width else s
    if a.kind == INF:
        s = "-Inf" if a.neg else "Inf"
        return " " * (width - len(s)) + s if len(s) < width else s
    scale = 10 ** aft
    x = a.mag * scale
    # nearest, a half going away from zero
    r = (x + Fraction(1, 2))
    r = r.numerator // r.denominator
    ip, fp = divmod(r, scale)
    head = ("-" if a.neg else "") + str(ip)
    if len(head) < fore:
        head = " " * (fore - len(head)) + head
    return head + "." + str(fp).rjust(aft, "0")


# ---------------------------------------------------------------------------
# Profiles
# ---------------------------------------------------------------------------

class Profile(object):
    def __init__(self, policy, stride_check, tax_check, stepping, arith,
                 layout, canned, lines=None):
        self.policy = policy
        self.stride_check = stride_check
        self.tax_check = tax_check
        self.stepping = stepping
        self.arith = arith
        self.layout = layout
        self.canned = canned
        self.lines = lines or {}


RWM, RS, R1, NC = ("Reask_With_Message", "Reask_Silently", "Retry_Once",
                   "No_Checks")

# The catalogue of the programs (each one's name, its choices and its failure
# places) is read from the project's one table of the programs, so that the
# names are written in one place; everything the choices mean is the
# model's own.
TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                     "programs", "deliverables.hpp")
_RECORD = re.compile(
    r'^ *\{"(\w+)", \{P::(\w+), +S::(\w+), +T::(\w+), +R::(\w+), +A::(\w+), +'
    r'L::(\w+), +(true|false)\}, +\{([0-9, ]*)\}\},$', re.M)
_PLACE_KEYS = ("first", "last", "stride", "tax", "count")


def _read_catalogue(path):
    """One Profile per record: name, the seven choices, the failure places
    (first, last and stride in hundredths, tax in hundredths, row count)."""
    text = open(path).read()
    programs = {}
    for m in _RECORD.finditer(text):
        name, policy, stride, tax, stepping, arith, layout, canned = m.groups()[:8]
        places = [int(v) for v in m.group(9).split(",") if v.strip()]
        lines = {k: v for k, v in zip(_PLACE_KEYS, places) if v != 0}
        programs[name] = Profile(policy, stride, tax, stepping, arith, layout,
                                 canned == "true", lines)
    if len(programs) != len(re.findall(r'^ *\{"', text, re.M)):
        raise RuntimeError("a record of %s that the model cannot read" % path)
    return programs


PROGRAMS = _read_catalogue(TABLE)

# ---------------------------------------------------------------------------
# Dialogue texts
# ---------------------------------------------------------------------------

INPUT_HEADING = "INPUT PART"
INPUT_UNDERLINE = "=========="
FIRST_PROMPT = "Enter first price: "
FIRST_ERROR = "ERROR: First price must be at least 0 (zero) SEK"
LAST_PROMPT = "Enter last price: "
LAST_ERROR = "ERROR: Last price must be at least as large as first price"
STRIDE_PROMPT = "Enter stride: "
STRIDE_ERROR = "ERROR: Stride must be at least 0.01"
TAX_PROMPT = "Enter tax percent: "
TAX_ERROR = "ERROR: Tax percentage must be in interval [0, 100]"
TAX_NEGATIVE_ERROR = "ERROR: Tax percentage must be at least 0"
TABLE_HEADING = "TAX TABLE"
TABLE_UNDERLINE = "========="
COLUMN_HEADER = "       Price              Tax      Price with tax"
COLUMN_RULE = "-" * 49
CLOSING_LINE = "Press ENTER to finish the program."
PADDED_LEAD = " " * 7
PADDED_GAP = " " * 13

ELLIPSIS_LINE = "       .                 .                  ."
CANNED_SETS = [
    ((exact_num(10), exact_num(15), exact_num(Fraction(1, 2)),
      exact_num(10)),
     ["       10.00             1.00               11.00",
      "       10.50             1.05               11.55",
      "       11.00             1.10               12.10",
      ELLIPSIS_LINE,
      ELLIPSIS_LINE,
      "       15.00             1.50               16.50"]),
    ((exact_num(10), exact_num(12), make_single(Fraction(3, 10)),
      exact_num(20)),
     ["       10.00             2.00               12.00",
      "       10.30             2.06               12.36",
      "       10.60             2.12               12.72",
      ELLIPSIS_LINE,
      ELLIPSIS_LINE,
      "       11.80             2.36               14.16"]),
]


# ---------------------------------------------------------------------------
# The dialogue
# ---------------------------------------------------------------------------

class Dialogue(object):
    def __init__(self, name, profile, con):
        self.name = name
        self.p = profile
        self.con = con

    def place(self, key):
        return "%s:%d" % (self.name, self.p.lines[key])

    # -- input cycles -----------------------------------------------------
    def read_step(self, prompt, convert):
        con = self.con
        con.put(prompt)
        v = con.get()
        con.skip_line()
        if convert is not None:
            return convert(v)
        return v

    def ask(self, prompt, error, accept, convert=None, error_when=None):
        policy = self.p.policy
        con = self.con
        if policy == NC:
            return self.read_step(prompt, convert)
        if policy == R1:
            v = self.read_step(prompt, convert)
            if accept(v):
                return v
            con.put_line(error)
            return self.read_step(prompt, convert)
        while True:
            v = self.read_step(prompt, convert)
            if accept(v):
                return v
            if policy == RWM and (error_when is None or error_when(v)):
                con.put_line(error)

    def to_cents(self, key):
        def conv(v):
            prod = mul(v, HUNDRED, "s")
            if prod.kind != FINITE:
                raise Failure("Check_Error", self.place(key))
            f = floor_of(prod)
            if f < -TWO31 or f >= TWO31:
                raise Failure("Check_Error", self.place(key))
            return f
        return conv

    def tax_accept_and_error(self):
        tc = self.p.tax_check
        if tc == "Zero_To_Hundred":
            return (lambda t: ge(t, ZERO) and ge(HUNDRED, t)), TAX_ERROR
        if tc == "Not_Negative":
            return (lambda t: ge(t, ZERO)), TAX_NEGATIVE_ERROR
        # Any_Value: one of the two bounds always holds
        return (lambda t: ge(t, ZERO) or ge(HUNDRED, t)), TAX_ERROR

    def run(self):
        con = self.con
        p = self.p
        con.new_line()
        con.put_line(INPUT_HEADING)
        con.put_line(INPUT_UNDERLINE)
        if p.arith == "Cents":
            first = self.ask(FIRST_PROMPT, FIRST_ERROR, lambda c: c >= 0,
                             self.to_cents("first"))
            last = self.ask(LAST_PROMPT, LAST_ERROR, lambda c: c >= first,
                            self.to_cents("last"))
            stride = self.ask(STRIDE_PROMPT, STRIDE_ERROR, lambda c: c > 0,
                              self.to_cents("stride"))
        else:
            first = self.ask(FIRST_PROMPT, FIRST_ERROR,
                             lambda v: ge(v, ZERO))
            last = self.ask(LAST_PROMPT, LAST_ERROR,
                            lambda v: ge(v, first))
            sc = p.stride_check
            error_when = None
            if sc == "At_Least_Hundredth":
                s_ok = lambda v: ge(v, HUNDREDTH)
            elif sc == "Not_Negative":
                s_ok = lambda v: ge(v, ZERO)
            elif sc == "Positive":
                s_ok = lambda v: gt(v, ZERO)
            elif sc == "Positive_Quiet_Zero":
                s_ok = lambda v: gt(v, ZERO)
                error_when = lambda v: lt(v, ZERO)
            else:
                s_ok = lambda v: True
            stride = self.ask(STRIDE_PROMPT, STRIDE_ERROR, s_ok,
                              error_when=error_when)
        t_ok, t_err = self.tax_accept_and_error()
        tax = self.ask(TAX_PROMPT, t_err, t_ok)
        tax_fraction = None
        if p.arith == "Cents" and p.layout == "Cent_Layout":
            tax_fraction = to_single(div(tax, HUNDRED, "x"))
        con.new_line()
        con.put_line(TABLE_HEADING)
        con.put_line(TABLE_UNDERLINE)
        con.put_line(COLUMN_HEADER)
        con.put_line(COLUMN_RULE)
        if p.canned:
            self.canned_rows(first, last, stride, tax)
        elif p.arith == "Cents":
            self.cent_rows(first, last, stride, tax, tax_fraction)
        else:
            self.single_rows(first, last, stride, tax)
        con.put_line(CLOSING_LINE)
        con.skip_line()

    # -- rows -------------------------------------------------------------
    def write_row(self, price, tax, pwt):
        con = self.con
        if self.p.layout == "Padded_Layout":
            con.put(PADDED_LEAD)
            con.put_real(price, 2)
            con.put(PADDED_GAP)
            con.put_real(tax, 1)
            con.put(PADDED_GAP)
            con.put_real(pwt, 2)
        else:
            con.put_real(price, 9)
            con.put_real(tax, 14)
            con.put_real(pwt, 17)
        con.new_line()

    def single_row(self, price, pct):
        tax = to_single(div(mul(price, pct, "x"), HUNDRED, "x"))
        pwt = to_single(add(price, tax, "x"))
        self.write_row(price, tax, pwt)

    def single_rows(self, first, last, stride, pct):
        st = self.p.stepping
        if st in ("Accumulate_Inclusive", "Accumulate_Exclusive"):
            test = ge if st == "Accumulate_Inclusive" else gt
            price = first
            while test(last, price):
                self.single_row(price, pct)
                nxt = to_single(add(price, stride, "x"))
                if not gt(nxt, price):
                    # no progress: the table ends after this row
                    break
                price = nxt
            return
        place = self.place("count")
        q = div(sub(last, first, "x"), stride, "x")
        if st in ("Counted_Floor_Accumulate", "Counted_Floor_Multiply"):
            qs = to_single(q)
            if qs.kind != FINITE:
                raise Failure("Check_Error", place)
            f = floor_of(qs)
            count = to_int32(exact_num(f), place) + 1
        else:
            if q.kind != FINITE or q.value() >= TWO31:
                raise Failure("Check_Error", place)
            n = to_int32(q, place)
            if n + 1 > (1 << 31) - 1:
                raise Failure("Check_Error", place)
            count = n + 1
        if count <= 0:
            return
        if st in ("Counted_Floor_Accumulate", "Counted_Round_Accumulate"):
            price = first
            for _ in range(count):
                self.single_row(price, pct)
                price = to_single(add(price, stride, "x"))
        else:
            for k in range(count):
                kv = exact_num(k)
                price = to_single(add(mul(kv, stride, "x"), first, "x"))
                self.single_row(price, pct)

    def cent_rows(self, first, last, stride, pct, tax_fraction):
        con = self.con
        price = first
        if self.p.layout == "Cent_Layout":
            place = self.place("tax")
            while not price > last:
                tax_c = to_int32(mul(exact_num(price), tax_fraction, "x"),
                                 place)
                pwt_c = tax_c + price
                self.cent_field(price, 9)
                self.cent_field(tax_c, 14)
                self.cent_field(pwt_c, 17)
                con.new_line()
                price += stride
        else:
            while not price > last:
                q = div(exact_num(price), HUNDRED, "x")
                tax = to_single(div(mul(q, pct, "x"), HUNDRED, "x"))
                pwt = to_single(add(q, tax, "x"))
                pr = to_single(q)
                self.write_row(pr, tax, pwt)
                price += stride

    def cent_field(self, n, width):
        con = self.con
        units = abs(n) // 100
        if n < 0:
            units = -units
        rest = abs(n) % 100
        con.put_int(units, width)
        con.put(".")
        if rest <= 9:
            con.put("0")
        con.put_int(rest, 0)

    def canned_rows(self, first, last, stride, pct):
        for keys, lines in CANNED_SETS:
            if eq(first, keys[0]) and eq(last, keys[1]) and \
                    eq(stride, keys[2]) and eq(pct, keys[3]):
                for line in lines:
                    self.con.put_line(line)
                return


# ---------------------------------------------------------------------------
# Entry points
# ---------------------------------------------------------------------------

def run(program_name, stdin_bytes):
    """Run one program on the given input; (stdout, stderr, exit status)."""
    profile = PROGRAMS[program_name]
    con = Console(bytes(stdin_bytes))
    try:
        Dialogue(program_name, profile, con).run()
    except Failure as f:
        if f.kind == "Check_Error":
            report = "%s: Check_Error at %s\n" % (program_name, f.place)
        else:
            report = "%s: %s\n" % (program_name, f.kind)
        return ("".join(con.out).encode("ascii"), report.encode("ascii"), 1)
    return ("".join(con.out).encode("ascii"), b"", 0)


def main(argv):
    if len(argv) < 2 or argv[1] not in PROGRAMS:
        sys.stderr.write("usage: quorvel_model.py quorvel_NNNN < input\n")
        return 2
    out, err, status = run(argv[1], sys.stdin.buffer.read())
    sys.stdout.buffer.write(out)
    sys.stdout.buffer.flush()
    if err:
        sys.stderr.buffer.write(err)
        sys.stderr.buffer.flush()
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
