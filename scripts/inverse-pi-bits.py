#!/usr/bin/env python3
"""Writes plot/inverse_pi_bits.h: the bits of 1/pi and pi that the whole-number sine uses.

pi comes from Machin's formula, pi = 16 atan(1/5) - 4 atan(1/239), in Python's whole numbers
with 64 guard bits, so the script needs nothing beyond Python itself. mpmath agrees (at
mp.prec = 800: floor(2**320 / mp.pi) and nint(mp.pi * 2**62)).

    scripts/inverse-pi-bits.py > plot/inverse_pi_bits.h     regenerates the header
    scripts/inverse-pi-bits.py --check plot/inverse_pi_bits.h   exits 1 when the header differs
"""
import sys

INVERSE_PI_BITS = 320
GUARD = 64


def atan_inverse(n, scale):
    """atan(1/n) times 2^scale, rounded down; the series alternates and its terms shrink."""
    one = 1 << scale
    term = one // n
    total, k, sign = term, 1, -1
    n2 = n * n
    while term:
        term //= n2
        total += sign * (term // (2 * k + 1))
        k += 1
        sign = -sign
    return total


def pi_scaled(bits):
    """pi times 2^bits, rounded down; the guard bits absorb the series' truncations."""
    scale = bits + GUARD
    pi = 16 * atan_inverse(5, scale) - 4 * atan_inverse(239, scale)
    return pi >> GUARD


def header():
    pi = pi_scaled(2 * INVERSE_PI_BITS + GUARD)          # pi · 2^(2·320+64)
    inverse = (1 << (3 * INVERSE_PI_BITS + GUARD)) // pi  # 1/pi · 2^320, rounded down
    words = [(inverse >> (INVERSE_PI_BITS - 32 * (i + 1))) & 0xFFFFFFFF
             for i in range(INVERSE_PI_BITS // 32)]
    pi62 = (pi_scaled(62 + GUARD) + (1 << (GUARD - 1))) >> GUARD  # pi · 2^62, to nearest
    lines = [
        "#pragma once",
        "// Written by scripts/inverse-pi-bits.py (pi by Machin's formula in whole numbers); a test",
        "// runs it again and compares. Do not edit by hand.",
        "",
        "#include <cstdint>",
        "",
        "namespace sine_block_detail {",
        "",
        f"// 1/pi to {INVERSE_PI_BITS} bits after the point, rounded down, the first word holding the",
        "// bits of weight 2^-1 ... 2^-32.",
        f"inline constexpr int InversePiBits = {INVERSE_PI_BITS};",
        f"inline constexpr std::uint32_t InversePi[{len(words)}] = {{",
    ]
    for i in range(0, len(words), 5):
        lines.append("    " + " ".join(f"0x{w:08x}," for w in words[i:i + 5]))
    lines += [
        "};",
        "// pi times 2^62, to the nearest whole number",
        f"inline constexpr std::uint64_t PiTimes2To62 = 0x{pi62:016x}u;",
        "",
        "}  // namespace sine_block_detail",
    ]
    return "\n".join(lines) + "\n"


def main(argv):
    text = header()
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], encoding="utf-8") as f:
            if f.read() != text:
                print(f"{argv[2]} differs from what scripts/inverse-pi-bits.py writes", file=sys.stderr)
                return 1
        return 0
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
