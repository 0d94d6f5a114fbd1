#pragma once

namespace sine_block_detail {

// The sine within 1 ulp of the correctly rounded value (off it only next to a tie), with x
// reduced by π to enough bits for any double below 2^63, in whole-number arithmetic that gives
// the same bits on every processor. Past 2^63 it is 0, as in the kernels; NaN and ±infinity
// give NaN.
double NearMultipleOfPiSine(double x);

}  // namespace sine_block_detail
