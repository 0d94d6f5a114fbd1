#pragma once
// A double's range on every processor.
//
// i386's x87 unit keeps intermediate results in 80-bit registers. The build sets its precision
// to a double's 53 bits for the whole program (-mpc64), so that each sum, difference, product
// and quotient rounds once, to the bits every other processor computes, and rounds each
// assignment to a double's range (see CMakeLists.txt). What the registers still keep is their
// exponent: a result past the largest double stays finite until it is stored. Where a rule
// looks at such a result to see whether it overflowed, AsDouble() stores it, which makes it
// infinite as it is elsewhere. On any other unit it is nothing.

#if defined(__i386__) && !defined(__SSE2_MATH__)
#define SINPLOT_X87_MATH 1
#else
#define SINPLOT_X87_MATH 0
#endif

// value as a double, its range too: the x87 register goes through memory
inline double AsDouble(double value)
{
#if SINPLOT_X87_MATH
    asm volatile("" : "+m"(value));
#endif
    return value;
}
