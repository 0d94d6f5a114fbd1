#!/usr/bin/env python3
"""Writes the sine kernel's constants and the table of points a test holds the program to.

    scripts/sine-tables.py constants > plot/sine_kernel_constants.h
    scripts/sine-tables.py reference > tests/plot/sine_bits_reference.h
    scripts/sine-tables.py --check plot/sine_kernel_constants.h tests/plot/sine_bits_reference.h
        exits 1 when either file differs from what the script writes (77 without mpmath)

The constants: the pieces of pi/2 and 2/pi the reductions use, cut from mpmath's pi at 400
bits, and the sine's and cosine's polynomials, fitted by a Remez exchange in mpmath and
rounded to doubles.

The reference: walks (x from xmin by step while x <= xmax) and single arguments, each point's
x and sin x as hex floats. Each walk's x comes from exact sums in Python fractions, each
rounded once to the nearest double (a tie to even); each sine from a model of the kernel in
Python's doubles (the same operations in the same order as plot/sine_kernel.h, and the
whole-number sine of plot/fixed_point_sine.cpp in Python's integers), and each one is checked
against mpmath's sine: within 1 ulp of the correctly rounded value, and its count of points
that are not correctly rounded printed. Python's floats must be IEEE doubles rounded once per
operation; the script refuses to write on a processor whose floats round twice (the x87).
"""
import re
import struct
import sys
from fractions import Fraction
from pathlib import Path

try:
    import mpmath as mp
except ImportError:
    mp = None

ROOT = Path(__file__).resolve().parent.parent
HARD_CASES = ROOT / "tests" / "support" / "sine_reference.h"
INVERSE_PI = ROOT / "plot" / "inverse_pi_bits.h"


def bits_of(d):
    return struct.unpack("<Q", struct.pack("<d", d))[0]


