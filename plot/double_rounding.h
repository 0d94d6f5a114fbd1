#pragma once
// Arithmetic that rounds to a double on every processor.
//
// i386's x87 unit keeps every intermediate result in an 80-bit register: a sum is rounded to
// 64 bits there and again to 53 when it is stored, which now and then differs from rounding
// once; a comparison may see bits no double has; and a value past the largest double stays
// finite until it is stored. Where a rule counts on each step being a double (the walk's x and
// its stall check, the label rule's quotients), TDoublePrecision has the unit round every
// result to 53 bits while it lives, and AsDouble() stores a value, which gives it a double's
// range too. Together they make each sum, difference, product and quotient of normal doubles
// the one every other processor computes. On an SSE2 or any other unit both are nothing.

#if defined(__i386__) && !defined(__SSE2_MATH__)
#define SINPLOT_X87_MATH 1
#else
#define SINPLOT_X87_MATH 0
#endif

// value as a double: the x87 register goes through memory. The asm is volatile so that it
// keeps its place between the precision's setting and its restoring.
inline double AsDouble(double value)
{
#if SINPLOT_X87_MATH
    asm volatile("" : "+m"(value));
#endif
    return value;
}

// While one lives, the x87 unit rounds each result to a double's 53 bits. Values that enter
// the rule should pass through AsDouble() after it is made, so that no arithmetic on them is
// moved before it.
class TDoublePrecision {
public:
#if SINPLOT_X87_MATH
    TDoublePrecision()
    {
        asm volatile("fnstcw %0" : "=m"(saved_));
        // the precision-control field, bits 8 and 9: 10 is a double's significand
        const unsigned short double53 = static_cast<unsigned short>((saved_ & ~0x300u) | 0x200u);
        asm volatile("fldcw %0" : : "m"(double53) : "memory");
    }
    ~TDoublePrecision() { asm volatile("fldcw %0" : : "m"(saved_) : "memory"); }
#else
    TDoublePrecision() {}   // user-provided: a guard is never taken for unused
#endif
    TDoublePrecision(const TDoublePrecision &) = delete;
    TDoublePrecision &operator=(const TDoublePrecision &) = delete;

private:
#if SINPLOT_X87_MATH
    unsigned short saved_ = 0;
#endif
};