def from_bits(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def hex_text(d):
    if d != d:
        return "NaN"
    return d.hex().replace("0x0.0p+0", "0x0p+0")


def rounds_once():
    """Whether float arithmetic rounds each result once to a double (not so on the x87)."""
    a = 1.0
    b = 2.0 ** -53 + 2.0 ** -78   # a + b is just above a tie: rounded once it goes up, twice to even
    return a + b == 1.0 + 2.0 ** -52


def nearest_double(q):
    """The double nearest to the fraction q, a tie to even (q within the normal range or 0)."""
    if q == 0:
        return 0.0
    sign = -1 if q < 0 else 1
    q = abs(q)
    e = q.numerator.bit_length() - q.denominator.bit_length()
    if Fraction(2) ** e > q:
        e -= 1
    e = max(e, -1022)   # subnormals share the lowest binade's spacing
    spacing = Fraction(2) ** (e - 52)
    units, rest = divmod(q, spacing)
    if rest > spacing / 2 or (rest == spacing / 2 and units % 2 == 1):
        units += 1
    value = float(units * spacing)   # exact: at most 53 bits
    assert Fraction(value) == units * spacing
    return sign * value


# ---- the constants ----

def truncated(v, exponent):
    """v rounded down to a multiple of 2^-exponent, as a double that holds it exactly."""
    scaled = mp.floor(v * mp.mpf(2) ** exponent)
    d = float(scaled / mp.mpf(2) ** exponent)
    assert mp.mpf(d) == scaled / mp.mpf(2) ** exponent
    return d


def significant_bits(d):
    m, e = Fraction(d).numerator, 0
    m = abs(m)
    while m and m % 2 == 0:
        m //= 2
    return m.bit_length()


def veltkamp(v):
    c = v * 134217729.0
    high = c - (c - v)
    return high, v - high


def remez(f, weight, a, b, n, iterations=14, grid=3000):
    """Coefficients c[0..n-1] of the polynomial in z nearest to f on [a, b] in the weighted
    maximum norm, and the largest weighted error."""
    m = n + 1
    xs = [(a + b) / 2 - (b - a) / 2 * mp.cos(mp.pi * i / (m - 1)) for i in range(m)]
    for _ in range(iterations):
        matrix = mp.matrix(m, m)
        rhs = mp.matrix(m, 1)
        for i, x in enumerate(xs):
            for j in range(n):
                matrix[i, j] = x ** j
            matrix[i, n] = (-1) ** i / weight(x)
            rhs[i] = f(x)
        solution = mp.lu_solve(matrix, rhs)
        c = [solution[j] for j in range(n)]

        def error(x):
            return weight(x) * (mp.polyval(c[::-1], x) - f(x))

        points = [a + (b - a) * mp.mpf(i) / grid for i in range(grid + 1)]
        values = [error(x) for x in points]
        runs, run = [], [0]
        for i in range(1, grid + 1):
            if mp.sign(values[i]) == mp.sign(values[run[-1]]) or values[i] == 0:
                run.append(i)
            else:
                runs.append(run)
                run = [i]
        runs.append(run)
        extrema = [max(r, key=lambda i: abs(values[i])) for r in runs]
        while len(extrema) > m:
            extrema.pop(0 if abs(values[extrema[0]]) < abs(values[extrema[-1]]) else -1)
        assert len(extrema) == m, "the error lost its alternation"
        refined = []
        for i in extrema:
            if i in (0, grid):
                refined.append(points[i])
                continue
            lo, hi = points[i - 1], points[i + 1]
            for _ in range(60):
                m1, m2 = lo + (hi - lo) * 0.382, lo + (hi - lo) * 0.618
                if abs(error(m1)) > abs(error(m2)):
                    hi = m2
                else:
                    lo = m1
            refined.append((lo + hi) / 2)
        xs = refined
    return c, max(abs(v) for v in values)


def constants():
    mp.mp.prec = 400
    pi = mp.pi
    half_pi = pi / 2
    c = {}
    c["TwoOverPi"] = float(2 / pi)

    # Below 2^28: k has at most 28 bits, so each piece but the last at most 25.
    p1 = truncated(half_pi, 24)
    p2 = truncated(half_pi - p1, 49)
    p3 = truncated(half_pi - p1 - p2, 74)
    p4 = float(half_pi - p1 - p2 - p3)
    c.update(PiOver2Piece1=p1, PiOver2Piece2=p2, PiOver2Piece3=p3, PiOver2Piece4=p4)
    assert all(significant_bits(p) <= 25 for p in (p1, p2, p3))

    # Below 2^47: k split in two of at most 21 and 26 bits, the pieces of at most 27.
    q1 = truncated(half_pi, 26)
    q2 = truncated(half_pi - q1, 53)
    q3 = truncated(half_pi - q1 - q2, 79)
    q4 = truncated(half_pi - q1 - q2 - q3, 106)
    q5 = float(half_pi - q1 - q2 - q3 - q4)
    c.update(PiOver2Part1=q1, PiOver2Part2=q2, PiOver2Part3=q3, PiOver2Part4=q4, PiOver2Part5=q5)
    assert all(significant_bits(q) <= 27 for q in (q1, q2, q3, q4))

    # From 2^47: 2/pi in three doubles, the first two split in halves of 26 bits.
    t1 = float(2 / pi)
    t2 = float(2 / pi - t1)
    t3 = float(2 / pi - t1 - t2)
    c.update(TwoOverPi1=t1, TwoOverPi2=t2, TwoOverPi3=t3)
    c["TwoOverPi1High"], c["TwoOverPi1Low"] = veltkamp(t1)
    c["TwoOverPi2High"], c["TwoOverPi2Low"] = veltkamp(t2)
    c["PiOver2"] = float(half_pi)
    c["PiOver2High"], c["PiOver2Low"] = veltkamp(c["PiOver2"])
    c["PiOver2Tail"] = float(half_pi - c["PiOver2"])
    for name in ("TwoOverPi1", "TwoOverPi2", "PiOver2"):
        assert all(significant_bits(h) <= 26 for h in (c[name + "High"], c[name + "Low"]))

    # The polynomials, on |u| up to pi/4 and 2^-5 of it: the reduction below 2^47 rounds k
    # from x*2/pi rounded, which can put u that much past pi/4.
    mp.mp.prec = 160
    reach = (mp.pi / 4 * (1 + mp.mpf(2) ** -5)) ** 2
    start = reach * mp.mpf(10) ** -6

    def sine_part(z):   # sin u = u + u^3 S(u^2)
        s = mp.sqrt(z)
        return (mp.sin(s) - s) / (s * z)

    def cosine_part(z):   # cos u = 1 - u^2/2 + u^4 C(u^2)
        s = mp.sqrt(z)
        return (mp.cos(s) - 1 + z / 2) / (z * z)

    sine, sine_error = remez(sine_part, lambda z: mp.sqrt(z) * z / mp.sin(mp.sqrt(z)), start, reach, 7)
    cosine, cosine_error = remez(cosine_part, lambda z: z * z / mp.cos(mp.sqrt(z)), start, reach, 6)
    assert sine_error < mp.mpf(2) ** -68 and cosine_error < mp.mpf(2) ** -63
    c["SinCoefficient"] = [float(v) for v in sine]
    c["CosCoefficient"] = [float(v) for v in cosine]
    mp.mp.prec = 400
    return c


def constants_header(c):
    lines = [
        "#pragma once",
        "// Written by scripts/sine-tables.py (pi from mpmath, the polynomials by a Remez exchange);",
        "// a test runs it again and compares. Do not edit by hand.",
        "",
        "namespace sine_block_detail {",
        "",
        "inline constexpr double TwoOverPi = %s;" % hex_text(c["TwoOverPi"]),
        "",
        "// pi/2 for |x| < 2^28: pieces 1-3 of at most 25 bits, multiples of 2^-24, 2^-49, 2^-74",
    ]
    for i in range(1, 5):
        lines.append("inline constexpr double PiOver2Piece%d = %s;" % (i, hex_text(c["PiOver2Piece%d" % i])))
    lines += ["", "// pi/2 for |x| < 2^47: parts 1-4 of at most 27 bits, multiples of 2^-26, 2^-53, 2^-79, 2^-106"]
    for i in range(1, 6):
        lines.append("inline constexpr double PiOver2Part%d = %s;" % (i, hex_text(c["PiOver2Part%d" % i])))
    lines += ["", "// 2/pi in three doubles, the first two also split in halves of 26 bits, and pi/2 likewise"]
    for name in ("TwoOverPi1", "TwoOverPi1High", "TwoOverPi1Low", "TwoOverPi2", "TwoOverPi2High",
                 "TwoOverPi2Low", "TwoOverPi3", "PiOver2", "PiOver2High", "PiOver2Low", "PiOver2Tail"):
        lines.append("inline constexpr double %s = %s;" % (name, hex_text(c[name])))
    lines += ["", "// sin u = u + u^3 (S0 + S1 u^2 + ...), cos u = 1 - u^2/2 + u^4 (C0 + C1 u^2 + ...)"]
    for name in ("SinCoefficient", "CosCoefficient"):
        values = c[name]
        lines.append("inline constexpr double %s[%d] = {" % (name, len(values)))
        for v in values:
            lines.append("    %s," % hex_text(v))
        lines.append("};")
    lines += ["", "}  // namespace sine_block_detail"]
    return "\n".join(lines) + "\n"


# ---- the model of the kernel ----

SHIFT = 6755399441055744.0   # 1.5 * 2^52
MASK26 = ~((1 << 27) - 1) & 0xFFFFFFFFFFFFFFFF
SIGN = 1 << 63


def high26(v):
    return from_bits(bits_of(v) & MASK26)


def product_error(a, p, bh, bl):
    ah = high26(a)
    al = a - ah
    return (((ah * bh - p) + ah * bl) + al * bh) + al * bl


def modulo4(v):
    quarter = (v * 0.25 + SHIFT) - SHIFT
    return v - quarter * 4.0


def two_sum(a, b):
    s = a + b
    bb = s - a
    return s, (a - (s - bb)) + (b - bb)


def negate_if(v, sign):
    return from_bits(bits_of(v) ^ sign)


class Kernel:
    def __init__(self, c):
        self.c = c
        text = INVERSE_PI.read_text()
        words = [int(w, 16) for w in re.findall(r"0x([0-9a-f]{8}),", text)]
        self.inverse_pi = 0
        for w in words:
            self.inverse_pi = (self.inverse_pi << 32) | w
        self.inverse_pi_bits = 32 * len(words)
        self.pi62 = int(re.search(r"PiTimes2To62 = 0x([0-9a-f]+)u", text).group(1), 16)

    def reduce_small(self, x):
        c = self.c
        shifted = x * c["TwoOverPi"] + SHIFT
        k = shifted - SHIFT
        s = (x - k * c["PiOver2Piece1"]) - k * c["PiOver2Piece2"]
        kp3 = k * c["PiOver2Piece3"]
        hi = s - kp3
        lo = ((s - hi) - kp3) - k * c["PiOver2Piece4"]
        u = hi + lo
        return u, (hi - u) + lo, shifted

    def reduce_medium(self, x):
        c = self.c
        shifted = x * c["TwoOverPi"] + SHIFT
        k = shifted - SHIFT
        kh = (k + 1.5 * 2.0 ** 78) - 1.5 * 2.0 ** 78
        kl = k - kh
        t = ((((x - kh * c["PiOver2Part1"]) - kl * c["PiOver2Part1"]) - kh * c["PiOver2Part2"])
             - kl * c["PiOver2Part2"]) - kh * c["PiOver2Part3"]
        kh_q4 = kh * c["PiOver2Part4"]
        hi1 = t - kh_q4
        lo1 = (t - hi1) - kh_q4
        kl_q3 = kl * c["PiOver2Part3"]
        hi = hi1 - kl_q3
        lo2 = (hi1 - hi) - kl_q3
        lo = ((lo1 + lo2) - kl * c["PiOver2Part4"]) - k * c["PiOver2Part5"]
        u = hi + lo
        return u, (hi - u) + lo, shifted

    def reduce_large(self, x):
        c = self.c
        sign = bits_of(x) & SIGN
        a = abs(x)
        p1 = a * c["TwoOverPi1"]
        e1 = product_error(a, p1, c["TwoOverPi1High"], c["TwoOverPi1Low"])
        p2 = a * c["TwoOverPi2"]
        e2 = product_error(a, p2, c["TwoOverPi2High"], c["TwoOverPi2Low"])
        p3 = a * c["TwoOverPi3"]
        p1_quarters = (p1 * 0.25 + 2.0 ** 52) - 2.0 ** 52
        q1 = 0.0 if p1 >= 2.0 ** 54 else p1 - p1_quarters * 4.0
        g, lo1 = two_sum(q1, modulo4(e1))
        g, lo2 = two_sum(g, modulo4(p2))
        g_lo = (lo1 + lo2) + (e2 + p3)
        k = (g + SHIFT) - SHIFT
        f_hi = g - k
        f = f_hi + g_lo
        f_lo = (f_hi - f) + g_lo
        hi = f * c["PiOver2"]
        lo = product_error(f, hi, c["PiOver2High"], c["PiOver2Low"]) + (f * c["PiOver2Tail"] + f_lo * c["PiOver2"])
        u = hi + lo
        return negate_if(u, sign), negate_if((hi - u) + lo, sign), negate_if(k, sign) + SHIFT

    def polynomial(self, hi, lo, odd):
        """The sine (even quadrants) or the cosine (odd ones) of hi + lo."""
        s, cc = self.c["SinCoefficient"], self.c["CosCoefficient"]
        z = hi * hi
        if odd:
            a = high26(hi)
            b = hi - a
            half_lo = ((a + hi) * b) * 0.5
            head = 1.0
            main = (a * a) * -0.5
            w = z * z
            tail = -(hi * lo + half_lo)
            coefficients = [cc[i] for i in range(6)]
        else:
            cube = z * hi
            head = hi
            main = cube * s[0]
            w = z * cube
            tail = lo - (z * 0.5) * lo
            coefficients = [s[i + 1] for i in range(6)]
        r = coefficients[5]
        for i in (4, 3, 2, 1, 0):
            r = r * z + coefficients[i]
        y = head + main
        y_lo = (head - y) + main
        return y + (y_lo + (w * r + tail))

    def sine(self, x):
        """The kernel's sin x, and whether the whole-number sine gave it."""
        a = abs(x)
        if x != x:
            return x, False
        if a >= 2.0 ** 63:
            return 0.0, False
        if a < 2.0 ** -26:
            return x, False
        if a < 2.0 ** 28:
            hi, lo, quadrant = self.reduce_small(x)
            near = abs(hi) < a * 2.0 ** -62
        elif a < 2.0 ** 47:
            hi, lo, quadrant = self.reduce_medium(x)
            near = abs(hi) < a * 2.0 ** -62
        else:
            hi, lo, quadrant = self.reduce_large(x)
            near = abs(hi) < 2.0 ** -30
        if near:
            return self.whole_number_sine(x), True
        q = bits_of(quadrant)
        y = self.polynomial(hi, lo, q & 1)
        return negate_if(y, (q & 2) << 62), False

    def whole_number_sine(self, x):
        """plot/fixed_point_sine.cpp, step by step in Python's integers."""
        b = bits_of(x)
        negative = b >> 63
        biased = (b >> 52) & 0x7FF
        if biased == 0x7FF:
            return x - x
        if biased >= 1023 + 63:
            return 0.0
        if biased < 1023 - 26:
            return x
        m = (b & ((1 << 52) - 1)) | (1 << 52)
        e = biased - 1075
        j0 = e if e > 1 else 1
        s = j0 + 255 - e
        window = (self.inverse_pi >> (self.inverse_pi_bits - (j0 + 255))) & ((1 << 256) - 1)
        p = m * window
        odd = (p >> s) & 1
        round_up = (p >> (s - 1)) & 1
        fraction = p & ((1 << s) - 1)
        if round_up:
            odd ^= 1
            fraction = ((1 << s) - fraction) & ((1 << s) - 1)
        leading = fraction.bit_length() - 1
        assert leading >= 0
        first = leading - 63
        mask64 = (1 << 64) - 1
        mf = (fraction >> first) & mask64 if first >= 0 else (fraction << -first) & mask64
        f_pi = mf * self.pi62
        shift = max(0, f_pi.bit_length() - 64)
        mr = f_pi >> shift
        er = leading - 63 - s - 62 + shift
        assert shift > 0
        down = -(2 * er + 62)
        z = 0 if down >= 128 else ((mr * mr) >> down) & mask64
        one = 1 << 62
        series = one
        for n in range(13, 0, -1):
            z_series = ((z * series) >> 62) & mask64
            series = (one - z_series // ((2 * n) * (2 * n + 1))) & mask64
        product = mr * series
        sine_shift = max(0, product.bit_length() - 64)
        ms = product >> sine_shift
        if not ms >> 63:
            zeros = 64 - ms.bit_length()
            ms = (ms << zeros) & mask64
            sine_shift -= zeros
        rounded = ms >> 11
        rest = ms & 0x7FF
        if rest > 0x400 or (rest == 0x400 and rounded & 1):
            rounded += 1
        magnitude = float(rounded) * 2.0 ** (er - 62 + sine_shift + 11)
        return -magnitude if (negative != odd) != bool(round_up) else magnitude


# ---- the reference ----

def correctly_rounded_sine(x):
    if abs(x) >= 2.0 ** 63 or x != x:
        return None
    if x == 0:
        return x
    return float(mp.sin(mp.mpf(x)))


def ulp_distance(a, b):
    def ordered(v):
        bits = bits_of(v)
        magnitude = bits & ~SIGN
        return -magnitude if bits & SIGN else magnitude
    return abs(ordered(a) - ordered(b))


class Checker:
    def __init__(self):
        self.count = 0
        self.not_rounded = 0
        self.whole_number = 0

    def check(self, x, y, whole_number):
        self.count += 1
        self.whole_number += whole_number
        exact = correctly_rounded_sine(x)
        if exact is None:
            expected = x if x != x else 0.0
            assert bits_of(y) == bits_of(expected), (x, y)
            return
        distance = ulp_distance(y, exact)
        assert distance <= 1, "sin %s: %s is %d ulp from %s" % (hex_text(x), hex_text(y), distance, hex_text(exact))
        self.not_rounded += distance != 0


# Walks: (name, xmin, xmax, step, points kept at each end, or None for all). Steps that do not
# divide the range; huge, tiny, negative ranges and ones across the reductions' edges.
WALKS = [
    ("start-up fields", "-6.28318530717959", "6.28318530717959", "0.01", 8),
    ("tenths from 0.1", "0.1", "3.3", "0.1", None),
    ("negative", "-1000.5", "-990", "0.37", None),
    ("across 2^28", "268435452.7", "268435470", "0.7", None),
    ("across 2^47", "140737488355228.3", "140737488355400", "7.3", None),
    ("plus and minus 10^18", "-1e18", "1e18", "3.3e16", None),
    ("across 2^63", "9.2e18", "9.3e18", "7e15", None),
    ("ties at 10^16", "1e16", "1e16+60", "3", None),
    ("subnormal", "1e-310", "3e-310", "7e-312", None),
    ("across 2^-26", "1.49e-8", "1.4905e-8", "1.7e-13", None),
    ("near 10^6", "1e6", "1e6+2", "1e-5", 8),
    ("near 10^12", "1e12", "1e12+10", "3e-4", 8),
]


def parse_number(text):
    total = Fraction(0)
    for part in text.split("+"):
        total += Fraction(part)
    return nearest_double(total)


def walk_points(xmin, xmax, step):
    """The walk in exact sums, each rounded once to the nearest double."""
    x = xmin
    points = []
    while True:
        points.append(x)
        q = Fraction(x) + Fraction(step)
        nxt = nearest_double(q) if q != 0 else 0.0
        assert nxt == x + step   # the processor's own addition agrees
        x = nxt
        if x > xmax:
            return points


def fnv1a(points):
    digest = 0xCBF29CE484222325
    for x, y in points:
        for value in (x, y):
            for byte in struct.pack("<d", value):
                digest = ((digest ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return digest


def hard_arguments():
    text = HARD_CASES.read_text()
    body = text[text.index("SineHardCases[]"):text.index("};", text.index("SineHardCases[]"))]
    return [float.fromhex(x) for x in re.findall(r"\{(-?0x[0-9a-f.]+p[-+]\d+),", body)]


def single_arguments(c):
    """Hard arguments, the doubles nearest to odd multiples of pi/2 and to the quadrants' edges,
    the reductions' edges, and two arguments a binade from 2^-27 to 2^63."""
    args = list(hard_arguments())
    for k in (1, 3, 5, 101, 100001, 2 ** 20 + 1, 2 ** 40 + 1, 2 ** 55 + 1):
        nearest = float(mp.mpf(k) * mp.pi / 2)
        args += [nearest, nearest * (1 + 2.0 ** -52)]
    for k in (1, 3, 7, 1001, 2 ** 27 - 1, 2 ** 45 + 1):
        args.append(float(mp.mpf(k) * mp.pi / 4))
    for edge in (2.0 ** -26, 2.0 ** 28, 2.0 ** 47, 2.0 ** 63):
        below = from_bits(bits_of(edge) - 1)
        args += [below, edge, -below, -edge]
    state = 20261229
    for e in range(-27, 63):
        for _ in range(2):
            state = (state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
            significand = (state >> 11) | (1 << 52)
            sign = -1.0 if state & 1 else 1.0
            args.append(sign * significand * 2.0 ** (e - 52))
    return args


def reference_header(c):
    mp.mp.prec = 400
    kernel = Kernel(c)
    checker = Checker()
    lines = [
        "#pragma once",
        "// Written by scripts/sine-tables.py: each walk's x by exact sums rounded once to the",
        "// nearest double, each sine by a model of the kernel, checked within 1 ulp of mpmath's",
        "// correctly rounded sine. A test runs it again and compares. Do not edit by hand.",
        "",
        "#include <cstdint>",
        "",
        "struct TSinePoint {",
        "    double X;",
        "    double Y;",
        "};",
        "",
        "// A walk from Xmin by Step while x <= Xmax: its count, and FNV-1a over the little-endian",
        "// bytes of every x and y in turn; its points in full, or its first and last Kept.",
        "struct TSineWalk {",
        "    const char *Name;",
        "    double Xmin;",
        "    double Xmax;",
        "    double Step;",
        "    std::int64_t Count;",
        "    std::uint64_t Digest;",
        "    int Kept;   // 0: all",
        "    const TSinePoint *Points;",
        "};",
        "",
    ]
    walk_rows = []
    for index, (name, xmin_text, xmax_text, step_text, kept) in enumerate(WALKS):
        xmin, xmax, step = parse_number(xmin_text), parse_number(xmax_text), parse_number(step_text)
        xs = walk_points(xmin, xmax, step)
        points = []
        for x in xs:
            y, whole = kernel.sine(x)
            checker.check(x, y, whole)
            points.append((x, y))
        shown = points if kept is None else points[:kept] + points[-kept:]
        lines.append("// %s: %d points" % (name, len(points)))
        lines.append("inline constexpr TSinePoint SineWalk%dPoints[] = {" % index)
        for x, y in shown:
            lines.append("    {%s, %s}," % (hex_text(x), hex_text(y)))
        lines.append("};")
        walk_rows.append('    {"%s", %s, %s, %s, %d, 0x%016xu, %d, SineWalk%dPoints},'
                         % (name, hex_text(xmin), hex_text(xmax), hex_text(step), len(points), fnv1a(points),
                            0 if kept is None else kept, index))
    lines += ["", "inline constexpr TSineWalk SineWalks[] = {"] + walk_rows + ["};", ""]
    lines += ["// Single arguments: hard ones near multiples of pi, odd multiples of pi/2 and the",
              "// quadrants' edges, the reductions' edges, and two at random in each binade.",
              "inline constexpr TSinePoint SineArguments[] = {"]
    for x in single_arguments(c):
        y, whole = kernel.sine(x)
        checker.check(x, y, whole)
        lines.append("    {%s, %s}," % (hex_text(x), hex_text(y)))
    lines += ["};"]
    print("%d sines: %d not correctly rounded (all within 1 ulp), %d by the whole-number sine"
          % (checker.count, checker.not_rounded, checker.whole_number), file=sys.stderr)
    return "\n".join(lines) + "\n"


def main(argv):
    if mp is None:
        print("SKIP: no mpmath (package python3-mpmath), which the tables are made with")
        return 77
    if not rounds_once():
        print("SKIP: this processor's floats round twice (the x87): the model needs doubles")
        return 77
    if len(argv) == 2 and argv[1] in ("constants", "reference"):
        c = constants()
        sys.stdout.write(constants_header(c) if argv[1] == "constants" else reference_header(c))
        return 0
    if len(argv) == 4 and argv[1] == "--check":
        c = constants()
        status = 0
        for path, text in ((argv[2], constants_header(c)), (argv[3], reference_header(c))):
            if Path(path).read_text(encoding="utf-8") != text:
                print("%s differs from what scripts/sine-tables.py writes" % path, file=sys.stderr)
                status = 1
        return status
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
